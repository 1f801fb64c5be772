/*
 * Exercises the vault from the plaintext JSON to the encrypted file and back. Most tests write a
 * file under the current claveMaestra, open it with inicializar, change the list through
 * guardarEntrada, and then read the file with a second object, so that what they check is the disk
 * and not memory. Reading is all or nothing and happens once per object; a save that fails must
 * leave both the list and the file as they were. The master password is shared state outside the
 * fixture, which is why it is set again before each test.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "storage/aleatorio.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// The tests pass this path in and compare it as text; they put no icons there.
const QString rutaIconos = QStringLiteral("/iconos");

class BaseDeDatosTest : public ::testing::Test {
protected:
    // Some tests change or overwrite the master password, and it outlives the fixture object, so
    // each test has to start by setting it.
    void SetUp() override { claveMaestra = QStringLiteral("clave maestra"); }

    QString rutaBoveda() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    // Writes the plaintext as the vault file and reads it into a new vault.
    BaseDeDatos leer(const QByteArray& plano)
    {
        // The file is written under the claveMaestra of this moment, the same one inicializar
        // reads it with, so a test of a wrong password cannot use this helper.
        escribirBoveda(rutaBoveda(), claveMaestra, plano);
        BaseDeDatos base(rutaBoveda());
        base.inicializar(rutaIconos);
        return base;
    }

    // Returns the text of the error that a read must raise, and checks on the way that the failed
    // object counts as unread and holds no elements.
    QString errorAlLeer(const QByteArray& plano)
    {
        escribirBoveda(rutaBoveda(), claveMaestra, plano);
        BaseDeDatos base(rutaBoveda());
        try {
            base.inicializar(rutaIconos);
        } catch (const std::exception& error) {
            EXPECT_FALSE(base.inicializada());
            EXPECT_TRUE(base.elementos().empty());
            return textoDeError(error);
        }
        // ADD_FAILURE is used because FAIL returns without a value, which a function returning
        // QString cannot do. The null string returned next contains none of the expected texts, so
        // the caller's check fails as well.
        ADD_FAILURE() << "the read did not fail";
        return QString();
    }

    // The entry gets its identifier here but is not in the vault until guardarEntrada is called
    // with it.
    Entrada entradaCon(BaseDeDatos& base, const QString& titulo)
    {
        Entrada entrada = base.nuevaEntrada(rutaIconos);
        entrada.titulo = titulo;
        return entrada;
    }

    DirectorioTemporal dir;
};

const QByteArray entradaCompleta =
    R"({"tipo":"entrada","entrada":{"identificador":"Ab12Cd","grupo":"g1","titulo":"Banco \"Central\"",)"
    R"("nombreDeUsuario":"ana\\pérez","clave":" s3cr\u00e9to ","correoElectronico":"ana@example.com",)"
    R"("url":"https://banco.example","notas":"línea 1\nlínea 2 😀 日本"},"grupoDeEntradas":null})";
// The identifier "Gr0001" is used again by the test of colliding draws.
const QByteArray grupo =
    R"({"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"Gr0001","titulo":"Trabajo"}})";

} // namespace

TEST_F(BaseDeDatosTest, NewEntryHasOnlyASixCharacterIdentifier)
{
    BaseDeDatos base(rutaBoveda());
    const QRegularExpression alfabeto(QStringLiteral("^[A-Za-z0-9]{6}$"));
    // Identifiers are random, so a single one could fit the pattern by luck even if the generator
    // sometimes left the alphabet.
    for (int i = 0; i < 50; ++i) {
        const Entrada entrada = base.nuevaEntrada(rutaIconos);
        EXPECT_TRUE(alfabeto.match(entrada.identificador).hasMatch()) << entrada.identificador.toStdString();
        for (const QString* texto : {&entrada.grupo, &entrada.titulo, &entrada.nombreDeUsuario, &entrada.clave,
                                     &entrada.correoElectronico, &entrada.url, &entrada.notas})
            EXPECT_TRUE(texto->isEmpty());
        EXPECT_EQ(entrada.rutaDeDirectorioDeIconos(), rutaIconos);
        EXPECT_EQ(entrada.iconoEnCache, nullptr);
    }
}

// Each new identifier is drawn from all 62^6, not from the 2^32 that one
// 32-bit seed can give: among 400,000 identifiers drawn each with a fresh
// generator, as entries are made one at a time on many machines, such seeds
// would repeat about 19 of them (n^2 / 2^33), the whole space about 1.4.
TEST(IdentificadoresTest, NewIdentifiersComeFromTheWholeSpace)
{
    constexpr int sorteos = 400000;
    QSet<QString> vistos;
    vistos.reserve(sorteos);
    int repetidos = 0;
    for (int i = 0; i < sorteos; ++i) {
        const QString identificador = aleatorio();
        if (vistos.contains(identificador))
            ++repetidos;
        else
            vistos.insert(identificador);
    }
    // The limit lies between the two expected counts: a mean of 1.4 very rarely gives nine
    // repeats, while a mean of 19 seldom gives eight or fewer.
    EXPECT_LE(repetidos, 8);
}

TEST_F(BaseDeDatosTest, NewVaultIsThirtyTwoBytesAndReadsBackEmpty)
{
    BaseDeDatos nueva(rutaBoveda());
    // A vault that was never read can be written: its list is simply empty.
    EXPECT_EQ(nueva.toJson(), QByteArray(R"({"elementos":[]})"));
    nueva.guardarEnDisco(); // creates the missing "datos" folder
    // The plaintext above is 16 bytes long, so the file is exactly 16 bytes larger.
    EXPECT_EQ(leerArchivo(rutaBoveda())->size(), 32);

    BaseDeDatos base(rutaBoveda());
    base.inicializar(rutaIconos);
    EXPECT_TRUE(base.inicializada());
    EXPECT_TRUE(base.elementos().empty());
}

TEST_F(BaseDeDatosTest, ReadsEntriesAndGroupsAndWritesThemBackByteForByte)
{
    const QByteArray plano = R"({"elementos":[)" + entradaCompleta + "," + grupo + "]}";
    BaseDeDatos base = leer(plano);
    ASSERT_EQ(base.elementos().size(), 2u);
    const Entrada& entrada = *base.elementos()[0].entrada;
    EXPECT_EQ(entrada.titulo, QStringLiteral("Banco \"Central\""));
    EXPECT_EQ(entrada.nombreDeUsuario, QStringLiteral("ana\\pérez"));
    // The spaces around the password belong to it and must survive the read, although the master
    // password is trimmed.
    EXPECT_EQ(entrada.clave, QStringLiteral(" s3créto "));
    EXPECT_EQ(entrada.notas, QStringLiteral("línea 1\nlínea 2 😀 日本"));
    EXPECT_EQ(entrada.grupo, QStringLiteral("g1"));
    EXPECT_EQ(entrada.rutaDeDirectorioDeIconos(), rutaIconos);
    EXPECT_EQ(base.elementos()[1].tipo(), ElementoInicialTipo::grupoDeEntradas);
    EXPECT_EQ(base.elementos()[1].titulo(), QStringLiteral("Trabajo"));

    // The writer escapes only what it must, so "\u00e9" comes back as "é".
    QByteArray esperado = plano;
    esperado.replace(R"(\u00e9)", "é");
    EXPECT_EQ(base.toJson(), esperado);
    base.guardarEnDisco();
    // Compares the decrypted file as well, since toJson shows only what is in memory.
    EXPECT_EQ(leerBoveda(rutaBoveda(), claveMaestra), esperado);
}

TEST_F(BaseDeDatosTest, OddButValidMembersAreReadAndNormalisedOnSave)
{
    // Each case gives the text read and the text a save would write. The ignored members hold
    // values of the wrong type, such as the identifier 7 or the text "nada", so a reader that
    // looked at them would fail.
    struct Caso {
        const char* nombre;
        QByteArray plano;
        QByteArray guardado;
    } casos[] = {
        {"extra keys are dropped",
         R"({"version":3,"elementos":[{"tipo":"grupoDeEntradas","otro":1,"entrada":null,"grupoDeEntradas":{"titulo":"T","x":[1],"identificador":"G"}}],"fin":{}})",
         R"({"elementos":[{"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"G","titulo":"T"}}]})"},
        {"an entry's group object is ignored and written as null",
         R"({"elementos":[{"tipo":"entrada","entrada":{"identificador":"E","grupo":"","titulo":"","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":""},"grupoDeEntradas":{"identificador":7}}]})",
         R"({"elementos":[{"tipo":"entrada","entrada":{"identificador":"E","grupo":"","titulo":"","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":""},"grupoDeEntradas":null}]})"},
        {"a group's entry member is not looked at",
         R"({"elementos":[{"entrada":"nada","grupoDeEntradas":{"identificador":"G","titulo":""},"tipo":"grupoDeEntradas"}]})",
         R"({"elementos":[{"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"G","titulo":""}}]})"},
        {"white space around tokens", " { \"elementos\" : [ ] } \n", R"({"elementos":[]})"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(leer(caso.plano).toJson(), caso.guardado);
    }
}

TEST_F(BaseDeDatosTest, MalformedVaultsFailTheReadAndLeaveItUnread)
{
    // A good entry stands before the bad one in several cases, so the failure comes when one
    // element has already been read. The helper's check for an empty list then shows that it was
    // not kept.
    const QByteArray bien = elementoDeEntrada("A", "a");
    struct Caso {
        const char* nombre;
        QByteArray plano;
        // For a wrong type the text is the name of the type found, not of the one wanted: the
        // title 5 gives "int" and a null member gives "Null".
        const char* error; // a text the error contains
    } casos[] = {
        {"entry without url",
         R"({"elementos":[)" + bien
             + R"(,{"tipo":"entrada","entrada":{"identificador":"B","grupo":"","titulo":"","nombreDeUsuario":"","clave":"","correoElectronico":"","notas":""},"grupoDeEntradas":null}]})",
         "url"},
        {"title that is a number",
         R"({"elementos":[{"tipo":"entrada","entrada":{"identificador":"B","grupo":"","titulo":5,"nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":""}}]})",
         "int"},
        {"kind with a capital letter", R"({"elementos":[)" + bien + R"(,{"tipo":"Entrada","entrada":null}]})",
         "[745923523]"},
        {"kind missing", R"({"elementos":[{"entrada":{}}]})", "[745923523]"},
        {"kind not a string", R"({"elementos":[{"tipo":1}]})", "[745923523]"},
        {"entry member null", R"({"elementos":[{"tipo":"entrada","entrada":null}]})", "Null"},
        {"group member a list", R"({"elementos":[{"tipo":"grupoDeEntradas","grupoDeEntradas":[]}]})", "List"},
        {"item not an object", R"({"elementos":[)" + bien + R"(,"texto"]})", "String"},
        {"elementos missing", R"({"otros":[]})", "elementos"},
        {"elementos null", R"({"elementos":null})", "Null"},
        {"elementos an object", R"({"elementos":{}})", "Map"},
        {"top level an array", R"([])", "List"},
        {"not JSON", R"({"elementos":[)", "JSON"},
        {"garbage after the document", R"({"elementos":[]}x)", "JSON"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_TRUE(errorAlLeer(caso.plano).contains(QString::fromUtf8(caso.error)));
    }
}

TEST_F(BaseDeDatosTest, UnknownKindIsLogged)
{
    // The capture has to exist before the read, or the line would be logged without being caught.
    RegistroCapturado registro;
    errorAlLeer(R"({"elementos":[{"tipo":"Entrada"}]})");
    EXPECT_TRUE(registro.anota(QStringLiteral("[745923523] Tipo de elemento desconocido: Entrada")))
        << registro.todo().toStdString();
}

TEST_F(BaseDeDatosTest, WrongPasswordThenRightPassword)
{
    // The file gets a password of its own here, while claveMaestra is changed below to play the
    // user's attempts.
    escribirBoveda(rutaBoveda(), QStringLiteral("la buena"), R"({"elementos":[)" + elementoDeEntrada("A", "a") + "]}");
    BaseDeDatos base(rutaBoveda());
    claveMaestra = QStringLiteral("la mala");
    try {
        base.inicializar(rutaIconos);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.texto(), QStringLiteral("Contraseña no válida"));
    }
    EXPECT_FALSE(base.inicializada());

    // The spaces around the password are trimmed before use, and the same object can be tried
    // again after a failed attempt.
    claveMaestra = QStringLiteral("  la buena ");
    base.inicializar(rutaIconos);
    EXPECT_TRUE(base.inicializada());
    EXPECT_EQ(base.elementos().size(), 1u);
}

TEST_F(BaseDeDatosTest, MissingFileIsNotFoundAndDamagedFileIsNotAPasswordError)
{
    BaseDeDatos ausente(rutaBoveda());
    // A missing file has an error type of its own, so a caller can tell it from a file that exists
    // but cannot be read.
    EXPECT_THROW(ausente.inicializar(rutaIconos), ErrorArchivoNoEncontrado);
    EXPECT_FALSE(ausente.inicializada());

    escribirArchivo(rutaBoveda(), QByteArray(33, 'x'));
    BaseDeDatos danada(rutaBoveda());
    try {
        danada.inicializar(rutaIconos);
        FAIL() << "no error";
    } catch (const Error& error) {
        // Damage reported as a wrong password would have the user retyping a good one.
        EXPECT_NE(error.texto(), QStringLiteral("Contraseña no válida"));
    }
}

TEST_F(BaseDeDatosTest, MalformedUtf8InsideTheVaultIsReadAsReplacementCharacters)
{
    BaseDeDatos base = leer(R"({"elementos":[)" + elementoDeEntrada("A", "x\xC3(y") + "]}");
    // 0xC3 opens a two-byte sequence, but "(" cannot continue it, so that one byte becomes U+FFFD
    // and the "(y" after it is kept.
    EXPECT_EQ(base.elementos()[0].entrada->titulo, QStringLiteral("x\uFFFD(y"));
}

TEST_F(BaseDeDatosTest, SecondInitialisationDoesNotReadAgain)
{
    BaseDeDatos base = leer(R"({"elementos":[)" + elementoDeEntrada("A", "a") + "]}");
    // The file now holds an empty list, so a second read would show as a size of 0 instead of 1.
    // With the file removed, a third would throw.
    escribirBoveda(rutaBoveda(), claveMaestra, R"({"elementos":[]})");
    base.inicializar(rutaIconos);
    QFile::remove(rutaBoveda());
    base.inicializar(rutaIconos);
    EXPECT_EQ(base.elementos().size(), 1u);
}

TEST_F(BaseDeDatosTest, FailedReadKeepsTheListAsItWasSoARetryDoesNotDuplicate)
{
    // Two good entries come before the unknown kind, so the read fails late, with both already
    // parsed.
    escribirBoveda(rutaBoveda(), claveMaestra,
                   R"({"elementos":[)" + elementoDeEntrada("A", "a") + "," + elementoDeEntrada("B", "b")
                       + R"(,{"tipo":"x"}]})");
    BaseDeDatos base(rutaBoveda());
    EXPECT_THROW(base.inicializar(rutaIconos), Error);
    EXPECT_TRUE(base.elementos().empty());

    escribirBoveda(rutaBoveda(), claveMaestra, R"({"elementos":[)" + elementoDeEntrada("A", "a") + "]}");
    base.inicializar(rutaIconos);
    // Had the failed read left its two entries behind, the retry would give three elements.
    EXPECT_EQ(base.elementos().size(), 1u);
}

TEST_F(BaseDeDatosTest, SavingAppendsNewEntriesAndReplacesByIdentifier)
{
    BaseDeDatos base = leer(R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "primera") + "," + grupo + "]}");

    Entrada nueva = entradaCon(base, QStringLiteral("nueva"));
    base.guardarEntrada(rutaIconos, nueva);
    ASSERT_EQ(base.elementos().size(), 3u);
    EXPECT_EQ(base.elementos()[2].titulo(), QStringLiteral("nueva"));

    // Saving the same object again stores it once, in place.
    nueva.titulo = QStringLiteral("nueva 2");
    // The first save stored this identifier at position 2, so the second finds it there and
    // replaces instead of appending.
    base.guardarEntrada(rutaIconos, nueva);
    ASSERT_EQ(base.elementos().size(), 3u);
    EXPECT_EQ(base.elementos()[2].titulo(), QStringLiteral("nueva 2"));

    // An edit keeps the position; the stored object is not the caller's.
    Entrada editada = base.elementos()[0].entrada->copia();
    editada.clave = QStringLiteral("nueva clave");
    base.guardarEntrada(rutaIconos, editada);
    EXPECT_EQ(base.elementos()[0].entrada->clave, QStringLiteral("nueva clave"));
    EXPECT_NE(base.elementos()[0].entrada.get(), &editada);

    BaseDeDatos releida(rutaBoveda());
    releida.inicializar(rutaIconos);
    // Comparing the whole JSON also covers the group between the entries, which no save here was
    // meant to move or change.
    EXPECT_EQ(releida.toJson(), base.toJson());
}

// The texts read from a file share a few blocks, so a title taken from
// another entry is stored beside the old one: the save must still see the
// change.
TEST_F(BaseDeDatosTest, AnEditTakingAnotherEntrysTextIsSaved)
{
    BaseDeDatos base = leer(R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "primera") + ","
                            + elementoDeEntrada("BBBBBB", "segunda") + "]}");
    Entrada editada = base.elementos()[0].entrada->copia();
    // Both titles have seven letters, so a comparison by length would take the edited entry for
    // the stored one and skip the change.
    editada.titulo = base.elementos()[1].entrada->titulo;
    base.guardarEntrada(rutaIconos, editada);

    BaseDeDatos releida(rutaBoveda());
    releida.inicializar(rutaIconos);
    EXPECT_EQ(releida.elementos()[0].titulo(), QStringLiteral("segunda"));
}

#ifdef Q_OS_UNIX
// A vault opened only to be read keeps no digest of the file: should a save
// come after all, a file of the same size and time that another program
// wrote still counts as changed, and the save keeps what it holds.
TEST_F(BaseDeDatosTest, AReadOnlyVaultStillSeesAnotherWriteOfTheSameSizeAndTime)
{
    // "primera" and "segunda" are equally long, which lets the second write below produce a file
    // of the same size.
    escribirBoveda(rutaBoveda(), claveMaestra, R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "primera") + "]}");
    BaseDeDatos base(rutaBoveda());
    // Has to come before inicializar, which does the reading that this call changes.
    base.leerSinResumen();
    base.inicializar(rutaIconos);
    const QByteArray ruta = QFile::encodeName(rutaBoveda());
    struct stat antes {};
    ASSERT_EQ(::stat(ruta.constData(), &antes), 0);

    escribirBoveda(rutaBoveda(), claveMaestra, R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "segunda") + "]}");
    // Both times are put back to the nanosecond, so that the modification time gives no sign of
    // the second write.
    const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, ruta.constData(), tiempos, 0), 0);
    struct stat despues {};
    ASSERT_EQ(::stat(ruta.constData(), &despues), 0);
    // A precondition of the test: with another size the change would be noticed without comparing
    // any content.
    ASSERT_EQ(despues.st_size, antes.st_size);

    EXPECT_TRUE(base.archivoCambiado());
    Entrada nueva = entradaCon(base, QStringLiteral("nueva"));
    // The save takes in the file's current content before adding its own entry. Writing out the
    // list in memory would bring "primera" back and lose the other program's change.
    base.guardarEntrada(rutaIconos, nueva);
    BaseDeDatos releida(rutaBoveda());
    releida.inicializar(rutaIconos);
    ASSERT_EQ(releida.elementos().size(), 2u);
    EXPECT_EQ(releida.elementos()[0].titulo(), QStringLiteral("segunda"));
    EXPECT_EQ(releida.elementos()[1].titulo(), QStringLiteral("nueva"));
}
#endif

// A read on a worker thread holds its own copy of the master password: the
// process's, which a lock overwrites meanwhile, is not read.
TEST_F(BaseDeDatosTest, AnObjectWithItsOwnMasterPasswordReadsAfterTheProcesssIsOverwritten)
{
    escribirBoveda(rutaBoveda(), claveMaestra, R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "primera") + "]}");
    BaseDeDatos base(rutaBoveda());
    // The copy must be taken before borrarClaveMaestra, as afterwards there is no password left to
    // copy.
    base.usarClaveMaestraPropia(claveMaestra);
    borrarClaveMaestra();
    base.inicializar(rutaIconos);
    ASSERT_EQ(base.elementos().size(), 1u);
    EXPECT_EQ(base.elementos()[0].titulo(), QStringLiteral("primera"));
}

TEST_F(BaseDeDatosTest, LoneSurrogateIsSavedAsReplacementCharacter)
{
    BaseDeDatos base = leer(R"({"elementos":[]})");
    // 0xD83D is the first half of a surrogate pair, and the "b" after it cannot be the second, so
    // UTF-8 has no encoding for it.
    Entrada entrada = entradaCon(base, QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"));
    base.guardarEntrada(rutaIconos, entrada);

    BaseDeDatos releida(rutaBoveda());
    releida.inicializar(rutaIconos);
    EXPECT_EQ(releida.elementos()[0].entrada->titulo, QStringLiteral("a\uFFFDb"));
    // EF BF BD is U+FFFD in UTF-8. The literal is split before "b" because that letter is a
    // hexadecimal digit and would be read as part of the \xBD escape.
    EXPECT_TRUE(leerBoveda(rutaBoveda(), claveMaestra)
                    .contains("\"titulo\":\"a\xEF\xBF\xBD"
                              "b\""));
}

TEST_F(BaseDeDatosTest, NewIdentifiersAvoidEveryElementOfTheVault)
{
    BaseDeDatos base = leer(R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "a") + "," + grupo + "]}");
    // The draws collide first with the entry, then with the group's "Gr0001".
    QStringList sorteos{QStringLiteral("AAAAAA"), QStringLiteral("Gr0001"), QStringLiteral("CCCCCC")};
    // The given function replaces the random draw and is called again while its result is already
    // taken. The list holds just the three draws needed; a fourth would take from an empty list.
    const Entrada entrada = base.nuevaEntrada(rutaIconos, [&] { return sorteos.takeFirst(); });
    EXPECT_EQ(entrada.identificador, QStringLiteral("CCCCCC"));
    EXPECT_TRUE(sorteos.isEmpty());

    QSet<QString> vistos;
    for (int i = 0; i < 1000; ++i)
        vistos.insert(base.nuevaEntrada(rutaIconos).identificador);
    // None of these entries is saved, so the vault cannot keep them apart from each other and a
    // chance repeat is allowed for.
    EXPECT_GT(vistos.size(), 990); // drawn at random, not counted
}

TEST_F(BaseDeDatosTest, FailedSaveRestoresTheListAndKeepsTheFile)
{
    const QByteArray plano = R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "primera") + "]}";
    BaseDeDatos base = leer(plano);
    // Kept as encrypted bytes: a rewrite with the same content could still differ here, so
    // equality shows that the file was left alone.
    const QByteArray antes = *leerArchivo(rutaBoveda());
    // The vault owns this object. The pointer is used again after the first failed save, so
    // undoing an append must leave the existing elements in place.
    Entrada* original = base.elementos()[0].entrada.get();
    RegistroCapturado registro;
    {
        // Writes fail until the end of this block, so the checks after it run with the disk
        // working again.
        EscriturasQueFallan disco(10); // the write stops part way, as on a full disk

        // The new entry is taken off the list again when the write fails, which leaves the one
        // element.
        EXPECT_THROW(base.guardarEntrada(rutaIconos, entradaCon(base, QStringLiteral("nueva"))), Error);
        EXPECT_EQ(base.elementos().size(), 1u);

        Entrada editada = original->copia();
        editada.titulo = QStringLiteral("cambiada");
        // Here an element was replaced, not added, so undoing it means putting the old content
        // back at its position.
        EXPECT_THROW(base.guardarEntrada(rutaIconos, editada), Error);
    }
    ASSERT_EQ(base.elementos().size(), 1u);
    // Fetched again and not through the earlier pointer, because restoring a replaced element may
    // leave another object in its place.
    const Entrada& restaurada = *base.elementos()[0].entrada;
    EXPECT_EQ(restaurada.titulo, QStringLiteral("primera"));
    EXPECT_EQ(restaurada.identificador, QStringLiteral("AAAAAA"));
    EXPECT_EQ(restaurada.rutaDeDirectorioDeIconos(), rutaIconos);
    EXPECT_TRUE(registro.anota(QStringLiteral("[67201483] Error escribiendo base de datos: ")));

    // The earlier file is untouched and nothing is left beside it.
    EXPECT_EQ(*leerArchivo(rutaBoveda()), antes);
    // The listing would show a partly written temporary file. bloqueoSoltado supplies whatever
    // name the released lock is expected to leave.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList{QStringLiteral("principal.arcbd")} + bloqueoSoltado(QStringLiteral("principal.arcbd")));
    EXPECT_EQ(leerBoveda(rutaBoveda(), claveMaestra), plano);
}

TEST_F(BaseDeDatosTest, SaveFailsWhenTheFileCannotBeReplaced)
{
    BaseDeDatos base = leer(R"({"elementos":[]})");
    // A folder in the file's place cannot be replaced, even by root.
    QFile::remove(rutaBoveda());
    // The vault was read before this, so it is the save that meets the folder, not the read.
    QDir().mkpath(rutaBoveda());
    EXPECT_THROW(base.guardarEntrada(rutaIconos, entradaCon(base, QStringLiteral("x"))), Error);
    EXPECT_TRUE(base.elementos().empty());
    // The name listed is now that of the folder, which the failed save must leave in place without
    // a temporary file beside it.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList{QStringLiteral("principal.arcbd")} + bloqueoSoltado(QStringLiteral("principal.arcbd")));
}

TEST_F(BaseDeDatosTest, ElementTitleFallsBackWhenKindAndContentDisagree)
{
    RegistroCapturado registro;
    // Built with a kind but without content, so there is no group to take a title from: titulo
    // logs this and returns a fixed text instead of failing.
    Elemento vacio(ElementoInicialTipo::grupoDeEntradas);
    EXPECT_EQ(vacio.titulo(), QStringLiteral("[73593463] Error."));
    EXPECT_TRUE(
        registro.anota(QStringLiteral("[73593463] Tipo de elemento desconocido: ElementoInicialTipo.grupoDeEntradas")));
}
