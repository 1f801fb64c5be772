// What arcavo-cli writes: vault text that reaches a terminal cannot drive it,
// and output that cannot be written is a failure.
#include "boveda_de_prueba.h"
#include "cli/texto_visible.h"
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"
#include "state/estado_general.h"
#include "storage/clave_maestra.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// The ñ and the ú take two bytes each, so these 19 characters travel to the program as 21 bytes of
// UTF-8. Each run types it as clave.toUtf8() with a line end.
const QString clave = QStringLiteral("clave maestra ñandú");
// Sets the window title, clears the screen, a carriage return, a C1 CSI and DEL.
const QString tituloHostil = QStringLiteral("Banco\x1b]0;hola\x07\x1b[2J\r\u009b31m\x7f");
// One string for both treatments: the line feed and the tab may stay when the notes are shown, the
// escape may not.
const QString notasHostiles = QStringLiteral("uno\n\tdos\x1b[1A");

// A vault with one entry whose title and notes hold control characters. It is made in this process
// through EstadoGeneral and then read and changed by arcavo-cli as a separate process, so the two
// sides share nothing but the files on disk.
class SalidaDeCliTest : public ::testing::Test {
protected:
    // In the original format, so that reforzar has a change to make.
    void SetUp() override
    {
        // Local to SetUp, so it is destroyed before a test body starts the program on the same
        // vault.
        EstadoGeneral estado;
        // nullopt means that no error came back. A fatal failure here makes gtest skip the test
        // body, which would otherwise run against a vault that does not exist.
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, /*reforzada=*/false), std::nullopt);
        Entrada entrada = estado.nuevaEntrada();
        entrada.titulo = tituloHostil;
        entrada.notas = notasHostiles;
        // Kept for the listing test, whose expected line has to name the identifier given to this
        // entry.
        identificador = entrada.identificador;
        ASSERT_FALSE(estado.guardarEntrada(entrada));
    }

    // arcavo-cli with standard output or error sent to the file, in the
    // folder (the test's directory when empty).
    int ejecutarHacia(const QStringList& argumentos, const QString& salida, const QString& error,
                      const QByteArray& entrada = clave.toUtf8() + '\n', const QString& carpeta = QString())
    {
        QProcess proceso;
        proceso.setWorkingDirectory(carpeta.isEmpty() ? dir.ruta() : carpeta);
        // QProcess truncates the file when it opens it, so a file used for several runs holds the
        // output of the last one only.
        proceso.setStandardOutputFile(salida);
        proceso.setStandardErrorFile(error);
        proceso.start(QStringLiteral(ARCAVO_CLI), argumentos);
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns int.
        EXPECT_TRUE(proceso.waitForStarted(10000));
        proceso.write(entrada);
        // What was written is still delivered, then the program sees the end of its input. Without
        // this, a command that reads one line more than it was given would wait until the time
        // limit.
        proceso.closeWriteChannel();
        EXPECT_TRUE(proceso.waitForFinished(60000));
        // A crash gives -1, which no table expects, so death by a signal cannot pass for an
        // ordinary failure with code 1.
        return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    }

    DirectorioTemporal dir;
    QString identificador;
};

} // namespace

TEST(TextoVisible, ControlCharactersBecomeMarks)
{
    // C0 controls map to the picture at 0x2400 plus their code: 0x1b gives U+241B, ␛. DEL falls
    // outside that rule and gives U+2421, ␡. C1 controls, tested at both ends (U+0080 and U+009F),
    // become U+FFFD, while U+00A0 just after them stays. With conservar only the line feed and the
    // tab pass; a carriage return is marked either way, since it would let later text overwrite
    // the line.
    struct Caso {
        const char* nombre;
        QString texto;
        bool conservar;
        QString visible;
    } casos[] = {
        {"plain text stays", QStringLiteral("Ñoño € 🔑"), false, QStringLiteral("Ñoño € 🔑")},
        {"escape and bell", QStringLiteral("a\x1b]0;t\x07"), false, QStringLiteral("a␛]0;t␇")},
        {"NUL and unit separator", QString(QChar(0)) + QChar(0x1f), false, QStringLiteral("␀␟")},
        {"DEL", QStringLiteral("x\x7f"), false, QStringLiteral("x␡")},
        {"C1 controls", QStringLiteral("\u0080\u009b\u009f\u00a0"), false, QStringLiteral("���\u00a0")},
        {"line feed and tab marked", QStringLiteral("a\nb\tc\rd"), false, QStringLiteral("a␊b␉c␍d")},
        {"line feed and tab kept", QStringLiteral("a\nb\tc\rd"), true, QStringLiteral("a\nb\tc␍d")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(cli::textoVisible(caso.texto, caso.conservar), caso.visible);
    }
}

TEST_F(SalidaDeCliTest, ListingAndShowingMarkControlCharacters)
{
    // The whole output is compared: number, identifier, type and title separated by tabs. A raw
    // tab or line break in a title would therefore add a column or a row for whoever parses it.
    const SalidaDeCli listado = ejecutarCli(dir.ruta(), {"listar"}, clave.toUtf8() + '\n');
    EXPECT_EQ(listado.codigo, 0) << listado.error.toStdString();
    // The carriage return becomes a space, as line breaks do in a listing.
    EXPECT_EQ(listado.salida, ("1\t" + identificador + "\tentrada\tBanco␛]0;hola␇␛[2J �31m␡\n").toUtf8());

    // The 1 is the number that the listing gave the entry.
    const SalidaDeCli mostrada = ejecutarCli(dir.ruta(), {"mostrar", "1"}, clave.toUtf8() + '\n');
    EXPECT_EQ(mostrada.codigo, 0) << mostrada.error.toStdString();
    // Unlike in the listing, the carriage return shows as ␍ here and not as a space.
    EXPECT_TRUE(mostrada.salida.contains(QStringLiteral("titulo: Banco␛]0;hola␇␛[2J␍�31m␡\n").toUtf8()))
        << mostrada.salida.toStdString();
    // The line feed is kept but the line after it is indented by two spaces, so a line of the
    // notes cannot start in the column where field names such as titulo: stand. The tab stays and
    // the escape is marked.
    EXPECT_TRUE(mostrada.salida.contains(QStringLiteral("notas: uno\n  \tdos␛[1A\n").toUtf8()))
        << mostrada.salida.toStdString();
    // Covers the fields not compared above as well.
    EXPECT_FALSE(mostrada.salida.contains('\x1b'));

    // A script asking for one field gets it exactly as stored.
    const SalidaDeCli campo = ejecutarCli(dir.ruta(), {"mostrar", "1", "--campo", "titulo"}, clave.toUtf8() + '\n');
    // Equality also proves that no line end is added after the value.
    EXPECT_EQ(campo.salida, tituloHostil.toUtf8());
}

TEST_F(SalidaDeCliTest, OutputThatCannotBeWrittenIsAFailure)
{
    // /dev/full opens normally and fails each write with ENOSPC. Short output may wait in a
    // buffer, so such an error can show as late as the final flush. The rows that write to a plain
    // file give the usual codes, 0 and 2, and show that the 1 in the others comes from the lost
    // output; for a usage message it replaces the 2.
    const QString archivo = dir.ruta(QStringLiteral("salida.txt"));
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        QString salida;
        QString error;
        int codigo;
    } casos[] = {
        {"listing to a file", {"listar"}, archivo, archivo, 0},
        {"listing to a full device", {"listar"}, QStringLiteral("/dev/full"), archivo, 1},
        {"one field to a full device", {"mostrar", "1", "--campo", "titulo"}, QStringLiteral("/dev/full"), archivo, 1},
        {"usage message to a full device", {"mostrar"}, archivo, QStringLiteral("/dev/full"), 1},
        {"usage message to a file", {"mostrar"}, archivo, archivo, 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(ejecutarHacia(caso.argumentos, caso.salida, caso.error), caso.codigo);
    }
}

TEST_F(SalidaDeCliTest, SavedChangeWhoseOutputIsLostIsNoFailure)
{
    // A script that reads 1 as "nothing done" runs the command again; 3
    // tells it the change is in the vault.
    const QByteArray maestra = clave.toUtf8();
    // Distinct from the first password, so the listing after cambiar-clave opens with this one
    // only if the change was saved.
    const QByteArray nueva = "otra clave maestra";
    const QString errores = dir.ruta(QStringLiteral("errores.txt"));
    const QString importable = dir.ruta(QStringLiteral("importable.csv"));
    // One data row and no group column, so the import adds exactly one element.
    escribirArchivo(importable, "title,username,password,url\nImportada,ana,clave,https://a.es\n");
    const QString otraCarpeta = dir.ruta(QStringLiteral("otra"));
    // crear needs a folder without a vault, and QProcess cannot start a program in a working
    // directory that does not exist.
    ASSERT_TRUE(QDir().mkpath(otraCarpeta));
    // Goes to standard error, which the runs below send to a plain file, so it can be read
    // although standard output is full.
    const QByteArray guardadoSinSalida = "Cambio guardado; no se pudo escribir la salida.\n";
    // The rows run in order on one vault and each depends on those before it. The count starts at
    // 1 from SetUp, goes to 2 and 3 with the two agregar, stays at 3 after the refused one and
    // after editar, drops to 2 with eliminar and returns to 3 with importar. From cambiar-clave on
    // the vault opens with nueva, which reforzar must therefore be given. Only crear works in
    // another folder, where the count is 0. A row added or moved shifts the numbers after it.
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        QByteArray entrada;
        int codigo;
        QByteArray error;
        // The master password afterwards, and how many elements the vault
        // holds then: the change made once, or not at all.
        QByteArray claveDespues;
        qsizetype elementos;
        // Empty means the test's own directory. The default lets the rows leave the field out.
        QString carpeta = QString();
    } casos[] = {
        {"agregar", {"agregar", "--titulo", "Nueva"}, maestra + '\n', 3, guardadoSinSalida, maestra, 2},
        {"agregar with its password",
         {"agregar", "--titulo", "Con clave", "--clave"},
         maestra + "\nsecreto\n",
         3,
         guardadoSinSalida,
         maestra,
         3},
        {"failed agregar", {"agregar", "--titulo", "Otra"}, "equivocada\n", 1, "Contraseña no válida\n", maestra, 3},
        // Nothing to write is nothing lost.
        {"editar", {"editar", "2", "--titulo", "Editada"}, maestra + '\n', 0, "", maestra, 3},
        {"eliminar", {"eliminar", "3"}, maestra + '\n', 0, "", maestra, 2},
        {"importar", {"importar", importable}, maestra + '\n', 3, guardadoSinSalida, maestra, 3},
        {"cambiar-clave",
         {"cambiar-clave"},
         maestra + '\n' + nueva + '\n' + nueva + '\n',
         3,
         guardadoSinSalida,
         nueva,
         3},
        {"reforzar", {"reforzar"}, nueva + '\n', 3, guardadoSinSalida, nueva, 3},
        {"crear", {"crear"}, maestra + '\n' + maestra + '\n', 3, guardadoSinSalida, maestra, 0, otraCarpeta},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(ejecutarHacia(caso.argumentos, QStringLiteral("/dev/full"), errores, caso.entrada, caso.carpeta),
                  caso.codigo);
        // A missing file reads as "(no existe)", which differs from the empty text expected of
        // editar and eliminar, so it cannot pass for silence.
        EXPECT_EQ(leerArchivo(errores).value_or("(no existe)").toStdString(), caso.error.toStdString());
        // A second run with working output looks at what was really saved. It also proves which
        // password opens the vault now, the old one after the refused agregar included.
        const SalidaDeCli listado = ejecutarCli(caso.carpeta.isEmpty() ? dir.ruta() : caso.carpeta, {"listar"},
                                                caso.claveDespues + '\n');
        EXPECT_EQ(listado.codigo, 0) << listado.error.toStdString();
        // Line ends count elements only because a listing turns the line breaks inside names into
        // spaces.
        EXPECT_EQ(listado.salida.count('\n'), caso.elementos) << listado.salida.toStdString();
    }
}

TEST(SalidaDeIdentificadoresTest, ListingAndSearchMarkControlCharactersOfIdentifiers)
{
    // Identifiers written by another program: one clears the screen and
    // carries a C1 CSI, one holds a tab and a line break.
    DirectorioTemporal dir;
    // The settings file names the vault file beside it, so the program finds a vault it did not
    // create.
    escribirArchivo(dir.ruta(QStringLiteral("datos/arcavo.arccf")), R"({"basesDeDatos":[{"ruta":"principal.arcbd"}]})");
    escribirBoveda(dir.ruta(QStringLiteral("datos/principal.arcbd")), clave,
                   R"({"elementos":[)" + elementoDeEntrada(R"(\u001b[2J\u009b1m)", "Banco")
                       + R"(,{"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":)"
                         R"({"identificador":"G\t1\n","titulo":"Bancos"}}]})");
    const QByteArray entrada = clave.toUtf8() + '\n';
    // G, tab, 1, line feed comes out as "G 1 " with a space at its end, which keeps each row at
    // four columns. A search keeps the element's number in the vault: the group is 2 even when it
    // is the only result. "Banco" finds both because it is also part of "Bancos".
    const struct {
        const char* nombre;
        QStringList argumentos;
        QString salida;
    } casos[] = {
        {"listar", {"listar"}, QStringLiteral("1\t␛[2J�1m\tentrada\tBanco\n2\tG 1 \tgrupoDeEntradas\tBancos\n")},
        {"buscar a group", {"buscar", "Bancos"}, QStringLiteral("2\tG 1 \tgrupoDeEntradas\tBancos\n")},
        {"buscar an entry and a group",
         {"buscar", "Banco"},
         QStringLiteral("1\t␛[2J�1m\tentrada\tBanco\n2\tG 1 \tgrupoDeEntradas\tBancos\n")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const SalidaDeCli salida = ejecutarCli(dir.ruta(), caso.argumentos, entrada);
        EXPECT_EQ(salida.codigo, 0) << salida.error.toStdString();
        EXPECT_EQ(salida.salida.toStdString(), caso.salida.toStdString());
    }
}
