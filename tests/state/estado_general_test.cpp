/*
 * Drives EstadoGeneral against real files in a temporary working directory, from the first start
 * through creating, saving, deleting, searching and locking. The state takes its paths from the
 * current directory, so the directory and the files a test prepares must be in place before the
 * state is built; construction already reads or writes the configuration, tightens modes and
 * removes leftovers. After each operation the tests compare the returned message, the number of
 * cambio signals, the list in memory and often what a second state reads from disk. That second
 * state can open the vault without being handed a password because claveMaestra is global to the
 * process.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "state/estado_general.h"
#include "storage/bloqueo.h"
#include "storage/clave_maestra.h"
#include "storage/derivacion.h"
#include "storage/errores.h"
#include "storage/rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "proceso_hijo.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

class EstadoGeneralTest : public ::testing::Test {
protected:
    // New vaults are reinforced: the cheapest derivation keeps each test quick.
    void SetUp() override { fijarParametrosNuevos(ParametrosArgon2{19 * 1024, 1, 1}); }
    // The parameters are global to the process, so they are cleared here; otherwise the cheap
    // derivation would carry over into tests of other fixtures.
    void TearDown() override { fijarParametrosNuevos(std::nullopt); }

    QString datos(const QString& nombre) const { return dir.ruta(QStringLiteral("datos/") + nombre); }

    // As a member it exists before SetUp and the test body run, so a state built in a test already
    // finds itself in the empty directory.
    DirectorioTemporal dir;
};

// An entry through the state, filled with the given texts.
Entrada entradaNueva(EstadoGeneral& estado, const QString& titulo, const QString& clave = QString(),
                     const QString& notas = QString())
{
    // The entry is only filled here. The vault's list and file change when the caller hands it to
    // guardarEntrada, which lets a test place the failing disk around the save alone.
    Entrada entrada = estado.nuevaEntrada();
    entrada.titulo = titulo;
    entrada.clave = clave;
    entrada.notas = notas;
    return entrada;
}

} // namespace

TEST_F(EstadoGeneralTest, FirstStartInAnEmptyFolder)
{
    // No method is called on the state before the checks, so the configuration file found at the
    // end is the work of construction alone.
    EstadoGeneral estado;
    const QString trabajo = QDir::toNativeSeparators(QDir::currentPath());
    const QString s = separadorDeRuta;
    EXPECT_EQ(estado.rutaDeDirectorioActual(), trabajo);
    EXPECT_EQ(estado.rutaDeDirectorioDeIconos(), trabajo + s + "datos" + s + "icn");
    EXPECT_EQ(estado.rutaDeConfiguracion(), trabajo + s + "datos" + s + "arcavo.arccf");
    EXPECT_EQ(estado.rutaDeBaseDeDatosPrincipal(), trabajo + s + "datos" + s + "principal.arcbd");
    EXPECT_FALSE(estado.mensajeDeError());
    EXPECT_TRUE(estado.primerUso());
    EXPECT_FALSE(estado.baseDeDatosActual().inicializada());
    EXPECT_EQ(estado.baseDeDatosActual().ruta(), estado.rutaDeBaseDeDatosPrincipal());
    // Only the configuration exists: no vault, no icon folder.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")), QStringList{QStringLiteral("arcavo.arccf")});
}

TEST_F(EstadoGeneralTest, StartUpFactsFollowTheConfigurationFile)
{
    // First use depends on the configuration's list, not on the vault file: the second case names
    // a file that does not exist and still is no first use. The malformed case, cut off after the
    // colon, counts as first use but also reports an error.
    struct Caso {
        const char* nombre;
        QByteArray configuracion;
        bool primerUso;
        bool error;
    } casos[] = {
        {"empty list", R"({"basesDeDatos":[]})", true, false},
        {"one vault, whose file is missing", R"({"basesDeDatos":[{"ruta":"/otra/parte.arcbd"}]})", false, false},
        {"malformed", R"({"basesDeDatos":)", true, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(datos(QStringLiteral("arcavo.arccf")), caso.configuracion);
        EstadoGeneral estado;
        EXPECT_EQ(estado.primerUso(), caso.primerUso);
        EXPECT_EQ(estado.mensajeDeError().has_value(), caso.error);
        if (caso.error) {
            EXPECT_EQ(*estado.mensajeDeError(), QStringLiteral("[375230958] Error inesperado."));
        }
        // A start must leave the file byte for byte as it was, even when it can't be parsed;
        // rewriting it would lose the vaults it registers. Nor may any of the cases create a
        // vault.
        EXPECT_EQ(*leerArchivo(datos(QStringLiteral("arcavo.arccf"))), caso.configuracion);
        EXPECT_FALSE(QFile::exists(datos(QStringLiteral("principal.arcbd"))));
    }
}

TEST_F(EstadoGeneralTest, AConfigurationSyncedFromAnotherMachineOpensTheVaultBesideIt)
{
    // The other machine's folders are named otherwise: its path is not here.
    const QByteArray configuracion = R"({"basesDeDatos":[{"ruta":"/home/otra/Arcavo/datos/principal.arcbd"}]})";
    escribirArchivo(datos(QStringLiteral("arcavo.arccf")), configuracion);
    escribirBoveda(datos(QStringLiteral("principal.arcbd")), QStringLiteral("una clave larga"),
                   R"({"elementos":[)" + elementoDeEntrada("AAAAAA", "Banco") + "]}");

    EstadoGeneral estado;
    EXPECT_FALSE(estado.primerUso());
    // The registered path does not exist on this machine, so success here means that
    // principal.arcbd in the local data folder was opened in its place. The save below must go to
    // that same file.
    ASSERT_EQ(estado.desbloquear(QStringLiteral("una clave larga")), std::nullopt);
    ASSERT_EQ(estado.baseDeDatosActual().elementos().size(), 1u);
    EXPECT_EQ(estado.guardarEntrada(entradaNueva(estado, QStringLiteral("Correo"))), std::nullopt);
    EXPECT_TRUE(leerBoveda(datos(QStringLiteral("principal.arcbd")), QStringLiteral("una clave larga"))
                    .contains("\"titulo\":\"Correo\""));
    // Not rewritten, so two machines do not keep changing it.
    EXPECT_EQ(*leerArchivo(datos(QStringLiteral("arcavo.arccf"))), configuracion);
}

TEST_F(EstadoGeneralTest, CreatingTheFirstVault)
{
    EstadoGeneral estado;
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga")), std::nullopt);

    // Creation writes both the vault and the configuration, yet listeners hear of it once.
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_FALSE(estado.primerUso());
    EXPECT_TRUE(estado.baseDeDatosActual().inicializada());
    EXPECT_TRUE(estado.baseDeDatosActual().elementos().empty());
    EXPECT_TRUE(estado.reforzada());
    EXPECT_TRUE(leerArchivo(estado.rutaDeBaseDeDatosPrincipal())->startsWith("\x89\x41\x52\x43\x42\x44\x0D\x0A"));
    // The path is stored as a JSON string, so each backslash of a Windows path is doubled:
    // C:\datos is written as C:\\datos. Where paths have no backslashes the replacement changes
    // nothing.
    EXPECT_EQ(*leerArchivo(estado.rutaDeConfiguracion()),
              R"({"basesDeDatos":[{"ruta":")" + estado.rutaDeBaseDeDatosPrincipal().toUtf8().replace("\\", "\\\\")
                  + R"("}]})");

    // The next start finds the vault registered and asks for the password.
    EstadoGeneral siguiente;
    EXPECT_FALSE(siguiente.primerUso());
    EXPECT_FALSE(siguiente.mensajeDeError());
}

TEST_F(EstadoGeneralTest, TheOriginalFormatOnlyWhenAskedFor)
{
    EstadoGeneral estado;
    // The second argument decides the format, and leaving it out gives a reinforced vault, as the
    // test above shows. The deletion, restore and search tests below also pass false, since their
    // expected positions need an entry to leave the list at once.
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga"), /*reforzada=*/false), std::nullopt);
    EXPECT_FALSE(estado.reforzada());
    // The described empty vault: its 16 bytes of JSON, encrypted and padded.
    EXPECT_EQ(leerArchivo(estado.rutaDeBaseDeDatosPrincipal())->size(), 32);
    EXPECT_EQ(leerBoveda(estado.rutaDeBaseDeDatosPrincipal(), QStringLiteral("una clave larga")),
              QByteArray(R"({"elementos":[]})"));
}

// File modes and the umask are POSIX's; Windows has neither.
#ifdef Q_OS_UNIX
TEST_F(EstadoGeneralTest, StartTightensFilesMadeUnderALooseUmask)
{
    escribirArchivo(datos(QStringLiteral("arcavo.arccf")), R"({"basesDeDatos":[]})");
    escribirArchivo(datos(QStringLiteral("principal.arcbd")), "x");
    escribirArchivo(datos(QStringLiteral("icn/sitio.ico")), "x");
    for (const QString& nombre : {QStringLiteral("datos"), QStringLiteral("datos/icn")})
        QFile::setPermissions(dir.ruta(nombre),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                  | QFile::ExeOther | QFile::ReadGroup);
    // The folders above were set to 0745 and these files get 0644. The owner keeps full access to
    // the folders, so the files inside can still be reached to change their modes.
    for (const QString& nombre :
         {QStringLiteral("arcavo.arccf"), QStringLiteral("principal.arcbd"), QStringLiteral("icn/sitio.ico")})
        QFile::setPermissions(datos(nombre),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);

    // Capturing has to begin before the state is built, because the lines about restricted modes
    // are written during construction.
    RegistroCapturado registro;
    EstadoGeneral estado;
    // Qt reports the rights of the current user (ReadUser and the like) beside those of the owner.
    // The comparison is for equality, so both sets must be listed for 0700 here and 0600 below.
    const QFile::Permissions carpeta = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser;
    const QFile::Permissions archivo = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const struct {
        QString ruta;
        QFile::Permissions permisos;
    } casos[] = {{dir.ruta(QStringLiteral("datos")), carpeta},
                 {datos(QStringLiteral("icn")), carpeta},
                 {datos(QStringLiteral("arcavo.arccf")), archivo},
                 {datos(QStringLiteral("principal.arcbd")), archivo},
                 {datos(QStringLiteral("icn/sitio.ico")), archivo}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ruta.toStdString());
        EXPECT_EQ(QFile::permissions(caso.ruta), caso.permisos);
        EXPECT_TRUE(registro.anota(QStringLiteral("Permisos restringidos al propietario: ") + caso.ruta))
            << registro.todo().toStdString();
    }
}

namespace {

// What a folder holds, with the modes, to see that nothing was made or
// changed in it.
QStringList contenidoConPermisos(const QString& carpeta)
{
    // lstat describes a link itself, not its target. The mode is written in octal, so 0755 appears
    // as "755", and a path that can't be examined gives 0 from the zeroed structure. Modes are
    // taken just of the folder and its file "archivo"; anything else shows by name, hidden files
    // included, which is enough to reveal something newly made.
    QStringList lista;
    for (const QString& ruta : {carpeta, carpeta + QStringLiteral("/archivo")}) {
        struct stat datos {};
        ::lstat(QFile::encodeName(ruta).constData(), &datos);
        lista << QStringLiteral("%1 %2").arg(ruta).arg(datos.st_mode & 07777, 0, 8);
    }
    return lista + QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST_F(EstadoGeneralTest, ADataFolderPreparedBySomeoneElseIsRefusedUntouched)
{
    // Starts with the full stop that ends the sentence before it: the expected message is the
    // folder's path, then the reason from the table, then this.
    const QString remedio = QStringLiteral(
        ". Arcavo no guarda datos en ella. Bórrela o cámbiele el nombre y vuelva a abrir Arcavo.");
    const struct {
        const char* nombre;
        const char* carpeta;  // the one refused
        const char* vigilada; // the one that must stay as it was
        const char* motivo;
        bool ajena; // given to another account
    } casos[] = {
        {"datos a link to another folder", "datos", "otra", " es un enlace simbólico a otro lugar", false},
        {"datos/icn a link to another folder", "datos/icn", "otra", " es un enlace simbólico a otro lugar", false},
        {"datos of another account", "datos", "datos", " pertenece a otra cuenta de usuario", true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // GTEST_SKIP leaves the whole test, not just this round of the loop. The case that needs
        // root therefore has to stay last in the table, or the link cases would not run for
        // ordinary users.
        if (caso.ajena && ::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another account needs root";
        DirectorioTemporal trabajo; // a working directory of its own
        const QString vigilada = trabajo.ruta(QString::fromUtf8(caso.vigilada));
        escribirArchivo(vigilada + QStringLiteral("/archivo"), "de otro");
        ::chmod(QFile::encodeName(vigilada).constData(), 0755);
        ::chmod(QFile::encodeName(vigilada + QStringLiteral("/archivo")).constData(), 0644);
        if (caso.ajena) {
            ASSERT_EQ(::chown(QFile::encodeName(vigilada).constData(), 65534, 65534), 0);
        } else {
            // Makes the folder that will contain the link. For "datos" that is the working
            // directory itself; for "datos/icn" it is a real datos, so that only icn is the link.
            QDir().mkpath(QFileInfo(trabajo.ruta(QString::fromUtf8(caso.carpeta))).absolutePath());
            ASSERT_EQ(::symlink(QFile::encodeName(vigilada).constData(),
                                QFile::encodeName(trabajo.ruta(QString::fromUtf8(caso.carpeta))).constData()),
                      0);
        }
        // Taken after the modes, the owner and the link are set up, so any difference found later
        // was made by the state.
        const QStringList antes = contenidoConPermisos(vigilada);

        EstadoGeneral estado;
        const QString refusada = estado.rutaDeDirectorioActual() + QStringLiteral("/")
            + QString::fromUtf8(caso.carpeta);
        EXPECT_EQ(estado.mensajeDeError(),
                  QStringLiteral("La carpeta de datos ") + refusada + QString::fromUtf8(caso.motivo) + remedio);
        // The refusal lasts beyond start-up: unlocking fails too, with the general decryption
        // message. The contents are compared only after this attempt, so it is covered as well.
        EXPECT_EQ(estado.desbloquear(QStringLiteral("una clave larga")),
                  QStringLiteral("[84579436] No se pudo descifrar"));
        EXPECT_EQ(contenidoConPermisos(vigilada), antes);
    }
}

TEST_F(EstadoGeneralTest, AVaultFileThatIsALinkIsNotRead)
{
    const QString clave = QStringLiteral("una clave larga");
    const QString otra = dir.ruta(QStringLiteral("otra/principal.arcbd"));
    // A valid vault, opened with its right password further down, so the refusal can come from
    // nothing but the link.
    escribirBoveda(otra, clave, R"({"elementos":[)" + elementoDeEntrada("100", "Uno") + "]}");
    escribirArchivo(datos(QStringLiteral("arcavo.arccf")),
                    R"({"basesDeDatos":[{"ruta":")" + datos(QStringLiteral("principal.arcbd")).toUtf8() + R"("}]})");
    ASSERT_EQ(::symlink(QFile::encodeName(otra).constData(),
                        QFile::encodeName(datos(QStringLiteral("principal.arcbd"))).constData()),
              0);

    EstadoGeneral estado;
    // A linked folder is reported at start, but a linked vault file is not: it shows only when
    // unlocking is tried.
    ASSERT_FALSE(estado.mensajeDeError());
    EXPECT_EQ(estado.desbloquear(clave), QStringLiteral("[84579436] No se pudo descifrar"));
    EXPECT_FALSE(estado.baseDeDatosActual().inicializada());

    // The same bytes as a file of its own open: only the link was refused.
    ASSERT_TRUE(QFile::remove(datos(QStringLiteral("principal.arcbd"))));
    // The same state object tries again without a restart, so a failed unlock must not be
    // remembered: the file is looked at afresh on each attempt.
    ASSERT_TRUE(QFile::copy(otra, datos(QStringLiteral("principal.arcbd"))));
    EXPECT_EQ(estado.desbloquear(clave), std::nullopt);
    EXPECT_EQ(estado.baseDeDatosActual().elementos().size(), 1u);
}
#endif

TEST_F(EstadoGeneralTest, FailedCreationKeepsFirstUseAndAnnouncesNothing)
{
    EstadoGeneral estado;
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);
    {
        // Writes fail only while this object lives. The inner scope ends that before the checks,
        // as in the other tests with a failing disk.
        EscriturasQueFallan disco(4);
        EXPECT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga")),
                  QStringLiteral("[579203561] Ocurrió un error inesperado."));
    }
    EXPECT_TRUE(estado.primerUso());
    EXPECT_EQ(cambios.count(), 0);
    // The list must still be empty. Had the vault been registered before its file was complete,
    // the next start would ask for the password of a vault that was never made.
    EXPECT_EQ(*leerArchivo(estado.rutaDeConfiguracion()), QByteArray(R"({"basesDeDatos":[]})"));
    // On POSIX the lock file stays: removing it could let a third writer in.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList{QStringLiteral("arcavo.arccf")} + bloqueoSoltado(QStringLiteral("principal.arcbd")));
}

TEST_F(EstadoGeneralTest, SavingEntriesAnnouncesOnlySuccess)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga")), std::nullopt);
    // Built after the vault is created, so the signal of the creation is not counted.
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);

    EXPECT_EQ(estado.guardarEntrada(entradaNueva(estado, QStringLiteral("correo"))), std::nullopt);
    EXPECT_EQ(cambios.count(), 1);
    ASSERT_EQ(estado.baseDeDatosActual().elementos().size(), 1u);
    EXPECT_EQ(estado.baseDeDatosActual().elementos()[0].entrada->rutaDeDirectorioDeIconos(),
              estado.rutaDeDirectorioDeIconos());

    RegistroCapturado registro;
    {
        EscriturasQueFallan disco(1);
        EXPECT_EQ(estado.guardarEntrada(entradaNueva(estado, QStringLiteral("banco"))),
                  QStringLiteral("[5732045872] Ocurrió un error"));
    }
    // The failed save added no signal and no entry: the count stays at 1 and the list holds just
    // "correo". Memory and disk must not drift apart, which the comparison with a new run at the
    // end confirms.
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(estado.baseDeDatosActual().elementos().size(), 1u);
    // The caller gets a short message with a code. The log repeats the code and adds the cause, so
    // the two can be matched.
    EXPECT_TRUE(registro.anota(QStringLiteral("[5732045872] Error guardando entrada: ")));

    // What is on disk opens in a new run with all that was saved.
    claveMaestra = QStringLiteral("una clave larga");
    EstadoGeneral siguiente;
    siguiente.baseDeDatosActual().inicializar(siguiente.rutaDeDirectorioDeIconos());
    EXPECT_EQ(siguiente.baseDeDatosActual().toJson(), estado.baseDeDatosActual().toJson());
}

TEST_F(EstadoGeneralTest, LogNeverHoldsPasswordsOrNotes)
{
    const QString maestra = QStringLiteral("Maestra-Secreta-123");
    const QString claveDeEntrada = QStringLiteral("ClaveDeEntrada-456");
    const QString notas = QStringLiteral("NotaPrivada-789");
    // Lives through all the blocks below, so it gathers the lines of each state in turn, and of
    // its construction too.
    RegistroCapturado registro;
    {
        EstadoGeneral estado;
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(maestra), std::nullopt);
        ASSERT_EQ(estado.guardarEntrada(entradaNueva(estado, QStringLiteral("t"), claveDeEntrada, notas)),
                  std::nullopt);
    }
    {
        EstadoGeneral estado;
        claveMaestra = QStringLiteral("equivocada");
        // A wrong password makes inicializar throw, but the same object opens normally once
        // claveMaestra is corrected. Both the failure and the success are in the captured log.
        EXPECT_THROW(estado.baseDeDatosActual().inicializar(estado.rutaDeDirectorioDeIconos()), Error);
        claveMaestra = maestra;
        estado.baseDeDatosActual().inicializar(estado.rutaDeDirectorioDeIconos());
        // The copy keeps its identifier, so guardarEntrada takes it as a change to the stored
        // entry. The save then fails on the disk with the new password in hand, a moment when an
        // error message could easily quote it.
        Entrada editada = estado.baseDeDatosActual().elementos()[0].entrada->copia();
        editada.clave = claveDeEntrada + QStringLiteral("-nueva");
        EscriturasQueFallan disco(3);
        EXPECT_TRUE(estado.guardarEntrada(editada));
    }
    // Damaged vault content is not echoed either.
    escribirBoveda(datos(QStringLiteral("principal.arcbd")), maestra,
                   R"({"elementos":[{"tipo":"entrada","entrada":{"identificador":"A","clave":")"
                       + claveDeEntrada.toUtf8() + R"("}}]})");
    {
        EstadoGeneral estado;
        // The password is still the right one, so decryption succeeds and the throw comes from the
        // content, where the entry's password is in plain reach of the error text.
        EXPECT_THROW(estado.baseDeDatosActual().inicializar(estado.rutaDeDirectorioDeIconos()), Error);
    }

    // Without this, a log that captured nothing would pass the loop below.
    EXPECT_TRUE(registro.anota(QString())); // some line was written
    // The edited password needs no entry of its own: "ClaveDeEntrada-456-nueva" contains
    // "ClaveDeEntrada-456", so finding either one fails the check.
    for (const QString& secreto : {maestra, claveDeEntrada, notas})
        EXPECT_FALSE(registro.todo().contains(secreto)) << registro.todo().toStdString();
}

namespace {

QStringList titulos(const EstadoGeneral& estado)
{
    QStringList resultado;
    for (const Elemento& elemento : estado.baseDeDatosActual().elementos())
        resultado << elemento.titulo();
    return resultado;
}

// The titles stored on disk, read in a new run.
QStringList titulosEnDisco()
{
    // Works only while the vault is unlocked elsewhere in the process: no password is given, and
    // inicializar uses the claveMaestra that the test's own state has set. Being a separate
    // object, it sees what was saved and nothing held only in memory.
    EstadoGeneral siguiente;
    siguiente.baseDeDatosActual().inicializar(siguiente.rutaDeDirectorioDeIconos());
    return titulos(siguiente);
}

} // namespace

// The original format has no trash: a deletion removes the entry at once.
TEST_F(EstadoGeneralTest, DeletingAndRestoringAnEntrySavesEachStep)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga"), false), std::nullopt);
    for (const char* titulo : {"uno", "dos", "tres"})
        ASSERT_EQ(estado.guardarEntrada(entradaNueva(estado, QString::fromUtf8(titulo), QStringLiteral("c"))),
                  std::nullopt);
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);
    // A copy, because the element itself leaves the list with the deletion. The copy and the old
    // position, 1, are all that restoring needs.
    const Entrada quitada = estado.baseDeDatosActual().elementos()[1].entrada->copia();

    EXPECT_EQ(estado.eliminarEntrada(quitada.identificador), std::nullopt);
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(titulos(estado), (QStringList{"uno", "tres"}));
    EXPECT_EQ(titulosEnDisco(), (QStringList{"uno", "tres"}));

    // Position 1 in the list uno, tres is the place between them, so the old order comes back.
    EXPECT_EQ(estado.restaurarEntrada(quitada, 1), std::nullopt);
    EXPECT_EQ(cambios.count(), 2);
    EXPECT_EQ(titulos(estado), (QStringList{"uno", "dos", "tres"}));
    EXPECT_EQ(titulosEnDisco(), (QStringList{"uno", "dos", "tres"}));
    EXPECT_EQ(estado.baseDeDatosActual().elementos()[1].entrada->clave, QStringLiteral("c"));

    // A second undo, or a removal of an identifier no entry has, changes nothing.
    EXPECT_EQ(estado.restaurarEntrada(quitada, 1), std::nullopt);
    EXPECT_EQ(estado.eliminarEntrada(QStringLiteral("nadie")), std::nullopt);
    EXPECT_EQ(cambios.count(), 2);
    EXPECT_EQ(titulos(estado), (QStringList{"uno", "dos", "tres"}));

    // A position past the end, after other removals, puts the entry last.
    ASSERT_EQ(estado.eliminarEntrada(quitada.identificador), std::nullopt);
    ASSERT_EQ(estado.eliminarEntrada(estado.baseDeDatosActual().elementos()[0].entrada->identificador), std::nullopt);
    // Only "tres" is left, so position 1 equals the size of the list and the entry goes after it,
    // giving tres, dos.
    EXPECT_EQ(estado.restaurarEntrada(quitada, 1), std::nullopt);
    EXPECT_EQ(titulos(estado), (QStringList{"tres", "dos"}));
}

TEST_F(EstadoGeneralTest, FailedDeleteOrRestoreKeepsTheVault)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga"), false), std::nullopt);
    for (const char* titulo : {"uno", "dos"})
        ASSERT_EQ(estado.guardarEntrada(entradaNueva(estado, QString::fromUtf8(titulo))), std::nullopt);
    const Entrada primera = estado.baseDeDatosActual().elementos()[0].entrada->copia();
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);
    RegistroCapturado registro;
    {
        EscriturasQueFallan disco(1);
        EXPECT_EQ(estado.eliminarEntrada(primera.identificador), QStringLiteral("[5732045872] Ocurrió un error"));
    }
    // The entry must still be listed after the failed deletion, since it is still on disk. The
    // deletion is then repeated on the same state and works, so the failure leaves nothing
    // blocked.
    EXPECT_EQ(titulos(estado), (QStringList{"uno", "dos"}));
    EXPECT_TRUE(registro.anota(QStringLiteral("[5732045872] Error eliminando entrada: ")));

    ASSERT_EQ(estado.eliminarEntrada(primera.identificador), std::nullopt);
    {
        EscriturasQueFallan disco(1);
        EXPECT_EQ(estado.restaurarEntrada(primera, 0), QStringLiteral("[5732045872] Ocurrió un error"));
    }
    EXPECT_EQ(titulos(estado), QStringList{"dos"});
    // Of the three attempts since the spy was made, just the successful deletion in the middle was
    // announced.
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_TRUE(registro.anota(QStringLiteral("[5732045872] Error restaurando entrada: ")));
}

TEST_F(EstadoGeneralTest, LockingDropsTheVaultAndTheMasterPassword)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga")), std::nullopt);
    ASSERT_EQ(estado.guardarEntrada(entradaNueva(estado, QStringLiteral("uno"), QStringLiteral("secreta"))),
              std::nullopt);
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);

    estado.bloquear();
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_FALSE(estado.baseDeDatosActual().inicializada());
    EXPECT_TRUE(estado.baseDeDatosActual().elementos().empty());
    // The password is a global, outside the state, so dropping the vault alone would leave it in
    // memory. The test has to set it again below before inicializar can open the vault.
    EXPECT_TRUE(claveMaestra.isEmpty());

    // Locking a locked vault announces nothing; the vault opens again as before.
    estado.bloquear();
    EXPECT_EQ(cambios.count(), 1);
    claveMaestra = QStringLiteral("una clave larga");
    estado.baseDeDatosActual().inicializar(estado.rutaDeDirectorioDeIconos());
    EXPECT_EQ(titulos(estado), QStringList{"uno"});
}

namespace {

// Searches after each kind of change, and after a lock that may come while
// the index of the last change is being built.
void comprobarQueLaBusquedaSigueLosCambios(EstadoGeneral& estado)
{
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga"), false), std::nullopt);
    for (const char* titulo : {"Uno", "Dos", "Tres"})
        ASSERT_EQ(estado.guardarEntrada(entradaNueva(estado, QString::fromUtf8(titulo))), std::nullopt);
    // The results are positions in elementos(), not identifiers, so they are right only if the
    // index matches the list as it stands now.
    const auto buscar = [&](const char* consulta) { return estado.buscar(QString::fromUtf8(consulta)); };
    EXPECT_EQ(buscar("dos"), std::vector<int>{1});

    Entrada editada = estado.baseDeDatosActual().elementos()[1].entrada->copia();
    // The new title differs from the query "arbol" in its accent and its capital, and must be
    // found all the same. The old title must stop matching.
    editada.titulo = QStringLiteral("Árbol");
    ASSERT_EQ(estado.guardarEntrada(editada), std::nullopt);
    EXPECT_EQ(buscar("arbol"), std::vector<int>{1});
    EXPECT_EQ(buscar("dos"), std::vector<int>{});

    ASSERT_EQ(estado.eliminarEntrada(editada.identificador), std::nullopt);
    EXPECT_EQ(buscar("arbol"), std::vector<int>{});
    // Nothing about this entry changed, but the deletion before it moved it from position 2 to 1,
    // and the restore moves it back. An index that only followed edited entries would return the
    // old position.
    EXPECT_EQ(buscar("tres"), std::vector<int>{1});
    ASSERT_EQ(estado.restaurarEntrada(editada, 1), std::nullopt);
    EXPECT_EQ(buscar("arbol"), std::vector<int>{1});
    EXPECT_EQ(buscar("tres"), std::vector<int>{2});
    // An empty query matches the whole list, in order.
    EXPECT_EQ(buscar(""), (std::vector<int>{0, 1, 2}));

    // The search finds nothing in a locked vault, and everything again once
    // unlocked.
    ASSERT_EQ(estado.guardarEntrada(entradaNueva(estado, QStringLiteral("Cuatro"))), std::nullopt);
    // No search comes between the save and the lock, so with a worker the index may still be under
    // construction here. Its result must not answer for the locked vault, nor stand in for the
    // index needed after unlocking.
    estado.bloquear();
    EXPECT_EQ(buscar("tres"), std::vector<int>{});
    ASSERT_EQ(estado.desbloquear(QStringLiteral("una clave larga")), std::nullopt);
    // Cuatro was saved just before the lock and never searched for until now, so finding it at
    // position 3 shows that the index was built from the reopened vault.
    EXPECT_EQ(buscar("cuatro"), std::vector<int>{3});
    EXPECT_EQ(buscar("uno"), std::vector<int>{0});
}

} // namespace

TEST_F(EstadoGeneralTest, SearchIndexedOnAWorkerFollowsEveryChangeAndALockMidBuild)
{
    EstadoGeneral estado;
    // Asked for before the vault exists, so that every change in the shared checks is indexed this
    // way. The test below leaves this call out and expects identical results.
    estado.indexarEnSegundoPlano();
    comprobarQueLaBusquedaSigueLosCambios(estado);
}

TEST_F(EstadoGeneralTest, SearchIndexedAtTheFirstQueryFollowsEveryChange)
{
    EstadoGeneral estado;
    comprobarQueLaBusquedaSigueLosCambios(estado);
}

#ifdef Q_OS_UNIX
TEST_F(EstadoGeneralTest, StartRemovesWhatAKilledSaveLeftUnlessTheVaultIsLocked)
{
    // What a process killed between naming its new vault and the rename
    // leaves: a whole vault file under a temporary name.
    const QString restoDeBoveda = datos(QStringLiteral("principal.arcbd.arcavo-temporal-k3x9"));
    const QString restoDeConfiguracion = datos(QStringLiteral("arcavo.arccf.arcavo-temporal-a1"));
    // Shares the vault's name but lacks the ".arcavo-temporal-" part that marks our own files, so
    // it has to survive, like the .bak file beside the export.
    const QString ajeno = datos(QStringLiteral("principal.arcbd.copia"));
    // And of an export, beside its destination, which the data folder notes.
    const QString exportada = dir.ruta(QStringLiteral("exportaciones/cuentas.csv"));
    const QString restoDeExportacion = exportada + QStringLiteral(".arcavo-temporal-q7");
    const QString exportacionAjena = exportada + QStringLiteral(".bak");
    // The export lies outside the data folder, so the start can find its remains only through the
    // path noted in this file.
    escribirArchivo(datos(QStringLiteral("exportacion-en-curso")), exportada.toUtf8());
    for (const QString& ruta : {restoDeBoveda, restoDeConfiguracion, ajeno, restoDeExportacion, exportacionAjena})
        escribirArchivo(ruta, "secreto");
    {
        // Another program holds the vault and may be saving right now.
        const QString listo = dir.ruta(QStringLiteral("listo"));
        // A separate process, so that the lock belongs to another program as it would in use, and
        // so that it can be killed while holding it.
        const pid_t otro = iniciarProcesoHijo([&] {
            // The lock is taken before the mark is written, so once the mark exists the lock is
            // surely held. The wait below lasts at most about 10 seconds (1000 times 10 ms), well
            // within the 30 the child sleeps.
            Bloqueo bloqueo(datos(QStringLiteral("principal.arcbd")));
            escribirArchivo(listo, "1");
            ::sleep(30);
        });
        for (int i = 0; i < 1000 && !QFile::exists(listo); ++i)
            ::usleep(10000);
        ASSERT_TRUE(QFile::exists(listo));
        // While the lock is held, the temporary file might be a save in progress, and deleting it
        // would ruin that save. The remains of the export are left for a later start as well.
        EstadoGeneral estado;
        EXPECT_TRUE(QFile::exists(restoDeBoveda));
        EXPECT_TRUE(QFile::exists(restoDeExportacion));
        ::kill(otro, SIGKILL);
        // Waits until the killed process is gone, and its lock with it, before the next state
        // starts; otherwise that start could still find the vault locked and remove nothing.
        esperarProcesoHijo(otro);
    }
    EstadoGeneral estado;
    EXPECT_FALSE(QFile::exists(restoDeBoveda));
    EXPECT_FALSE(QFile::exists(restoDeConfiguracion));
    EXPECT_FALSE(QFile::exists(restoDeExportacion));
    // The note goes together with the file it led to, so later starts have nothing more to look
    // for there.
    EXPECT_FALSE(QFile::exists(datos(QStringLiteral("exportacion-en-curso"))));
    EXPECT_TRUE(QFile::exists(ajeno)) << "only names of our temporary files are removed";
    EXPECT_TRUE(QFile::exists(exportacionAjena));
}
#endif
