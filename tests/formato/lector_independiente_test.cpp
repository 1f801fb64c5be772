// Vault files written by the program, opened by tests/formato/lector_independiente.py,
// a reader written from docs/formato.md alone: where the two disagree, the
// page or the program is wrong.
#include "directorio_temporal.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// codigo keeps its -1 when the reader does not start or runs out of time, and error then says
// which; 0 and 1 can only come from a run that ended by itself.
struct Lectura {
    int codigo = -1;
    QByteArray salida;
    QString error;
};

// Debian's Python, which has the packages scripts/setup installs; another
// python3 may come first on PATH.
QString python()
{
    // Given a folder list, findExecutable looks in those folders alone. If neither search finds an
    // interpreter the result is empty, and the callers see a process that does not start.
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}

// Runs the reader on the file, the password on its standard input.
Lectura leerConElLector(const QString& ruta, const QString& clave)
{
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Python may take a pipe's encoding from the locale, so without this the accents in its output
    // and messages could differ from the UTF-8 compared here.
    entorno.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(python(), {QStringLiteral(ARCAVO_LECTOR_INDEPENDIENTE), ruta, QStringLiteral("-")});
    Lectura lectura;
    if (!proceso.waitForStarted()) {
        lectura.error = QStringLiteral("python3 did not start: ") + proceso.errorString();
        return lectura;
    }
    proceso.write(clave.toUtf8());
    // The channel closes once the password is written; a reader that reads to the end of its input
    // would otherwise wait until the two minutes ran out.
    proceso.closeWriteChannel();
    if (!proceso.waitForFinished(120000)) {
        proceso.kill();
        // The second wait collects the killed process, as a QProcess should not be destroyed while
        // its child still runs.
        proceso.waitForFinished();
        lectura.error = QStringLiteral("the reader did not finish");
        return lectura;
    }
    lectura.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    lectura.salida = proceso.readAllStandardOutput();
    lectura.error = QString::fromUtf8(proceso.readAllStandardError());
    return lectura;
}

// Has the reader write the JSON text as an original-format vault file.
bool escribirConElLector(const QString& ruta, const QString& clave, const QByteArray& json)
{
    QProcess proceso;
    proceso.start(python(),
                  {QStringLiteral(ARCAVO_LECTOR_INDEPENDIENTE), QStringLiteral("--escribir-original"), ruta,
                   QStringLiteral("-"), QString::fromUtf8(json)});
    if (!proceso.waitForStarted())
        return false;
    proceso.write(clave.toUtf8());
    proceso.closeWriteChannel();
    return proceso.waitForFinished(120000) && proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
}

// The message a failed read shows: the reader's first words, before its
// own explanation in parentheses.
QString mensajeDelLector(const Lectura& lectura)
{
    // "Contraseña no válida (x)" has " (" at index 20, so its first 20 characters are kept.
    // Without a parenthesis the whole text is the message, trimmed of its final newline.
    const qsizetype parentesis = lectura.error.indexOf(QStringLiteral(" ("));
    return parentesis < 0 ? lectura.error.trimmed() : lectura.error.left(parentesis);
}

// A file that cannot be read gives an empty array, so the comparison in the test reports it.
QByteArray bytesDe(const QString& ruta)
{
    return leerArchivo(ruta).value_or(QByteArray());
}

// Texts that a careless encoder, decoder or escaper would change.
Entrada entradaConTextosDificiles(EstadoGeneral& estado, const QString& titulo)
{
    Entrada entrada = estado.nuevaEntrada();
    entrada.titulo = titulo;
    entrada.nombreDeUsuario = QStringLiteral("josé.ñúñez");
    // The quote and backslash need escaping in JSON, the slash may be escaped or not, and the key
    // emoji takes two UTF-16 units and four UTF-8 bytes.
    entrada.clave = QStringLiteral("p\"a\\s/s\u00A0✓🔑");
    entrada.correoElectronico = QStringLiteral("josé@ejemplo.es");
    entrada.url = QStringLiteral("https://bücher.example/ruta?q=á&b=1");
    entrada.notas = QStringLiteral("línea 1\r\nlínea 2\n\ttabulada \u0001 \u2028 fin");
    return entrada;
}

// Bytes 71 to 82 of a reinforced file. A shorter file gives fewer bytes or none, without an error.
QByteArray nonce(const QByteArray& archivo)
{
    return archivo.mid(71, 12);
}

class LectorIndependienteTest : public ::testing::Test {
protected:
    // The cheapest parameters a reader accepts, so that each file costs
    // milliseconds to derive.
    void SetUp() override { arcavo::pruebas::fijarParametrosNuevos(ParametrosArgon2{19456, 1, 1}); }
    // The parameters are set outside the fixture and outlive it, so they are put back for
    // whichever test runs next in the process.
    void TearDown() override { arcavo::pruebas::fijarParametrosNuevos(std::nullopt); }

    // Each check in a table needs its own folder: the state works in the
    // current one.
    std::optional<DirectorioTemporal> dir{std::in_place};
};

} // namespace

TEST_F(LectorIndependienteTest, ReadsEverySaveOfAReinforcedVault)
{
    // White space at both ends, including the ideographic space U+3000, makes program and reader
    // trim alike before they can derive the same key.
    const QString clave = QStringLiteral("  \t Contraseña ñandú Ω \u3000");
    EstadoGeneral estado;
    ASSERT_FALSE(estado.crearBaseDeDatosPrincipal(clave, true));
    const QString ruta = estado.rutaDeBaseDeDatosPrincipal();

    // A group, as an import makes them, and an entry inside it.
    const QString grupo = QStringLiteral("grupoÑ1");
    estado.baseDeDatosActual().aplicarCambio(estado.rutaDeDirectorioDeIconos(), [&](std::vector<Elemento>& elementos) {
        Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
        elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
        elemento.grupoDeEntradas->identificador = grupo;
        elemento.grupoDeEntradas->titulo = QStringLiteral("Bancos «España»");
        elementos.push_back(std::move(elemento));
    });
    Entrada primera = entradaConTextosDificiles(estado, QStringLiteral("Banco Ñandú"));
    primera.grupo = grupo;
    Entrada segunda = entradaConTextosDificiles(estado, QStringLiteral("Correo 📧"));

    // Each save: the reader opens the file and prints exactly the text the
    // program sealed; the nonce is new, the salt and the identifier stay.
    QByteArray anterior = bytesDe(ruta);
    // Each call compares with the file the previous call left, which is why anterior moves forward
    // before the reader runs. An ASSERT that fails in here leaves the lambda only, and the test
    // goes on with the next save.
    const auto guardar = [&](const Entrada& entrada) {
        ASSERT_FALSE(estado.guardarEntrada(entrada));
        const QByteArray archivo = bytesDe(ruta);
        EXPECT_NE(nonce(archivo), nonce(anterior));
        // Everything before the nonce, bytes 0 to 70, must survive a save: the version, the
        // derivation parameters, the salt and the identifier.
        EXPECT_EQ(archivo.mid(0, 71), anterior.mid(0, 71));
        anterior = archivo;
        const Lectura lectura = leerConElLector(ruta, clave);
        ASSERT_EQ(lectura.codigo, 0) << lectura.error.toStdString();
        EXPECT_EQ(lectura.salida, estado.baseDeDatosActual().toJson() + '\n');
    };
    guardar(primera);
    guardar(segunda);
    primera.notas = QStringLiteral("cambiada: ¿sí?");
    guardar(primera);

    // What the reader printed, member by member.
    const Lectura lectura = leerConElLector(ruta, clave);
    const QJsonArray elementos = QJsonDocument::fromJson(lectura.salida).object()[u"elementos"].toArray();
    // Three saves but two entries: saving primera again replaces it under its identifier. With the
    // group pushed first, the order is group, primera, segunda, hence the i + 1 below.
    ASSERT_EQ(elementos.size(), 3);
    const QJsonObject g = elementos[0].toObject();
    EXPECT_EQ(g[u"tipo"].toString(), QStringLiteral("grupoDeEntradas"));
    EXPECT_EQ(g[u"grupoDeEntradas"].toObject()[u"titulo"].toString(), QStringLiteral("Bancos «España»"));
    const Entrada* esperadas[] = {&primera, &segunda};
    for (int i = 0; i < 2; ++i) {
        const Entrada& esperada = *esperadas[i];
        SCOPED_TRACE(esperada.titulo.toStdString());
        const QJsonObject e = elementos[i + 1].toObject();
        EXPECT_EQ(e[u"tipo"].toString(), QStringLiteral("entrada"));
        const QJsonObject leida = e[u"entrada"].toObject();
        EXPECT_EQ(leida[u"identificador"].toString(), esperada.identificador);
        EXPECT_EQ(leida[u"grupo"].toString(), esperada.grupo);
        EXPECT_EQ(leida[u"titulo"].toString(), esperada.titulo);
        EXPECT_EQ(leida[u"nombreDeUsuario"].toString(), esperada.nombreDeUsuario);
        EXPECT_EQ(leida[u"clave"].toString(), esperada.clave);
        EXPECT_EQ(leida[u"correoElectronico"].toString(), esperada.correoElectronico);
        EXPECT_EQ(leida[u"url"].toString(), esperada.url);
        EXPECT_EQ(leida[u"notas"].toString(), esperada.notas);
    }
}

TEST_F(LectorIndependienteTest, PasswordBytesAreTheTrimmedUtf8OfWhatWasTyped)
{
    // Its first 24 letters make exactly 48 bytes and open an original-format file, while 23 make
    // 46 and do not. The reinforced format refuses even 59 letters, 118 bytes.
    const QString larga = QString(60, QChar(u'ñ')); // 120 bytes of UTF-8
    // tecleada creates the vault, in the reinforced format or the original one; each text in abren
    // must then open it and each in noAbren must be refused, by program and reader alike.
    struct Caso {
        const char* nombre;
        bool reforzada;
        QString tecleada;
        QStringList abren;
        QStringList noAbren;
    } casos[] = {
        {"white space at the ends removed, inner kept",
         true,
         QStringLiteral(" \t ñandú Ω\u3000"),
         {QStringLiteral(" \t ñandú Ω\u3000"), QStringLiteral("ñandú Ω"), QStringLiteral("\nñandú Ω\r")},
         {QStringLiteral("ñandú  Ω"), QStringLiteral("ñandúΩ")}},
        {"byte-order mark, no-break space and line separator are white space",
         true,
         QStringLiteral("\uFEFFclave\u00A0\u2028"),
         {QStringLiteral("\uFEFFclave\u00A0\u2028"), QStringLiteral("clave")},
         {}},
        {"U+001C, U+001F and U+200B are not white space",
         true,
         QStringLiteral("\u001Cclave\u001F\u200B"),
         {QStringLiteral("\u001Cclave\u001F\u200B")},
         {QStringLiteral("clave"), QStringLiteral("\u001Cclave\u001F")}},
        {"not normalised", true, QStringLiteral("café"), {QStringLiteral("café")}, {QStringLiteral("cafe\u0301")}},
        {"no length cut", true, larga, {larga}, {larga.left(24), larga.left(59)}},
        {"original format: bytes after the 48th do not count", false, larga, {larga, larga.left(24)}, {larga.left(23)}},
        {"original format: trimmed the same way",
         false,
         QStringLiteral("\uFEFF ñandú \u001C"),
         {QStringLiteral("ñandú \u001C")},
         {QStringLiteral("ñandú")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Every case creates a vault at the program's own path, so it needs a folder without the
        // one from the case before.
        dir.reset();
        dir.emplace();
        QString ruta;
        {
            EstadoGeneral creadora;
            ASSERT_FALSE(creadora.crearBaseDeDatosPrincipal(caso.tecleada, caso.reforzada));
            ruta = creadora.rutaDeBaseDeDatosPrincipal();
        }
        // The program and the reader agree on what opens the file.
        for (const bool abre : {true, false}) {
            for (const QString& intento : abre ? caso.abren : caso.noAbren) {
                SCOPED_TRACE(intento.toStdString());
                // A new state for each attempt, so that the result rests on the file and this
                // password, not on an earlier unlock.
                EstadoGeneral estado;
                const std::optional<QString> mensaje = estado.desbloquear(intento);
                const Lectura lectura = leerConElLector(ruta, intento);
                if (abre) {
                    // The message is dereferenced only when the expectation fails, which is when
                    // the optional holds one.
                    EXPECT_FALSE(mensaje) << mensaje->toStdString();
                    EXPECT_EQ(lectura.codigo, 0) << lectura.error.toStdString();
                    EXPECT_EQ(lectura.salida, QByteArray("{\"elementos\":[]}\n"));
                } else {
                    EXPECT_EQ(mensaje, QStringLiteral("Contraseña no válida"));
                    // Exit code 1 is the reader's own refusal; a crash or a failed start would
                    // show -1.
                    EXPECT_EQ(lectura.codigo, 1);
                    EXPECT_EQ(mensajeDelLector(lectura), QStringLiteral("Contraseña no válida"));
                }
            }
        }
    }
}

// One valid vault is built, and each case writes a changed copy of it over the same path, so
// damage does not add up. Program and reader must then refuse it with the same message, which
// depends on how far into the file they get.
TEST_F(LectorIndependienteTest, DamagedAndHostileFilesFailWithTheDocumentedMessage)
{
    const QString clave = QStringLiteral("clave ñ");
    QByteArray valido;
    QString ruta;
    {
        EstadoGeneral estado;
        ASSERT_FALSE(estado.crearBaseDeDatosPrincipal(clave, true));
        ASSERT_FALSE(estado.guardarEntrada(entradaConTextosDificiles(estado, QStringLiteral("una"))));
        ruta = estado.rutaDeBaseDeDatosPrincipal();
        valido = bytesDe(ruta);
    }
    // A wrong password cannot be told from a changed salt, identifier, nonce or header check, so
    // all give the first message. The second covers contents that fail to decrypt, files too short
    // and parameters out of bounds; the third, any version number but the current one.
    const QString invalida = QStringLiteral("Contraseña no válida");
    const QString danado = QStringLiteral("[84579436] No se pudo descifrar");
    const QString nueva = QStringLiteral("Esta bóveda es de una versión más nueva de Arcavo.");
    const auto cambiar = [&](qsizetype posicion, char valor) {
        QByteArray bytes = valido;
        bytes[posicion] = valor;
        return bytes;
    };
    // Little-endian fields of the header: memory in KiB at 11, passes at 15 and lanes at 19. The
    // version, two bytes at 8, goes through u16.
    const auto u32 = [&](qsizetype posicion, quint32 valor) {
        QByteArray bytes = valido;
        qToLittleEndian(valor, bytes.data() + posicion);
        return bytes;
    };
    const auto u16 = [&](qsizetype posicion, quint16 valor) {
        QByteArray bytes = valido;
        qToLittleEndian(valor, bytes.data() + posicion);
        return bytes;
    };
    // Flipping the lowest bit always changes the byte, whereas a fixed value could match what a
    // random salt or nonce already holds.
    const auto volteado = [&](qsizetype posicion) { return cambiar(posicion, char(valido[posicion] ^ 0x01)); };
    // The sizes follow from a 115-byte header and a 16-byte tag: 131 bytes hold both with no
    // content, and 130 are too few. Ten bytes are enough to report a newer version, nine are not.
    // Numeric cases sit just past a limit, such as 19,455 KiB against the 19,456 the fixture uses,
    // or at the top of the range, where the refusal has to come before any derivation: 0xFFFFFFFF
    // KiB is about 4 TiB.
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        QString intento;
        QString mensaje;
    } casos[] = {
        {"wrong password", valido, QStringLiteral("clave n"), invalida},
        {"salt byte changed", volteado(30), clave, invalida},
        {"identifier byte changed", volteado(60), clave, invalida},
        {"nonce byte changed", volteado(75), clave, invalida},
        {"header check byte changed", volteado(100), clave, invalida},
        {"passes changed within the bounds", u32(15, 2), clave, invalida},
        {"content byte changed", volteado(120), clave, danado},
        {"tag byte changed", volteado(valido.size() - 1), clave, danado},
        {"one byte appended", valido + 'x', clave, danado},
        {"last content byte cut", valido.left(valido.size() - 17) + valido.right(16), clave, danado},
        {"header and tag alone", valido.left(131), clave, danado},
        {"130 bytes", valido.left(130), clave, danado},
        {"magic and a version byte", valido.left(9), clave, danado},
        {"version 3", u16(8, 3), clave, nueva},
        {"version 1", u16(8, 1), clave, nueva},
        {"version 3, only 10 bytes", u16(8, 3).left(10), clave, nueva},
        {"derivation 2", cambiar(10, 2), clave, danado},
        {"memory 19,455 KiB", u32(11, 19455), clave, danado},
        {"memory 1 GiB and 1 KiB", u32(11, 1048577), clave, danado},
        {"memory 4 TiB", u32(11, 0xFFFFFFFF), clave, danado},
        {"no passes", u32(15, 0), clave, danado},
        {"101 passes", u32(15, 101), clave, danado},
        {"four billion passes", u32(15, 0xFFFFFFFF), clave, danado},
        {"no lanes", u32(19, 0), clave, danado},
        {"65 lanes", u32(19, 65), clave, danado},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(ruta, caso.bytes);
        EstadoGeneral estado;
        // Comparing the optional with the text also fails when the unlock succeeds, since an empty
        // optional equals no string.
        EXPECT_EQ(estado.desbloquear(caso.intento), caso.mensaje);
        EXPECT_EQ(bytesDe(ruta), caso.bytes) << "the failed read changed the file";
        const Lectura lectura = leerConElLector(ruta, caso.intento);
        EXPECT_EQ(lectura.codigo, 1) << lectura.error.toStdString();
        EXPECT_EQ(mensajeDelLector(lectura), caso.mensaje) << lectura.error.toStdString();
    }
}

TEST_F(LectorIndependienteTest, ReadsAVaultMadeWithThisMachinesParameters)
{
    // Undoes the fixture's cheap parameters before the vault is created, so that the program
    // chooses its own.
    arcavo::pruebas::fijarParametrosNuevos(std::nullopt);
    const QString clave = QStringLiteral("medida ñ");
    EstadoGeneral estado;
    ASSERT_FALSE(estado.crearBaseDeDatosPrincipal(clave, true));
    ASSERT_FALSE(estado.guardarEntrada(entradaConTextosDificiles(estado, QStringLiteral("una"))));
    const QByteArray archivo = bytesDe(estado.rutaDeBaseDeDatosPrincipal());
    // Memory is stored in KiB, so 64 * 1024 is 64 MiB. The offsets are odd, and qFromLittleEndian
    // reads from an unaligned address.
    EXPECT_EQ(qFromLittleEndian<quint32>(archivo.constData() + 11), 64u * 1024);
    // The number of passes can vary with the machine, so only its minimum is checked; memory and
    // lanes are exact.
    EXPECT_GE(qFromLittleEndian<quint32>(archivo.constData() + 15), 3u);
    EXPECT_EQ(qFromLittleEndian<quint32>(archivo.constData() + 19), 4u);

    const Lectura lectura = leerConElLector(estado.rutaDeBaseDeDatosPrincipal(), clave);
    ASSERT_EQ(lectura.codigo, 0) << lectura.error.toStdString();
    EXPECT_EQ(lectura.salida, estado.baseDeDatosActual().toJson() + '\n');
}

// Passwords whose byte 48 falls inside a character: the reader's files open in
// the program and the program's in the reader, the key being the first 48
// bytes whatever character they cut.
TEST_F(LectorIndependienteTest, OriginalFormatPasswordsCutInsideACharacter)
{
    // Each of the first three is 49 bytes long, so the cut at 48 keeps one byte of two of "ñ", two
    // of three of "€" and three of four of the emoji. The last has the same first 48 bytes as the
    // first, with more text after the cut.
    const QStringList claves = {
        QString(47, u'a') + QStringLiteral("ñ"),
        QString(46, u'a') + QStringLiteral("€"),
        QString(45, u'a') + QStringLiteral("😀"),
        QString(47, u'a') + QStringLiteral("ñxyz"),
    };
    for (const QString& clave : claves) {
        SCOPED_TRACE(clave.toStdString());
        dir.reset();
        dir.emplace();
        QByteArray json;
        QString ruta;
        {
            EstadoGeneral creadora;
            ASSERT_FALSE(creadora.crearBaseDeDatosPrincipal(clave, false));
            ASSERT_FALSE(creadora.guardarEntrada(entradaConTextosDificiles(creadora, QStringLiteral("del programa"))));
            ruta = creadora.rutaDeBaseDeDatosPrincipal();
            // Taken while creadora is still unlocked, as the expected text for both directions of
            // the exchange.
            json = creadora.baseDeDatosActual().toJson();
        }
        const Lectura lectura = leerConElLector(ruta, clave);
        ASSERT_EQ(lectura.codigo, 0) << lectura.error.toStdString();
        EXPECT_EQ(lectura.salida, json + '\n');

        // replace changes the array it is called on, so it works on a copy. The new title shows
        // that the text read back below came from the reader's file, which overwrites the
        // program's at the same path.
        const QByteArray delLector = QByteArray(json).replace("del programa", "del lector");
        ASSERT_TRUE(escribirConElLector(ruta, clave, delLector));
        EstadoGeneral estado;
        const std::optional<QString> mensaje = estado.desbloquear(clave);
        ASSERT_FALSE(mensaje) << mensaje->toStdString();
        EXPECT_EQ(estado.baseDeDatosActual().toJson(), delLector);
    }
}
