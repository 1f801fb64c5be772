// importar and exportar run as separate processes: what they print, what
// they leave in the vault, and the CSV round trip through a second vault.
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace arcavo::pruebas;

namespace {

const QByteArray maestra = "clave maestra ñandú";
// Expected on standard error, so an export sent to a file or a pipe holds the data alone.
const QByteArray aviso =
    "Aviso: la salida contiene todas las contraseñas sin cifrar; guárdela solo donde nadie más pueda leerla.\n";

// ARCAVO_FIXTURES is a string literal that the compiler joins with the slash. The path is only put
// together, not checked, which lets a test ask for a file that is not there.
QString fixture(const char* nombre)
{
    return QStringLiteral(ARCAVO_FIXTURES "/") + QLatin1String(nombre);
}

// Each test starts with an empty directory and calls crearBoveda itself, then works through
// separate runs of the program. Nothing stays in memory between two calls of cli, so what a later
// call sees was saved by an earlier one.
class TransferenciaTest : public ::testing::Test {
protected:
    // By default the input is the master password once, enough for a command that opens the vault.
    // Tests of a refusal that must come before the password pass an empty input.
    SalidaDeCli cli(const QStringList& argumentos, const QByteArray& entrada = maestra + '\n')
    {
        return ejecutarCli(dir.ruta(), argumentos, entrada);
    }
    void crearBoveda() { crearBovedaBarata(maestra); }
    // The raw file, so a comparison notices any change to its bytes and not just to the entries
    // listed. A file that cannot be read gives empty bytes.
    QByteArray boveda() const { return leerArchivo(dir.ruta(QStringLiteral("datos/principal.arcbd"))).value_or(""); }

    DirectorioTemporal dir;
};

} // namespace

TEST_F(TransferenciaTest, ImportAddsAfterTheEntriesThereAndCountsWhatItAdded)
{
    crearBoveda();
    // An entry from before the import, to show that imported elements go after it and that the
    // counts leave it out.
    ASSERT_EQ(cli({"agregar", "--titulo", "Ya estaba"}).codigo, 0);
    const SalidaDeCli importada = cli({"importar", fixture("keepass_anidado.xml")});
    ASSERT_EQ(importada.codigo, 0) << importada.error.toStdString();
    EXPECT_EQ(importada.salida, "Se importaron 3 entradas y 2 grupos.\n");
    EXPECT_EQ(importada.error, "");

    const QList<QByteArray> lineas = cli({"listar"}).salida.split('\n');
    ASSERT_EQ(lineas.size(), 7); // six elements and the last line end
    // The element already there comes first, then the groups with the parent before its child,
    // then the entries. A nested group is listed with its path. Only line endings are compared,
    // because the identifiers before them are not known in advance.
    const char* esperadas[] = {
        "\tentrada\tYa estaba",  "\tgrupoDeEntradas\tBancos", "\tgrupoDeEntradas\tBancos/Tarjetas",
        "\tentrada\tEn la raíz", "\tentrada\tBanco Ñandú",    "\tentrada\tVisa 日本"};
    // Column 0 is the number and column 1 the identifier. Six different values mean that no two
    // imported elements share one.
    QSet<QByteArray> identificadores;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lineas[i].endsWith(esperadas[i])) << lineas[i].toStdString();
        identificadores.insert(lineas[i].split('\t').value(1));
    }
    EXPECT_EQ(identificadores.size(), 6);
    // Numbers count from 1, so 6 is lineas[5], the Visa entry, and 5 is lineas[4]. The values come
    // without a line end of their own.
    EXPECT_EQ(cli({"mostrar", "6", "--campo", "clave"}).salida, "1234");
    // The line feed, the carriage return with line feed and the tab inside the notes arrive
    // unchanged, with no line ending converted.
    EXPECT_EQ(cli({"mostrar", "5", "--campo", "notas"}).salida, "Primera línea\nSegunda línea\r\n\tcon tabulador");

    // The same file again adds nothing, the nested folders included.
    const QByteArray antes = cli({"listar"}).salida;
    const SalidaDeCli otraVez = cli({"importar", fixture("keepass_anidado.xml")});
    ASSERT_EQ(otraVez.codigo, 0) << otraVez.error.toStdString();
    EXPECT_EQ(otraVez.salida, "0 entradas importadas, 3 ya estaban y 0 grupos.\n");
    // Compares identifiers and order too, so replacing the elements with equal copies would fail.
    EXPECT_EQ(cli({"listar"}).salida, antes);
}

TEST_F(TransferenciaTest, ExportedCsvImportsBackIntoAnEmptyVaultWithTheSameEntries)
{
    crearBoveda();
    // Two sources in different formats end up in one vault, so the export has to bring both to a
    // single set of columns.
    ASSERT_EQ(cli({"importar", fixture("bitwarden.json")}).codigo, 0);
    ASSERT_EQ(cli({"importar", fixture("chrome.csv")}).codigo, 0);
    const SalidaDeCli exportada = cli({"exportar"});
    ASSERT_EQ(exportada.codigo, 0);
    EXPECT_EQ(exportada.error, aviso);
    // Rows end in a carriage return and line feed, and a value with a comma is put in quotes. The
    // group is the first column, the only place where the CSV can carry it.
    EXPECT_TRUE(exportada.salida.startsWith("grupo,titulo,nombreDeUsuario,clave,correoElectronico,url,notas\r\n"
                                            "Trabajo,\"Correo, corporativo\",yo,"))
        << exportada.salida.toStdString();
    const QString csv = dir.ruta(QStringLiteral("exportada.csv"));
    escribirArchivo(csv, exportada.salida);

    // A vault of its own, so the entries found there can come only from the CSV.
    DirectorioTemporal otro;
    // The counterpart of cli for the second directory. The input has no default because crear
    // reads the password twice and the other commands once.
    auto enOtro = [&](const QStringList& argumentos, const QByteArray& entrada) {
        return ejecutarCli(otro.ruta(), argumentos, entrada);
    };
    ASSERT_EQ(enOtro({"crear"}, maestra + '\n' + maestra + '\n').codigo, 0);
    const SalidaDeCli importada = enOtro({"importar", csv}, maestra + '\n');
    ASSERT_EQ(importada.codigo, 0) << importada.error.toStdString();
    // The 2 groups are made again from the names in the grupo column, as the CSV has no rows for
    // groups.
    EXPECT_EQ(importada.salida, "Se importaron 6 entradas y 2 grupos.\n");
    // Byte equality covers order, quoting and line ends together.
    EXPECT_EQ(enOtro({"exportar"}, maestra + '\n').salida, exportada.salida);
    // The JSON of both vaults must match as well, which also rules out values that differ from
    // vault to vault. The two calls use both spellings of the option, --formato json and
    // --formato=json.
    EXPECT_EQ(enOtro({"exportar", "--formato", "json"}, maestra + '\n').salida,
              cli({"exportar", "--formato=json"}).salida);
}

TEST_F(TransferenciaTest, JsonExportHoldsEveryEntry)
{
    crearBoveda();
    ASSERT_EQ(cli({"importar", fixture("firefox.csv")}).codigo, 0);
    const SalidaDeCli exportada = cli({"exportar", "--formato", "json"});
    ASSERT_EQ(exportada.codigo, 0);
    EXPECT_EQ(exportada.error, aviso);
    const QJsonArray lista = QJsonDocument::fromJson(exportada.salida).array();
    // Text that is not valid JSON gives an empty array and stops here, before the elements are
    // indexed.
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0][u"titulo"].toString(), QStringLiteral("www.mozilla.org"));
    EXPECT_EQ(lista[1][u"clave"].toString(), QStringLiteral("sin usuario"));
}

TEST_F(TransferenciaTest, FailedImportLeavesTheVaultByteForByte)
{
    crearBoveda();
    ASSERT_EQ(cli({"agregar", "--titulo", "Ya estaba"}).codigo, 0);
    const QByteArray antes = boveda();
    // The names in the folder are compared as well as the bytes of the vault, so a temporary file
    // left behind by a failed import would show.
    const QStringList nombres = dir.nombres(QStringLiteral("datos"));
    // Messages are compared whole, line and column included. A change to a fixture that moves the
    // damaged spot has to change the number here.
    const struct {
        const char* archivo;
        QByteArray mensaje;
    } casos[] = {
        {"basura.bin",
         "El archivo no es una exportación conocida: se admiten KeePass 2 XML, JSON de Bitwarden sin "
         "cifrar y CSV con fila de títulos.\n"},
        {"bitwarden_cifrado.json",
         "La exportación de Bitwarden está cifrada. Expórtela de nuevo en formato «.json» sin cifrar.\n"},
        {"csv_comillas_sin_cerrar.csv", "El archivo CSV está dañado: comillas sin cerrar (línea 2).\n"},
        {"keepass_truncado.xml", "El archivo KeePass XML está dañado (línea 30, columna 16).\n"},
        {"no_existe.csv",
         "No se pudo leer el archivo «" + fixture("no_existe.csv").toUtf8() + "»: No such file or directory\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.archivo);
        // No password on standard input: a file that cannot be imported is
        // refused before the vault is opened.
        const SalidaDeCli salida = cli({"importar", fixture(caso.archivo)}, QByteArray());
        EXPECT_EQ(salida.codigo, 1);
        EXPECT_EQ(salida.error, caso.mensaje);
        EXPECT_EQ(salida.salida, "");
        EXPECT_EQ(boveda(), antes);
        EXPECT_EQ(dir.nombres(QStringLiteral("datos")), nombres);
    }
    // A good file with the wrong master password changes nothing either.
    const SalidaDeCli mala = cli({"importar", fixture("chrome.csv")}, "otra clave\n");
    EXPECT_EQ(mala.codigo, 1);
    EXPECT_EQ(mala.error, "Contraseña no válida\n");
    EXPECT_EQ(boveda(), antes);
}

TEST_F(TransferenciaTest, HostileKeePassFilesAreRefusedBeforeThePassword)
{
    crearBoveda();
    const QByteArray antes = boveda();
    // 50,000 nested groups once ran the reader out of stack: the process died
    // of SIGSEGV before it asked for the password.
    QByteArray profundo = "<KeePassFile><Root>";
    profundo += QByteArray("<Group>").repeated(50'000) + QByteArray("</Group>").repeated(50'000);
    profundo += "</Root></KeePassFile>";
    // The entity holds 1,000 bytes and is referenced 100,000 times: about 300 KB of references
    // would grow to 100 MB once expanded. The expected message names the DOCTYPE, so the refusal
    // does not depend on how far an expansion gets.
    const QByteArray entidades = "<!DOCTYPE KeePassFile [<!ENTITY a \"" + QByteArray(1000, 'a')
        + "\">]><KeePassFile><Root><Group><Entry><String><Key>Notes</Key><Value>" + QByteArray("&a;").repeated(100'000)
        + "</Value></String></Entry></Group></Root></KeePassFile>";
    const struct {
        const char* nombre;
        QByteArray bytes;
        QByteArray mensaje;
    } casos[] = {
        {"groups nested 50,000 deep", profundo,
         "El archivo KeePass XML tiene grupos anidados a más de 100 niveles (línea 1).\n"},
        {"an entity referenced 100,000 times", entidades,
         "El archivo KeePass XML tiene una declaración DOCTYPE, que KeePass no escribe: no se importa.\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString archivo = dir.ruta(QStringLiteral("hostil.xml"));
        escribirArchivo(archivo, caso.bytes);
        const SalidaDeCli salida = cli({"importar", archivo}, QByteArray());
        // An ordinary exit with code 1 and a message, where running out of stack would end the
        // process with a signal.
        EXPECT_EQ(salida.codigo, 1);
        EXPECT_EQ(salida.error, caso.mensaje);
        EXPECT_EQ(salida.salida, "");
        EXPECT_EQ(boveda(), antes);
    }
}

TEST_F(TransferenciaTest, ImportWhoseSaveHitsTheFileSizeLimitLeavesTheVaultByteForByte)
{
    crearBoveda();
    ASSERT_EQ(cli({"agregar", "--titulo", "Ya estaba"}).codigo, 0);
    // 400 entries make a vault of some 60 KiB, written in more than one
    // piece.
    QByteArray csv = "title,username,password,url\n";
    for (int i = 0; i < 400; ++i)
        csv += "Cuenta " + QByteArray::number(i) + ",usuario" + QByteArray::number(i)
            + ",Xk9#mP2$vL7@qR4!wZ,https://sitio" + QByteArray::number(i) + ".example.com/\n";
    const QString archivo = dir.ruta(QStringLiteral("grande.csv"));
    escribirArchivo(archivo, csv);
    // Taken after the first entry is saved. Its size becomes the file size limit further down.
    const QByteArray antes = boveda();
    const QStringList nombres = dir.nombres(QStringLiteral("datos"));

    // The limit and the ignored SIGXFSZ pass on to the child process: its
    // save of the larger vault fails with EFBIG.
    rlimit original{};
    // Kept to undo the limit, which holds for the whole test process and would reach the tests
    // that run after this one.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // By default SIGXFSZ kills the process that passes the limit. Ignored, the write returns an
    // error that the program can handle. An ignored signal stays ignored across exec, while a
    // handler would not.
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    // A file may grow to the size of the present vault and no further, so the vault with 400 more
    // entries cannot be written whole. Only the soft limit is lowered: an unprivileged process can
    // raise it again up to the hard one, but could not restore a lowered hard limit.
    const rlimit limite{rlim_t(antes.size()), original.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    // No check stands between setting the limit and restoring it, since a fatal one would return
    // with the limit still in force. The limit concerns regular files, so the output read through
    // pipes is not cut.
    const SalidaDeCli salida = cli({"importar", archivo});
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, senal);

    EXPECT_EQ(salida.codigo, 1);
    EXPECT_EQ(salida.error, "[5732045872] Ocurrió un error\n");
    EXPECT_EQ(salida.salida, "");
    EXPECT_EQ(boveda(), antes);
    // The partly written file must be gone too.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")), nombres);
    // The vault still opens, and its last element is the entry from before the import.
    EXPECT_TRUE(cli({"listar"}).salida.endsWith("\tentrada\tYa estaba\n"));
}

TEST_F(TransferenciaTest, WrongUsageAndHelp)
{
    crearBoveda();
    const QByteArray antes = boveda();
    // Options belong to a command: --clave, which agregar takes, is unknown to exportar. Wrong
    // usage ends with 2, unlike the 1 of an import that fails.
    const struct {
        QStringList argumentos;
        int codigo;
        QByteArray inicio; // of standard error, or of standard output for help
    } casos[] = {
        {{"importar"}, 2, "Falta el argumento ARCHIVO.\n\nUso: arcavo-cli importar ARCHIVO"},
        {{"importar", "a.csv", "b.csv"}, 2, "Sobra el argumento «b.csv».\n\nUso: arcavo-cli importar"},
        {{"exportar", "--formato", "xml"}, 2, "Formato desconocido: «xml» (csv o json).\n\nUso: arcavo-cli exportar"},
        {{"exportar", "--clave"}, 2, "Opción desconocida: «--clave»."},
        {{"importar", "--help"}, 0, "Uso: arcavo-cli importar ARCHIVO\n"},
        {{"exportar", "-h"}, 0, "Uso: arcavo-cli exportar [--formato csv|json]\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        const SalidaDeCli salida = cli(caso.argumentos);
        EXPECT_EQ(salida.codigo, caso.codigo);
        // Help that was asked for is a result and goes to standard output; a usage error goes to
        // standard error. Only the start is compared, as more usage text may follow.
        const QByteArray& texto = caso.codigo == 0 ? salida.salida : salida.error;
        EXPECT_TRUE(texto.startsWith(caso.inicio)) << texto.toStdString();
        EXPECT_EQ(boveda(), antes);
    }
}
