// arcavo-cli run as a separate process in a fresh working directory, as a
// script would run it: secrets on standard input, results on standard output,
// the program's messages on standard error, the exit code.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"
#include "state/estado_general.h"
#include "storage/clave_maestra.h"
#include "storage/derivacion.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Stored as UTF-8 bytes, as the command reads it from standard input; the core takes the same
// password through QString::fromUtf8.
const QByteArray maestra = "clave maestra ñandú";
// Both paths are relative to the test's working directory. Tests that need a special starting
// state write these files themselves instead of running crear.
const QString rutaConfiguracion = QStringLiteral("datos/arcavo.arccf");
const QString rutaBoveda = QStringLiteral("datos/principal.arcbd");

// Each test gets a new fixture and so a new directory; vaults and configuration never pass from
// one test to the next.
class CliTest : public ::testing::Test {
protected:
    // `registro` turns on the program's log, which then shares standard error with the messages.
    // Tests that compare the whole of `error` leave it off.
    SalidaDeCli cli(const QStringList& argumentos, const QByteArray& entrada = QByteArray(), bool registro = false)
    {
        return ejecutarCli(dir.ruta(), argumentos, entrada, registro);
    }

    // A vault as arcavo-cli crear makes it, quick to open.
    void crearBoveda() { crearBovedaBarata(maestra); }

    // Adds an entry and gives its identifier.
    QString agregar(const QStringList& opciones, const QByteArray& entrada = maestra + '\n')
    {
        // The default input is only the master password. With --clave in the options the caller
        // must pass the entry's password as a second line.
        const SalidaDeCli agregada = cli(QStringList{"agregar"} + opciones, entrada);
        EXPECT_EQ(agregada.codigo, 0) << agregada.error.toStdString();
        // Six characters of identifier and the line end; the line end is trimmed off below.
        EXPECT_EQ(agregada.salida.size(), 7) << agregada.salida.toStdString();
        return QString::fromUtf8(agregada.salida.trimmed());
    }

    QByteArray archivo(const QString& nombre) const { return leerArchivo(dir.ruta(nombre)).value_or("(no existe)"); }

    // The working directory's files with their bytes, to prove a command
    // changed nothing.
    QList<QPair<QString, QByteArray>> archivos() const
    {
        // Top-level names go in with empty contents and the files in "datos" with their bytes. A
        // stray file beside the data folder is therefore noticed by its name.
        QList<QPair<QString, QByteArray>> todos;
        for (const QString& nombre : dir.nombres())
            todos.append({nombre, {}});
        for (const QString& nombre : dir.nombres(QStringLiteral("datos")))
            todos.append({nombre, archivo(QStringLiteral("datos/") + nombre)});
        return todos;
    }

    DirectorioTemporal dir;
};

// The vault as the program's core reads it in this process.
struct BovedaLeida {
    // inicializar takes no password: it is set beforehand in claveMaestra, which is shared by the
    // process and keeps this value after the object is gone.
    BovedaLeida(const QString& clave)
    {
        claveMaestra = clave;
        estado.baseDeDatosActual().inicializar(estado.rutaDeDirectorioDeIconos());
    }
    // Meant for an element that is an entry; a group has no `entrada` to dereference.
    const Entrada& entrada(std::size_t i) const { return *estado.baseDeDatosActual().elementos().at(i).entrada; }
    std::size_t tamano() const { return estado.baseDeDatosActual().elementos().size(); }

    EstadoGeneral estado;
};

} // namespace

// Follows one vault through its whole life: made, filled, listed, shown and edited by separate
// processes, then read by the core in this one. Each step relies on what the earlier ones saved.
TEST_F(CliTest, CreateAddEditAndReadBack)
{
    // Made by arcavo-cli itself, under this machine's parameters.
    const SalidaDeCli creada = cli({"crear"}, maestra + '\n' + maestra + '\n');
    ASSERT_EQ(creada.codigo, 0) << creada.error.toStdString();
    EXPECT_TRUE(archivo(rutaBoveda).startsWith(QByteArray("\x89\x41\x52\x43\x42\x44\x0D\x0A", 8)));

    // The entry's password comes on the line after the master password; only
    // the line end goes, so the spaces around it stay.
    const QString correo = agregar({"--titulo", "Correo", "--usuario", "ana", "--correo", "ana@correo.es", "--url",
                                    "https://correo.es", "--notas", "primera\nsegunda", "--clave"},
                                   maestra + "\n  s3cr€to con espacios \r\n");
    // No --clave here, so no second line is read and the password stays empty, as the last check
    // confirms.
    const QString banco = agregar({"--titulo", "Banco"});
    // The checks below tell the two entries apart by identifier, so equal ones would make them
    // meaningless.
    ASSERT_NE(correo, banco);

    SalidaDeCli listado = cli({"listar"}, maestra + '\n');
    EXPECT_EQ(listado.codigo, 0);
    EXPECT_EQ(listado.error, "");
    // Each line holds the position, the identifier, the kind and the title, separated by tabs.
    // Positions start at 1 and follow the order of adding.
    EXPECT_EQ(listado.salida, ("1\t" + correo + "\tentrada\tCorreo\n2\t" + banco + "\tentrada\tBanco\n").toUtf8());

    SalidaDeCli clave = cli({"mostrar", correo, "--campo", "clave"}, maestra + '\n');
    EXPECT_EQ(clave.codigo, 0);
    // Nothing is added after the value, not even a line end, so a script gets the password
    // exactly, with its last space.
    EXPECT_EQ(clave.salida, "  s3cr€to con espacios ");

    // Only the given fields change; the identifier and the position stay.
    SalidaDeCli editada = cli({"editar", "1", "--titulo", "Correo personal", "--url", ""}, maestra + '\n');
    EXPECT_EQ(editada.codigo, 0) << editada.error.toStdString();
    EXPECT_EQ(editada.salida, "");

    SalidaDeCli mostrada = cli({"mostrar", correo}, maestra + '\n');
    EXPECT_EQ(mostrada.codigo, 0);
    // Without --campo the password is masked by eight dots although it has 23 characters, so its
    // length does not show either. Further lines of the notes are indented by two spaces, which
    // keeps them from looking like fields. The address emptied by the edit is still listed.
    EXPECT_EQ(mostrada.salida,
              ("identificador: " + correo
               + "\ntitulo: Correo personal\nnombreDeUsuario: ana\nclave: ••••••••\n"
                 "correoElectronico: ana@correo.es\nurl: \nnotas: primera\n  segunda\n")
                  .toUtf8());

    listado = cli({"listar"}, maestra + '\n');
    EXPECT_EQ(listado.salida,
              ("1\t" + correo + "\tentrada\tCorreo personal\n2\t" + banco + "\tentrada\tBanco\n").toUtf8());

    // The program's core reads what the command line wrote.
    BovedaLeida leida(QString::fromUtf8(maestra));
    // The core counts from 0 where the command line counts from 1.
    ASSERT_EQ(leida.tamano(), 2u);
    EXPECT_EQ(leida.entrada(0).identificador, correo);
    EXPECT_EQ(leida.entrada(0).titulo, "Correo personal");
    EXPECT_EQ(leida.entrada(0).clave, QStringLiteral("  s3cr€to con espacios "));
    EXPECT_EQ(leida.entrada(0).notas, "primera\nsegunda");
    EXPECT_EQ(leida.entrada(0).url, "");
    EXPECT_EQ(leida.entrada(1).titulo, "Banco");
    EXPECT_EQ(leida.entrada(1).clave, "");
}

// The reverse of the previous test: the core writes the vault and the command reads it, then the
// command adds an entry and the core reads everything back.
TEST_F(CliTest, VaultMadeByTheCoreOpensInTheCli)
{
    // The key symbol lies outside the Basic Multilingual Plane: two UTF-16 units in a QString but
    // four bytes in UTF-8. Its handling must agree on both sides, or the derived key would differ.
    const QString clave = QStringLiteral("contraseña 🔑 ñandú");
    const QString notas = QStringLiteral("Línea «uno»\n\"comillas\" y \\barras\\\n日本語 ✓");
    // Filled inside the block below and used after it, once the core's state has been destroyed
    // and only the files remain.
    QString identificadores[2];
    {
        // Quick to open: each command below derives the key again.
        fijarParametrosNuevos(ParametrosArgon2{19 * 1024, 1, 1});
        EstadoGeneral estado;
        // Gives a message on failure and nothing on success, hence the comparison with
        // std::nullopt.
        const std::optional<QString> creada = estado.crearBaseDeDatosPrincipal(clave);
        // Restored before the ASSERT, which would leave the test at once and let the cheap
        // parameters reach later tests in this process.
        fijarParametrosNuevos(std::nullopt);
        ASSERT_EQ(creada, std::nullopt);
        Entrada primera = estado.nuevaEntrada();
        primera.titulo = QStringLiteral("Ñoño €");
        primera.clave = QStringLiteral("pässwörd 🔐");
        primera.notas = notas;
        // nuevaEntrada has already assigned the identifier, so it can be noted before the entry is
        // saved.
        identificadores[0] = primera.identificador;
        ASSERT_FALSE(estado.guardarEntrada(primera));
        Entrada segunda = estado.nuevaEntrada();
        segunda.titulo = QStringLiteral("Ελληνικά");
        identificadores[1] = segunda.identificador;
        ASSERT_FALSE(estado.guardarEntrada(segunda));
    }

    const SalidaDeCli listado = cli({"listar"}, clave.toUtf8() + '\n');
    EXPECT_EQ(listado.codigo, 0) << listado.error.toStdString();
    EXPECT_EQ(listado.salida,
              ("1\t" + identificadores[0] + "\tentrada\tÑoño €\n2\t" + identificadores[1] + "\tentrada\tΕλληνικά\n")
                  .toUtf8());
    // A single field is printed as stored: the notes keep their line breaks, without the
    // indentation of the full view.
    EXPECT_EQ(cli({"mostrar", identificadores[0], "--campo", "notas"}, clave.toUtf8() + '\n').salida, notas.toUtf8());
    EXPECT_EQ(cli({"mostrar", "1", "--campo", "clave"}, clave.toUtf8() + '\n').salida, "pässwörd 🔐");

    // Non-ASCII text given as arguments is stored as the same text.
    const QString nueva = agregar({"--titulo", "Café ☕", "--notas", "añadida desde la terminal"},
                                  clave.toUtf8() + '\n');
    BovedaLeida leida(clave);
    // Two entries from the core and one from the command line.
    ASSERT_EQ(leida.tamano(), 3u);
    EXPECT_EQ(leida.entrada(2).identificador, nueva);
    EXPECT_EQ(leida.entrada(2).titulo, QStringLiteral("Café ☕"));
    EXPECT_EQ(leida.entrada(2).notas, QStringLiteral("añadida desde la terminal"));
    // Adding the third entry rewrote the vault, so the first one's quotes, backslashes and line
    // breaks have been through the command's own reading and writing.
    EXPECT_EQ(leida.entrada(0).notas, notas);
}

// Every refusal must come before anything is written, so the directory stays empty from case to
// case and needs no cleaning between them.
TEST_F(CliTest, FirstUseChecksCreateNothing)
{
    // The order of the checks shows in "first empty": the two lines differ, and that is reported
    // before the empty password is. "   abcdefg   " is 13 characters long but counts as 7, because
    // the spaces around it are left out.
    const struct {
        const char* nombre;
        QByteArray entrada;
        QByteArray mensaje;
    } casos[] = {
        {"different", "abcdefgh\nabcdefgH\n", "Las contraseñas no coinciden\n"},
        {"seven characters inside spaces", "   abcdefg   \n   abcdefg   \n",
         "Establezca una contraseña más segura, de al menos 8 caracteres\n"},
        {"both empty", "\n\n", "Establezca una contraseña maestra para cifrar tu base de datos\n"},
        {"first empty", "\nabcdefgh\n", "Las contraseñas no coinciden\n"},
        {"no repetition", "abcdefgh\n", "No se leyó la repetición de la contraseña maestra.\n"},
        {"no input", "", "No se leyó la contraseña maestra.\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const SalidaDeCli salida = cli({"crear"}, caso.entrada);
        EXPECT_EQ(salida.codigo, 1);
        EXPECT_EQ(salida.error, caso.mensaje);
        EXPECT_EQ(salida.salida, "");
        EXPECT_EQ(dir.nombres(), QStringList());
    }
}

// The lower limit from the accepting side: 12 characters in all, 8 without the outer spaces.
TEST_F(CliTest, EightCharactersBetweenSpacesAreEnough)
{
    const QByteArray clave = "  abcdefgh  ";
    const SalidaDeCli creada = cli({"crear"}, clave + '\n' + clave + '\n');
    ASSERT_EQ(creada.codigo, 0) << creada.error.toStdString();
    EXPECT_EQ(creada.salida, ("Base de datos creada: " + dir.ruta(rutaBoveda) + '\n').toUtf8());
    EXPECT_EQ(cli({"listar"}, clave + '\n').codigo, 0);
}

TEST_F(CliTest, SecondCreationIsRefused)
{
    crearBoveda();
    // Gives the vault content that a second creation could destroy.
    agregar({"--titulo", "Guardada"});
    const auto antes = archivos();
    const SalidaDeCli segunda = cli({"crear"}, "otra clave larga\notra clave larga\n");
    EXPECT_EQ(segunda.codigo, 1);
    EXPECT_EQ(segunda.error, "Ya hay una base de datos registrada en este directorio; no se crea otra.\n");
    // The refusal depends on the registration, not on the password: the one offered would be good
    // enough for a new vault.
    EXPECT_EQ(archivos(), antes);
}

TEST_F(CliTest, CreationKeepsAnUnregisteredVaultFile)
{
    // The registration was lost but the secrets are still in the file.
    escribirArchivo(dir.ruta(rutaConfiguracion), R"({"basesDeDatos":[]})");
    // Encrypted under "vieja", which is not the password given to crear below. A new vault written
    // over this one would lose its entry.
    escribirBoveda(dir.ruta(rutaBoveda), "vieja", R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "vieja") + "]}");
    const auto antes = archivos();
    const SalidaDeCli salida = cli({"crear"}, "nueva clave\nnueva clave\n");
    EXPECT_EQ(salida.codigo, 1);
    EXPECT_EQ(salida.error,
              ("Ya existe el archivo de base de datos " + dir.ruta(rutaBoveda) + "; no se crea otra.\n").toUtf8());
    EXPECT_EQ(archivos(), antes);
}

TEST_F(CliTest, UnlockFailuresChangeNothing)
{
    crearBoveda();
    const QString id = agregar({"--titulo", "Una"});
    const auto antes = archivos();
    // Two commands that only read and two that would save, because the second kind could also
    // damage the vault.
    const QStringList comandos[] = {
        {"listar"}, {"mostrar", id}, {"agregar", "--titulo", "Otra"}, {"editar", id, "--titulo", "Otra"}};
    for (const QStringList& comando : comandos) {
        SCOPED_TRACE(comando.join(' ').toStdString());
        // One line is enough: none of these commands asks for an entry password.
        const SalidaDeCli mala = cli(comando, "clave equivocada\n");
        EXPECT_EQ(mala.codigo, 1);
        EXPECT_EQ(mala.error, "Contraseña no válida\n");
        EXPECT_EQ(mala.salida, "");
        // Spaces are trimmed only inside the key, so the password with a
        // space after it still opens the vault.
        EXPECT_EQ(cli({"listar"}, maestra + " \n").codigo, 0);
        EXPECT_EQ(archivos(), antes);
    }
}

// A damaged file must not be reported as a wrong password, which would send the user looking for
// another one.
TEST_F(CliTest, DamagedVaultIsNoWrongPassword)
{
    crearBoveda();
    agregar({"--titulo", "Una"});
    const QByteArray completa = *leerArchivo(dir.ruta(rutaBoveda));
    // 33 bytes: the cipher's own text ("... no válida: 33") stays in the log.
    escribirArchivo(dir.ruta(rutaBoveda), completa.left(33));
    // The correct password is given, so the damage is the only possible cause of the failure.
    const SalidaDeCli salida = cli({"listar"}, maestra + '\n');
    EXPECT_EQ(salida.codigo, 1);
    EXPECT_EQ(salida.error, "[84579436] No se pudo descifrar\n");
}

TEST_F(CliTest, InputThatIsNotUtf8IsRefused)
{
    crearBoveda();
    const auto antes = archivos();
    // The literals are split after \xf1 because a hexadecimal escape takes in every hex digit that
    // follows: "\xf1a" would be read as one escape. The second case has a correct master password,
    // so the bad byte is met only in the entry's password.
    const struct {
        const char* nombre;
        QStringList argumentos;
        QByteArray entrada;
    } casos[] = {
        {"Latin-1 master password",
         {"listar"},
         "contrase\xf1"
         "a\n"},
        {"Latin-1 entry password",
         {"agregar", "--titulo", "x", "--clave"},
         maestra
             + "\ncontrase\xf1"
               "a\n"},
        {"lone continuation byte", {"listar"}, "\x80\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const SalidaDeCli salida = cli(caso.argumentos, caso.entrada);
        EXPECT_EQ(salida.codigo, 1);
        // Decoding with replacement would turn each bad byte into U+FFFD, and different passwords
        // could become the same text. Refusing also keeps such an altered password from being
        // saved.
        EXPECT_EQ(salida.error,
                  "Lo leído no es texto UTF-8 válido; no se usa una contraseña con caracteres sustituidos.\n");
        EXPECT_EQ(archivos(), antes);
    }
}

TEST_F(CliTest, FileSizeLimitFailsTheSaveAndKeepsTheVault)
{
    crearBoveda();
    // Existing entries make it visible if the failed save loses or cuts short the vault.
    for (const char* titulo : {"Uno", "Dos", "Tres"})
        agregar({"--titulo", titulo});
    const auto antes = archivos();
    // As a full disk or a quota refuses the write; SIGXFSZ ignored, so the
    // write fails with EFBIG instead of killing the program.
    QProcess proceso;
    // This run needs a shell around the command, so it sets up the process itself instead of using
    // cli().
    proceso.setWorkingDirectory(dir.ruta());
    // An ignored signal stays ignored across exec, and so does the size limit. exec also replaces
    // the shell, so the exit code and both outputs are those of the command. The limit of 0
    // applies to regular files; the pipes still carry the messages.
    proceso.start(QStringLiteral("/bin/bash"),
                  {"-c", QStringLiteral("trap '' XFSZ; ulimit -f 0; exec '%1' agregar --titulo Otro").arg(ARCAVO_CLI)});
    ASSERT_TRUE(proceso.waitForStarted(10000));
    proceso.write(maestra + '\n');
    // Ends the input, so a read past the password line would meet the end and not wait.
    proceso.closeWriteChannel();
    ASSERT_TRUE(proceso.waitForFinished(60000));
    EXPECT_EQ(proceso.exitCode(), 1);
    EXPECT_EQ(proceso.readAllStandardOutput(), "");
    EXPECT_EQ(proceso.readAllStandardError(), "[5732045872] Ocurrió un error\n");
    // The top-level names and the contents of "datos" are compared, so a partly written temporary
    // file left in either place would fail here too.
    EXPECT_EQ(archivos(), antes);
}

TEST_F(CliTest, StartUpProblemsAreReported)
{
    // "no configuration" has to stay first: the later cases write into "datos", and the folder
    // remains when the configuration file is removed. Only in a directory still untouched can the
    // check at the end of the loop expect nothing at all.
    const struct {
        const char* nombre;
        QByteArray configuracion; // empty: no configuration file
        QByteArray mensaje;
    } casos[] = {
        {"no configuration", "",
         "No hay ninguna base de datos registrada en este directorio. Créela con «arcavo-cli crear».\n"},
        {"empty list", R"({"basesDeDatos":[]})",
         "No hay ninguna base de datos registrada en este directorio. Créela con «arcavo-cli crear».\n"},
        {"malformed configuration", R"({"basesDeDatos":)", "[375230958] Error inesperado.\n"},
        {"vault file missing", R"({"basesDeDatos":[{"ruta":"otra.arcbd"}]})", "[84579436] No se pudo descifrar\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(dir.ruta(rutaConfiguracion));
        if (!caso.configuracion.isEmpty())
            escribirArchivo(dir.ruta(rutaConfiguracion), caso.configuracion);
        const auto antes = archivos();
        // One command that reads and one that saves: neither may create or repair anything on its
        // way to the error.
        for (const QStringList& comando : {QStringList{"listar"}, QStringList{"agregar", "--titulo", "x"}}) {
            const SalidaDeCli salida = cli(comando, maestra + '\n');
            EXPECT_EQ(salida.codigo, 1);
            EXPECT_EQ(salida.error, caso.mensaje);
            EXPECT_EQ(archivos(), antes);
        }
        if (caso.configuracion.isEmpty()) {
            // Not even the configuration file or the data folder is left behind.
            EXPECT_EQ(dir.nombres(), QStringList());
        }
    }
}

// Covers adding and editing alike, since both must apply the same checks to the title and the
// e-mail.
TEST_F(CliTest, EntryChecksFollowTheEntryForm)
{
    crearBoveda();
    const QString id = agregar({"--titulo", "Original", "--correo", "ana@correo.es"});
    const auto antes = archivos();
    const struct {
        const char* nombre;
        QStringList argumentos;
        QByteArray mensaje;
    } casos[] = {
        {"blank title", {"agregar", "--titulo", " \t "}, "Se requiere un título para esta entrada\n"},
        {"short e-mail",
         {"agregar", "--titulo", "x", "--correo", "a@b.c"},
         "Dirección de correo electrónico no válida.\n"},
        {"e-mail without @",
         {"agregar", "--titulo", "x", "--correo", "correo.es"},
         "Dirección de correo electrónico no válida.\n"},
        {"title before e-mail",
         {"agregar", "--titulo", "", "--correo", "mal"},
         "Se requiere un título para esta entrada\n"},
        {"edit to a blank title", {"editar", id, "--titulo", "  "}, "Se requiere un título para esta entrada\n"},
        {"edit to a bad e-mail",
         {"editar", id, "--correo", "sin-arroba.es"},
         "Dirección de correo electrónico no válida.\n"},
        {"unknown identifier",
         {"editar", "ZZZZZZ", "--notas", "x"},
         "No hay ninguna entrada con el identificador o la posición «ZZZZZZ».\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const SalidaDeCli salida = cli(caso.argumentos, maestra + '\n');
        EXPECT_EQ(salida.codigo, 1);
        EXPECT_EQ(salida.error, caso.mensaje);
        EXPECT_EQ(archivos(), antes);
    }
    // A six-character e-mail with "@" and "." passes, as does an empty one.
    EXPECT_EQ(cli({"editar", id, "--correo", "a@b.es"}, maestra + '\n').codigo, 0);
    // An empty value clears the address, so an entry can lose its e-mail again.
    EXPECT_EQ(cli({"editar", id, "--correo", ""}, maestra + '\n').codigo, 0);
}

TEST_F(CliTest, IdentifiersWinOverPositions)
{
    escribirArchivo(dir.ruta(rutaConfiguracion), R"({"basesDeDatos":[{"ruta":"principal.arcbd"}]})");
    // Written by hand because generated identifiers have six characters; here the first entry
    // needs "2" as its identifier, the same text as the group's position.
    escribirBoveda(
        dir.ruta(rutaBoveda), QString::fromUtf8(maestra),
        R"({"elementos":[)" + elementoDeEntrada("2", "Primera")
            + R"(,{"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"Grupo1","titulo":"Carpeta"}},)"
            + elementoDeEntrada("xYz123", "Tercera") + "]}");

    // Confirms the positions the cases below rely on: the group takes up a number of its own, so
    // "Tercera" is third.
    EXPECT_EQ(cli({"listar"}, maestra + '\n').salida,
              "1\t2\tentrada\tPrimera\n2\tGrupo1\tgrupoDeEntradas\tCarpeta\n3\txYz123\tentrada\tTercera\n");
    // An identifier is looked for first and a position, counted from 1, only after that. "3"
    // matches no identifier and so means the third element, while "0" and "4" fall outside the
    // three. "xyz123" differs from "xYz123" in case and does not match. "+3" is refused although a
    // number parser could read it as 3.
    const struct {
        const char* id;
        int codigo;
        QByteArray salida;
        QByteArray error;
    } casos[] = {
        {"2", 0, "Primera", ""}, // the identifier "2", not the group at position 2
        {"3", 0, "Tercera", ""},
        {"xYz123", 0, "Tercera", ""},
        {"Grupo1", 1, "", "El elemento «Grupo1» es un grupo de entradas, no una entrada.\n"},
        {"0", 1, "", "No hay ninguna entrada con el identificador o la posición «0».\n"},
        {"4", 1, "", "No hay ninguna entrada con el identificador o la posición «4».\n"},
        {"xyz123", 1, "", "No hay ninguna entrada con el identificador o la posición «xyz123».\n"},
        {"+3", 1, "", "No hay ninguna entrada con el identificador o la posición «+3».\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.id);
        const SalidaDeCli salida = cli({"mostrar", caso.id, "--campo", "titulo"}, maestra + '\n');
        EXPECT_EQ(salida.codigo, caso.codigo);
        EXPECT_EQ(salida.salida, caso.salida);
        EXPECT_EQ(salida.error, caso.error);
    }
}

TEST_F(CliTest, ListingKeepsOneLinePerElement)
{
    crearBoveda();
    // The tab and the line break are the characters that separate columns and lines in the
    // listing.
    const QString id = agregar({"--titulo", "dos\tcolumnas\ny líneas"});
    EXPECT_EQ(cli({"listar"}, maestra + '\n').salida, ("1\t" + id + "\tentrada\tdos columnas y líneas\n").toUtf8());
    // Only the listing puts spaces in their place; the stored title is unchanged.
    EXPECT_EQ(cli({"mostrar", id, "--campo", "titulo"}, maestra + '\n').salida, "dos\tcolumnas\ny líneas");
}

// Mistakes in the arguments are answered with a message, an empty line and the usage of the
// command concerned, or the general usage when no known command was given.
TEST_F(CliTest, UsageErrorsTouchNothing)
{
    crearBoveda();
    const QString id = agregar({"--titulo", "Una"});
    const auto antes = archivos();
    // `uso` holds just the beginning of the usage text. The cases with "hunter2secreto" put a
    // password where it does not belong, in the forms of a plain word, a long option and a short
    // option.
    const struct {
        const char* nombre;
        QStringList argumentos;
        QByteArray mensaje;
        QByteArray uso;
    } casos[] = {
        {"no command", {}, "Falta la orden.", "Uso: arcavo-cli ORDEN"},
        {"unknown command", {"borrar", id}, "Orden desconocida: «borrar».", "Uso: arcavo-cli ORDEN"},
        {"extra argument", {"listar", "todo"}, "Sobra el argumento «todo».", "Uso: arcavo-cli listar"},
        {"unknown short option", {"listar", "-v"}, "Opción desconocida: «-v».", "Uso: arcavo-cli listar"},
        {"missing ID", {"mostrar"}, "Falta el argumento ID.", "Uso: arcavo-cli mostrar"},
        {"unknown field",
         {"mostrar", id, "--campo", "color"},
         "Campo desconocido: «color».",
         "Uso: arcavo-cli mostrar"},
        {"missing title option", {"agregar", "--usuario", "ana"}, "Falta «--titulo».", "Uso: arcavo-cli agregar"},
        {"missing value", {"agregar", "--titulo"}, "Falta el valor de «--titulo».", "Uso: arcavo-cli agregar"},
        {"unknown option",
         {"agregar", "--titulo", "x", "--color", "rojo"},
         "Opción desconocida: «--color».",
         "Uso: arcavo-cli agregar"},
        {"password as an argument",
         {"agregar", "--titulo", "x", "--clave=secreta"},
         "La opción «--clave» no lleva valor: la contraseña se lee de la entrada, nunca de los argumentos.",
         "Uso: arcavo-cli agregar"},
        {"option twice",
         {"editar", id, "--notas", "a", "--notas", "b"},
         "La opción «--notas» aparece más de una vez.",
         "Uso: arcavo-cli editar"},
        {"nothing to change", {"editar", id}, "Indique al menos un campo que cambiar.", "Uso: arcavo-cli editar"},
        {"new master password as an argument",
         {"reforzar", "--nueva-clave=secreta"},
         "La opción «--nueva-clave» no lleva valor: la contraseña se lee de la entrada, nunca de los argumentos.",
         "Uso: arcavo-cli reforzar"},
        // A word after a password option is never repeated: it may be the password.
        {"password after --clave",
         {"editar", id, "--clave", "hunter2secreto"},
         "Sobra el argumento que sigue a «--clave»: la contraseña se lee de la entrada, nunca de los argumentos.",
         "Uso: arcavo-cli editar"},
        {"password like an option after --clave",
         {"agregar", "--titulo", "x", "--clave", "--hunter2secreto"},
         "Sobra el argumento que sigue a «--clave»: la contraseña se lee de la entrada, nunca de los argumentos.",
         "Uso: arcavo-cli agregar"},
        {"password like a short option after --nueva-clave",
         {"reforzar", "--nueva-clave", "-hunter2secreto"},
         "Sobra el argumento que sigue a «--nueva-clave»: la contraseña se lee de la entrada, nunca de los "
         "argumentos.",
         "Uso: arcavo-cli reforzar"},
        {"another word after the password",
         {"editar", id, "--clave", "hunter2secreto", "extra"},
         "Sobra el argumento que sigue a «--clave»: la contraseña se lee de la entrada, nunca de los argumentos.",
         "Uso: arcavo-cli editar"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The correct master password is supplied, so the refusal can come only from the
        // arguments.
        const SalidaDeCli salida = cli(caso.argumentos, maestra + '\n');
        // 2 is for wrong usage, against 1 for a command that was understood but failed. Scripts
        // can tell the two apart.
        EXPECT_EQ(salida.codigo, 2);
        EXPECT_TRUE(salida.error.startsWith(caso.mensaje + "\n\n" + caso.uso)) << salida.error.toStdString();
        // Checked in every case, though only the last ones contain the word: the message must
        // point to the option before it and not quote it.
        EXPECT_FALSE(salida.error.contains("hunter2secreto"));
        EXPECT_EQ(salida.salida, "");
        EXPECT_EQ(archivos(), antes);
    }
}

TEST_F(CliTest, HelpOnEveryCommand)
{
    // Help wins wherever it stands, even straight after --nueva-clave, where another word would be
    // refused as a misplaced password. The required arguments may be missing too, as with "mostrar
    // --help".
    const struct {
        QStringList argumentos;
        QByteArray uso;
    } casos[] = {
        {{"--help"}, "Uso: arcavo-cli ORDEN"},
        {{"crear", "--help"}, "Uso: arcavo-cli crear [--original]\n"},
        {{"reforzar", "--nueva-clave", "--help"}, "Uso: arcavo-cli reforzar [--nueva-clave]\n"},
        {{"cambiar-clave", "-h"}, "Uso: arcavo-cli cambiar-clave\n"},
        {{"listar", "-h"}, "Uso: arcavo-cli listar [--papelera]\n"},
        {{"mostrar", "--help"}, "Uso: arcavo-cli mostrar ID"},
        {{"agregar", "--titulo", "x", "--help"}, "Uso: arcavo-cli agregar --titulo T"},
        {{"editar", "--help"}, "Uso: arcavo-cli editar ID"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        // No input is given and no vault exists, so a command that did more than print its help
        // would fail.
        const SalidaDeCli salida = cli(caso.argumentos);
        EXPECT_EQ(salida.codigo, 0);
        EXPECT_TRUE(salida.salida.startsWith(caso.uso)) << salida.salida.toStdString();
        EXPECT_EQ(salida.error, "");
    }
    // Asking for help reads no secret and starts nothing.
    EXPECT_EQ(dir.nombres(), QStringList());
}

// The configuration names a vault file that is not there, which gives a failure with both a log
// line and a message for the user.
TEST_F(CliTest, LogReachesStandardErrorOnlyWhenAskedFor)
{
    escribirArchivo(dir.ruta(rutaConfiguracion), R"({"basesDeDatos":[{"ruta":"principal.arcbd"}]})");
    // The comparison is exact, so a single line of log would make it fail.
    EXPECT_EQ(cli({"listar"}, maestra + '\n').error, "[84579436] No se pudo descifrar\n");
    const SalidaDeCli conRegistro = cli({"listar"}, maestra + '\n', true);
    EXPECT_TRUE(conRegistro.error.contains("[84579436] No se pudo abrir el archivo"))
        << conRegistro.error.toStdString();
    // The log comes first and the user's message last, the same text as without the log.
    EXPECT_TRUE(conRegistro.error.endsWith("[84579436] No se pudo descifrar\n"));
}

TEST_F(CliTest, SecretsStayOutOfOutputAndLog)
{
    crearBoveda();
    // Plain ASCII and unlike other text in the test, so finding it in an output can only mean that
    // the password got out.
    const QByteArray claveDeEntrada = "clave-de-la-entrada-42";
    const SalidaDeCli agregada = cli({"agregar", "--titulo", "Secreta", "--clave"},
                                     maestra + '\n' + claveDeEntrada + '\n', true);
    ASSERT_EQ(agregada.codigo, 0);
    const QByteArray id = agregada.salida.trimmed();
    // The log is on here: it names the entry, never a password.
    EXPECT_TRUE(agregada.error.contains("Guardando entrada... " + id)) << agregada.error.toStdString();

    // Besides the successful commands there are two that fail: one takes the entry's password as
    // the master password, the other has an empty title. Error paths could quote their input as
    // well. All run with the log on.
    const SalidaDeCli todo[] = {
        agregada,
        cli({"mostrar", id}, maestra + '\n', true),
        cli({"listar"}, maestra + '\n', true),
        cli({"listar"}, claveDeEntrada + '\n', true),
        cli({"editar", id, "--titulo", ""}, maestra + '\n', true),
    };
    // Both passwords are looked for in both outputs of each run. "mostrar" may be in the list
    // because without --campo it prints the mask in place of the password.
    for (const SalidaDeCli& salida : todo) {
        for (const QByteArray& secreto : {maestra, claveDeEntrada}) {
            EXPECT_FALSE(salida.salida.contains(secreto)) << salida.salida.toStdString();
            EXPECT_FALSE(salida.error.contains(secreto)) << salida.error.toStdString();
        }
    }
}
