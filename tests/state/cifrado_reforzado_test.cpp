// The reinforced vault through the general state: creating, unlocking,
// reinforcing an original vault, changing the master password, and every
// kind of damaged file giving its own message with the file left alone.
#include "directorio_temporal.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"
#include "storage/formato_reforzado.h"

#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// One byte, five letters and two for the line end make 8. The literal is cut after \x89 because
// the A that follows is a hex digit and would be read as part of the escape.
const QByteArray magia("\x89"
                       "ARCBD\r\n",
                       8);
// The spaces at both ends are deliberate: tests unlock with the trimmed form and expect the same
// key.
const QString clave = QStringLiteral("  contraseña maestra ñ ");
const QString otraClave = QStringLiteral("otra contraseña larga");
const QString malaClave = QStringLiteral("no es la contraseña");

// The temporary directory decides where EstadoGeneral keeps its vault, so the tests never pass it
// a path. Each test starts without a vault and creates or writes its own.
class CifradoReforzadoTest : public ::testing::Test {
protected:
    // The smallest parameters the format allows: each derivation takes a
    // few milliseconds instead of half a second.
    void SetUp() override { arcavo::pruebas::fijarParametrosNuevos(ParametrosArgon2{19456, 1, 1}); }
    // The override is global, so it must be withdrawn or tests that run later in the program would
    // use the weak parameters.
    void TearDown() override { arcavo::pruebas::fijarParametrosNuevos(std::nullopt); }

    QString boveda() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }
    // Reads the file anew on each call, so two calls around an operation show whether it wrote.
    // The vault must exist, as the result is dereferenced unchecked.
    QByteArray bytes() const { return *leerArchivo(boveda()); }

    // A vault with two entries, in the reinforced format or not.
    void crear(EstadoGeneral& estado, bool reforzada)
    {
        // The flag chooses the format; everything after it is the same for both. "Banco" is saved
        // first, and tests rely on that order.
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, reforzada), std::nullopt);
        for (const char* titulo : {"Banco", "Correo ñ"}) {
            Entrada entrada = estado.nuevaEntrada();
            entrada.titulo = QString::fromUtf8(titulo);
            entrada.clave = QStringLiteral("secreto de ") + entrada.titulo;
            ASSERT_EQ(estado.guardarEntrada(entrada), std::nullopt);
        }
    }

    // Titles in list order, so a comparison also notices entries that changed places.
    QStringList titulos(const EstadoGeneral& estado) const
    {
        QStringList lista;
        for (const Elemento& elemento : estado.baseDeDatosActual().elementos())
            lista << elemento.titulo();
        return lista;
    }

    DirectorioTemporal dir;
};

TEST_F(CifradoReforzadoTest, ReinforcedVaultOpensOnlyWithItsPasswordAndKeepsItsEntries)
{
    {
        // This state ends with its block, so whatever the next one knows must have come from the
        // file and the password.
        EstadoGeneral estado;
        crear(estado, true);
        EXPECT_TRUE(estado.reforzada());
        EXPECT_FALSE(estado.avisoDeCifradoOriginal());
    }
    EXPECT_TRUE(bytes().startsWith(magia));
    // The format version follows the eight bytes of the magic, as a little-endian 16-bit number.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes().constData() + 8), 2);

    EstadoGeneral estado;
    const QByteArray antes = bytes();
    EXPECT_EQ(estado.desbloquear(malaClave), QStringLiteral("Contraseña no válida"));
    // A failed attempt writes nothing.
    EXPECT_EQ(bytes(), antes);
    // Only white space at either end is dropped, as with the original format.
    EXPECT_EQ(estado.desbloquear(clave.trimmed()), std::nullopt);
    EXPECT_EQ(titulos(estado), (QStringList{QStringLiteral("Banco"), QStringLiteral("Correo ñ")}));
    EXPECT_TRUE(estado.reforzada());
    EXPECT_FALSE(estado.avisoDeCifradoOriginal());
}

TEST_F(CifradoReforzadoTest, SavesShareNoNonceAndTheirDifferenceIsNoise)
{
    EstadoGeneral estado;
    crear(estado, true);
    const QByteArray primero = bytes();
    // The same list saved again: with the original format both files would
    // be equal, and their XOR all zeros.
    Entrada igual = estado.baseDeDatosActual().elementos().front().entrada->copia();
    ASSERT_EQ(estado.guardarEntrada(igual), std::nullopt);
    const QByteArray segundo = bytes();
    // Comparing byte by byte needs equal lengths, which holds because the saved entry is an
    // unchanged copy.
    ASSERT_EQ(primero.size(), segundo.size());
    // The header as these tests use it: magic at 0, version at 8, derivation at 10, memory at 11,
    // passes at 15, lanes at 19, salt at 23, identifier at 55, nonce at 71, header check at 83,
    // ciphertext from 115. The first 71 bytes stay because the keys do.
    EXPECT_EQ(primero.first(71), segundo.first(71)) << "salt, parameters and identifier stay";
    EXPECT_NE(primero.mid(71, 12), segundo.mid(71, 12)) << "a new nonce";
    int ceros = 0;
    const qsizetype cuerpo = primero.size() - 115;
    for (qsizetype i = 115; i < primero.size(); ++i)
        ceros += primero[i] == segundo[i];
    // Equal bytes at the rate of chance (1 in 256), not the plaintext's.
    EXPECT_LT(ceros, cuerpo / 32 + 4) << ceros << " equal bytes of " << cuerpo;
}

TEST_F(CifradoReforzadoTest, DamagedFilesGiveTheirMessageAndStayUntouched)
{
    {
        EstadoGeneral estado;
        crear(estado, true);
    }
    // Each case below is made from this good file, so it differs from it only in the damage named.
    const QByteArray bueno = bytes();
    const QString clavesMal = QStringLiteral("Contraseña no válida");
    const QString danado = QStringLiteral("[84579436] No se pudo descifrar");
    const QString nueva = QStringLiteral("Esta bóveda es de una versión más nueva de Arcavo.");
    const auto conU32 = [&](int posicion, quint32 valor) {
        QByteArray b = bueno;
        qToLittleEndian<quint32>(valor, b.data() + posicion);
        return b;
    };
    // Flips the lowest bit, so the byte is sure to change whatever its value was.
    const auto conByte = [&](qsizetype posicion) {
        QByteArray b = bueno;
        b[posicion] = char(b[posicion] ^ 0x01);
        return b;
    };
    const auto conVersion = [&](quint16 version) {
        QByteArray b = bueno;
        qToLittleEndian<quint16>(version, b.data() + 8);
        return b;
    };
    struct Caso {
        const char* nombre;
        QByteArray archivo;
        QString mensaje;
    };
    // The message tells how far the unlock got. Parameters out of range are refused as damage,
    // before any memory is taken for them. Any change that alters the derived keys or fails the
    // header check looks the same as a wrong password. Once the header has passed, the password is
    // known to be right, so a bad ciphertext, tag or length is damage. Memory is counted in KiB:
    // 1024 * 1024 is 1 GiB, and 0xFFFFFFFF is close to 4 TiB.
    const Caso casos[] = {
        {"version 1", conVersion(1), nueva},
        {"version 3", conVersion(3), nueva},
        {"magic and version only", bueno.first(10) + QByteArray(1, 9), danado},
        {"unknown derivation",
         [&] {
             // The byte right after the version names the derivation.
             QByteArray b = bueno;
             b[10] = 2;
             return b;
         }(),
         danado},
        {"memory below the floor", conU32(11, 19455), danado},
        {"memory above 1 GiB", conU32(11, 1024 * 1024 + 1), danado},
        {"memory of 4 TiB", conU32(11, 0xFFFFFFFF), danado},
        {"no passes", conU32(15, 0), danado},
        {"101 passes", conU32(15, 101), danado},
        {"no lanes", conU32(19, 0), danado},
        {"65 lanes", conU32(19, 65), danado},
        {"other memory in range", conU32(11, 19457), clavesMal},
        {"salt", conByte(23), clavesMal},
        {"identifier", conByte(55), clavesMal},
        {"nonce", conByte(71), clavesMal},
        {"header check", conByte(83), clavesMal},
        {"ciphertext", conByte(115), danado},
        {"tag", conByte(bueno.size() - 1), danado},
        {"a byte appended", bueno + QByteArray(1, 0), danado},
        {"last byte cut", bueno.chopped(1), danado},
        {"header and tag only", bueno.first(115 + 15), danado},
        {"magic only", magia, danado},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(boveda(), caso.archivo);
        // A new state for each case, so nothing from the previous file can help or hinder.
        EstadoGeneral estado;
        EXPECT_EQ(estado.desbloquear(clave), caso.mensaje);
        EXPECT_FALSE(estado.baseDeDatosActual().inicializada());
        // Compared with the damaged bytes, not the good ones: unlocking must not try to repair the
        // file.
        EXPECT_EQ(bytes(), caso.archivo);
    }
}

TEST_F(CifradoReforzadoTest, ReinforcingAnOriginalVaultKeepsEntriesAndTakesTheNewPassword)
{
    EstadoGeneral estado;
    crear(estado, false);
    EXPECT_FALSE(estado.reforzada());
    const QByteArray original = bytes();
    EXPECT_FALSE(original.startsWith(magia));

    // The current password is checked before anything changes, so a mistake leaves both the file
    // and the state in the original format.
    EXPECT_EQ(estado.reforzarCifrado(malaClave, otraClave), QStringLiteral("Contraseña no válida"));
    EXPECT_EQ(bytes(), original);
    EXPECT_FALSE(estado.reforzada());

    ASSERT_EQ(estado.reforzarCifrado(clave, otraClave), std::nullopt);
    EXPECT_TRUE(estado.reforzada());
    EXPECT_TRUE(bytes().startsWith(magia));
    // Saving goes on in the new format, with the keys in hand.
    Entrada entrada = estado.nuevaEntrada();
    // No password is given for this save: the state must already hold the new keys, and the
    // reopening below proves that the file was written with them.
    entrada.titulo = QStringLiteral("Tras reforzar");
    ASSERT_EQ(estado.guardarEntrada(entrada), std::nullopt);
    estado.bloquear();

    // The old password must stop working once a new one is set.
    EXPECT_EQ(estado.desbloquear(clave), QStringLiteral("Contraseña no válida"));
    ASSERT_EQ(estado.desbloquear(otraClave), std::nullopt);
    EXPECT_EQ(titulos(estado),
              (QStringList{QStringLiteral("Banco"), QStringLiteral("Correo ñ"), QStringLiteral("Tras reforzar")}));
    EXPECT_FALSE(estado.avisoDeCifradoOriginal());
}

TEST_F(CifradoReforzadoTest, ReinforcingWithoutANewPasswordKeepsTheOldOne)
{
    EstadoGeneral estado;
    crear(estado, false);
    // Locked and unlocked again, so the notice is checked on a vault opened from its file and not
    // on one just created.
    estado.bloquear();
    ASSERT_EQ(estado.desbloquear(clave), std::nullopt);
    EXPECT_TRUE(estado.avisoDeCifradoOriginal());
    // An empty new password means that the current one is kept.
    ASSERT_EQ(estado.reforzarCifrado(clave, QString()), std::nullopt);
    EXPECT_FALSE(estado.avisoDeCifradoOriginal());
    estado.bloquear();
    ASSERT_EQ(estado.desbloquear(clave), std::nullopt);
    EXPECT_EQ(titulos(estado).size(), 2);
}

TEST_F(CifradoReforzadoTest, ChangingThePasswordOfEitherFormat)
{
    for (const bool reforzada : {false, true}) {
        SCOPED_TRACE(reforzada ? "reinforced" : "original");
        // A directory for each pass, which takes the place of the fixture's own. The helpers
        // boveda() and bytes() still point to the other one, so this test builds its paths from
        // propio.
        DirectorioTemporal propio;
        EstadoGeneral estado;
        crear(estado, reforzada);
        const QByteArray antes = *leerArchivo(propio.ruta(QStringLiteral("datos/principal.arcbd")));

        EXPECT_EQ(estado.cambiarClaveMaestra(malaClave, otraClave), QStringLiteral("Contraseña no válida"));
        EXPECT_EQ(*leerArchivo(propio.ruta(QStringLiteral("datos/principal.arcbd"))), antes);

        // The same password without its surrounding spaces is the same key.
        ASSERT_EQ(estado.cambiarClaveMaestra(clave.trimmed(), otraClave), std::nullopt);
        const QByteArray despues = *leerArchivo(propio.ruta(QStringLiteral("datos/principal.arcbd")));
        EXPECT_EQ(estado.reforzada(), reforzada) << "the format stays";
        // These offsets exist only in the reinforced format. The new salt gives fresh keys, while
        // the identifier says that it is still the same vault.
        if (reforzada) {
            EXPECT_NE(despues.mid(23, 32), antes.mid(23, 32)) << "a new salt";
            EXPECT_EQ(despues.mid(55, 16), antes.mid(55, 16)) << "the same vault identifier";
        }
        estado.bloquear();
        EXPECT_EQ(estado.desbloquear(clave), QStringLiteral("Contraseña no válida"));
        ASSERT_EQ(estado.desbloquear(otraClave), std::nullopt);
        EXPECT_EQ(titulos(estado).size(), 2);
    }
}

TEST_F(CifradoReforzadoTest, MembersOfALaterVersionSurviveASave)
{
    const QByteArray escrito =
        R"({"version":{"n":3},"elementos":[{"tipo":"entrada","entrada":{"identificador":"E1","grupo":"",)"
        R"("titulo":"Uno","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":"",)"
        R"("totp":"JBSWY3DP","\u00f1":[1, 2.5e3,null]},"grupoDeEntradas":null,"modificado":1700000000},)"
        R"({"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"G","titulo":"T","color":"#fff"}}],)"
        R"("historial":[]})";
    // The file is sealed directly, without a state, so that it can hold members the state would
    // never write. The same keys open the saved file further down, which works because a plain
    // save keeps the salt and parameters.
    const reforzado::Claves claves = reforzado::nuevas(clave, ParametrosArgon2{19456, 1, 1});
    escribirArchivo(boveda(), reforzado::sellar(claves, escrito));

    EstadoGeneral estado;
    ASSERT_EQ(estado.desbloquear(clave), std::nullopt);
    // The copy carries the unknown members along, so changing the title and saving does not drop
    // them.
    Entrada editada = estado.baseDeDatosActual().elementos().front().entrada->copia();
    editada.titulo = QStringLiteral("Uno editado");
    ASSERT_EQ(estado.guardarEntrada(editada), std::nullopt);
    Entrada nueva = estado.nuevaEntrada();
    nueva.titulo = QStringLiteral("Nueva");
    ASSERT_EQ(estado.guardarEntrada(nueva), std::nullopt);

    // Each object's unknown members follow its known ones, their values as
    // they were written (keys are escaped again, "\u00f1" as "ñ"); the new
    // entry has none. The save's own times (T) come before them, and the
    // edited entry's earlier version keeps its unknown members too.
    const QString guardado = QString::fromUtf8(reforzado::abrir(claves, bytes()))
                                 .replace(QRegularExpression(QStringLiteral("(\"(creado|modificado)\":)\\d{13}")),
                                          QStringLiteral("\\1T"));
    // Only times of 13 digits, in milliseconds, became T. The 1700000000 has ten and must come
    // through unchanged. E1 shows no "creado" because it was read without one, while the new entry
    // has both times. Its identifier is made at run time, so it is spliced into the expected text.
    EXPECT_EQ(
        guardado.toUtf8(),
        R"({"elementos":[{"tipo":"entrada","entrada":{"identificador":"E1","grupo":"",)"
        R"("titulo":"Uno editado","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":"",)"
        R"("modificado":T,"historial":[{"grupo":"","titulo":"Uno","nombreDeUsuario":"","clave":"",)"
        R"("correoElectronico":"","url":"","notas":"","totp":"JBSWY3DP","ñ":[1, 2.5e3,null]}],)"
        R"("totp":"JBSWY3DP","ñ":[1, 2.5e3,null]},"grupoDeEntradas":null,"modificado":1700000000},)"
        R"({"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"G","titulo":"T","color":"#fff"}},)"
        R"({"tipo":"entrada","entrada":{"identificador":")"
            + nueva.identificador.toUtf8()
            + R"(","grupo":"","titulo":"Nueva","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":"",)"
              R"("creado":T,"modificado":T},"grupoDeEntradas":null}],)"
              R"("version":{"n":3},"historial":[]})");
}

} // namespace
