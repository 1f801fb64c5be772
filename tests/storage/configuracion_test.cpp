/*
 * Exercises Configuracion, the JSON list of vault paths, against real files in a temporary folder.
 * Constructing one reads the file or creates it, and a failure there ends up in mensajeDeError
 * instead of an exception. crearBaseDeDatosPrincipal and crearArchivo do throw Error. Creating a
 * vault first moves an existing one aside, then writes the new vault, then the configuration that
 * lists it, and the failure tests check that a stop part way is rolled back on disk and in memory.
 * The path of the moved vault is returned, and deshacerCreacion needs it to take a creation back.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "storage/archivos.h"
#include "storage/clave_maestra.h"
#include "storage/configuracion.h"
#include "storage/errores.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Googletest builds a new fixture for each TEST_F, so tests share no files through it. The rounds
// of a loop inside one test do share the folder, which is why they write their starting files
// again.
class ConfiguracionTest : public ::testing::Test {
protected:
    QString rutaConfig() const { return dir.ruta(QStringLiteral("datos/arcavo.arccf")); }
    // The vault sits beside the configuration, so one listing of datos shows both of them and
    // whatever an operation leaves behind.
    QString rutaBoveda() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    // Keeps order and duplicates, so comparing the result with an expected list checks both.
    QStringList rutas(const Configuracion& configuracion)
    {
        QStringList lista;
        for (const auto& base : configuracion.basesDeDatos)
            lista.append(base.ruta);
        return lista;
    }

    DirectorioTemporal dir;
};

} // namespace

TEST_F(ConfiguracionTest, MissingFileAndFolderAreCreated)
{
    Configuracion configuracion(rutaConfig());
    // An optional: no value means the start succeeded, and the failure tests compare the same
    // member with the text for the user.
    EXPECT_FALSE(configuracion.mensajeDeError);
    EXPECT_TRUE(configuracion.archivoCreado);
    EXPECT_TRUE(configuracion.basesDeDatos.isEmpty());
    EXPECT_EQ(*leerArchivo(rutaConfig()), QByteArray(R"({"basesDeDatos":[]})"));
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")), QStringList{QStringLiteral("arcavo.arccf")});
}

TEST_F(ConfiguracionTest, ReadsValidFiles)
{
    struct Caso {
        const char* nombre;
        // Kept as bytes and not as text, so that the file can be compared exactly after the load.
        QByteArray contenido;
        QStringList rutas;
    } casos[] = {
        {"empty list", R"({"basesDeDatos":[]})", {}},
        {"two vaults, duplicates kept, other members ignored",
         R"({"x":1,"basesDeDatos":[{"ruta":"C:\\D\\p.arcbd","otro":true},{"ruta":"/ñ/p"},{"ruta":"/ñ/p"}]})",
         {QStringLiteral("C:\\D\\p.arcbd"), QStringLiteral("/ñ/p"), QStringLiteral("/ñ/p")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(rutaConfig(), caso.contenido);
        Configuracion configuracion(rutaConfig());
        EXPECT_FALSE(configuracion.mensajeDeError);
        EXPECT_FALSE(configuracion.archivoCreado);
        // In the raw literal the doubled backslash is a JSON escape, while in the expected
        // QStringLiteral it is a C++ escape. Both sides therefore mean C:\D\p.arcbd with single
        // backslashes.
        EXPECT_EQ(rutas(configuracion), caso.rutas);
        // Loading must not write the file back: a rewrite from the list alone would lose members
        // such as "x" and "otro".
        EXPECT_EQ(*leerArchivo(rutaConfig()), caso.contenido);
    }
}

TEST_F(ConfiguracionTest, UnreadableFilesEndInTheStartUpErrorAndStayUnchanged)
{
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        // Entries are added one by one, so a bad entry does not discard those before it: "/a"
        // followed by 5 leaves "/a" in the list.
        QStringList leidas;   // what stays in the list
        // nullptr means that no further line is checked for that case.
        const char* etiqueta; // the tagged line logged besides 75230572 and 375230958
    } casos[] = {
        {"empty file", "", {}, nullptr},
        {"not JSON", "{basesDeDatos", {}, nullptr},
        {"not UTF-8", "{\"basesDeDatos\":[{\"ruta\":\"\xFF\"}]}", {}, nullptr},
        {"top level an empty object", "{}", {}, nullptr},
        {"top level an array", "[]", {}, nullptr},
        {"list null", R"({"basesDeDatos":null})", {}, nullptr},
        {"list an object", R"({"basesDeDatos":{}})", {}, nullptr},
        {"path a number, after a good one",
         R"({"basesDeDatos":[{"ruta":"/a"},{"ruta":5}]})",
         {QStringLiteral("/a")},
         "[8762305236] tipo de dato inesperado: int"},
        {"path missing", R"({"basesDeDatos":[{}]})", {}, "[8762305236] tipo de dato inesperado: Null"},
        {"path empty, after a good one",
         R"({"basesDeDatos":[{"ruta":"/a"},{"ruta":""}]})",
         {QStringLiteral("/a")},
         "[8762305235]"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(rutaConfig(), caso.contenido);
        // Has to exist before the Configuracion, because reading and logging happen in its
        // constructor.
        RegistroCapturado registro;
        Configuracion configuracion(rutaConfig());
        // The user sees the same general text whatever the cause; the cause is looked for in the
        // log below.
        EXPECT_EQ(configuracion.mensajeDeError, QStringLiteral("[375230958] Error inesperado."));
        EXPECT_FALSE(configuracion.archivoCreado);
        EXPECT_EQ(rutas(configuracion), caso.leidas);
        // A damaged file must not be replaced by an empty list, since that would drop the paths it
        // still holds.
        EXPECT_EQ(*leerArchivo(rutaConfig()), caso.contenido);
        EXPECT_TRUE(registro.anota(QStringLiteral("[75230572] Error leyendo o creando archivo de configuración: ")));
        EXPECT_TRUE(registro.anota(QStringLiteral("[375230958] "))) << registro.todo().toStdString();
        if (caso.etiqueta) {
            EXPECT_TRUE(registro.anota(QString::fromUtf8(caso.etiqueta))) << registro.todo().toStdString();
        }
    }
}

TEST_F(ConfiguracionTest, FolderInThePlaceOfTheFileIsAReadFailure)
{
    // mkpath makes a folder named arcavo.arccf. The path then exists but cannot be read as a file,
    // which must not be mistaken for a missing file and lead to a creation.
    QDir().mkpath(rutaConfig());
    Configuracion configuracion(rutaConfig());
    EXPECT_EQ(configuracion.mensajeDeError, QStringLiteral("[375230958] Error inesperado."));
    EXPECT_FALSE(configuracion.archivoCreado);
}

TEST_F(ConfiguracionTest, FailedCreationLeavesNoFileBehind)
{
    RegistroCapturado registro;
    {
        // The empty configuration {"basesDeDatos":[]} is 19 bytes long, so a limit of 5 stops its
        // writing in the middle. The inner block ends the fault before the second start below.
        EscriturasQueFallan disco(5);
        Configuracion configuracion(rutaConfig());
        EXPECT_EQ(configuracion.mensajeDeError, QStringLiteral("[375230958] Error inesperado."));
        EXPECT_FALSE(configuracion.archivoCreado);
    }
    // A partial file left here would make the next start fail as unreadable, where a missing one
    // is simply created.
    EXPECT_TRUE(dir.nombres(QStringLiteral("datos")).isEmpty());
    // The two log codes tell the cases apart: a failed read logs both, a failed creation only the
    // second.
    EXPECT_FALSE(registro.contiene(QStringLiteral("[75230572]")));
    EXPECT_TRUE(registro.anota(QStringLiteral("[375230958] ")));

    // The next start creates it normally.
    Configuracion siguiente(rutaConfig());
    EXPECT_TRUE(siguiente.archivoCreado);
}

TEST_F(ConfiguracionTest, CreationIsExclusive)
{
    escribirArchivo(rutaConfig(), "previo");
    Configuracion configuracion(rutaConfig()); // fails to read, so it is not created
    // Called directly because the constructor has already taken the read path. With a file in
    // place the call must throw and neither replace nor empty it.
    EXPECT_THROW(configuracion.crearArchivo(rutaConfig()), Error);
    EXPECT_FALSE(configuracion.archivoCreado);
    EXPECT_EQ(*leerArchivo(rutaConfig()), QByteArray("previo"));
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")), QStringList{QStringLiteral("arcavo.arccf")});
}

TEST_F(ConfiguracionTest, FirstVaultIsWrittenAndRegistered)
{
    Configuracion configuracion(rutaConfig());
    configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(), QStringLiteral("mi clave"));
    // Creating the vault also stores its key in claveMaestra, which belongs to neither the object
    // nor the fixture, so the value outlives this test.
    EXPECT_EQ(claveMaestra, QStringLiteral("mi clave"));
    EXPECT_EQ(leerBoveda(rutaBoveda(), QStringLiteral("mi clave")), QByteArray(R"({"elementos":[]})"));
    EXPECT_EQ(rutas(configuracion), QStringList{rutaBoveda()});
    // The path is inserted as it is, which holds as long as the temporary folder's name has
    // nothing that JSON must escape. PathsAreWrittenEscaped covers the other paths.
    EXPECT_EQ(*leerArchivo(rutaConfig()), R"({"basesDeDatos":[{"ruta":")" + rutaBoveda().toUtf8() + R"("}]})");
}

TEST_F(ConfiguracionTest, PathsAreWrittenEscaped)
{
    Configuracion configuracion(rutaConfig());
    // The list is filled by hand and turned into text with toJson, so neither of these paths has
    // to exist on the machine.
    configuracion.basesDeDatos.append({QStringLiteral("C:\\Datos\\datos\\principal.arcbd")});
    configuracion.basesDeDatos.append({QStringLiteral("/año/\"x\"")});
    // Backslashes and quotes gain a backslash, while ñ and the slash stay as they are: /año/"x" is
    // written as /año/\"x\".
    EXPECT_EQ(configuracion.toJson(),
              QByteArray(R"({"basesDeDatos":[{"ruta":"C:\\Datos\\datos\\principal.arcbd"},{"ruta":"/año/\"x\""}]})"));
}

TEST_F(ConfiguracionTest, ExistingVaultFileIsSetAsideNotOverwritten)
{
    // The old vault has its own key and one entry, so it cannot be confused with the empty vault
    // created under "nueva". The configuration does not list it, so only the file on disk can
    // reveal it.
    escribirBoveda(rutaBoveda(), QStringLiteral("vieja"), R"({"elementos":[)" + elementoDeEntrada("A", "a") + "]}");
    const QByteArray vieja = *leerArchivo(rutaBoveda());
    escribirArchivo(rutaConfig(), R"({"basesDeDatos":[]})");

    RegistroCapturado registro;
    Configuracion configuracion(rutaConfig());
    const std::optional<QString> devuelto = configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(),
                                                                                    QStringLiteral("nueva"));

    EXPECT_EQ(leerBoveda(rutaBoveda(), QStringLiteral("nueva")), QByteArray(R"({"elementos":[]})"));
    const QStringList nombres = dir.nombres(QStringLiteral("datos"));
    // The three are the configuration, the new vault and the one set aside. bloqueoSoltado adds
    // the lock files expected to remain after the lock is released, so the count follows that
    // helper and is not fixed here.
    ASSERT_EQ(nombres.size(), 3 + bloqueoSoltado(QStringLiteral("principal.arcbd")).size())
        << nombres.join(' ').toStdString();
    for (const QString& bloqueo : bloqueoSoltado(QStringLiteral("principal.arcbd")))
        EXPECT_TRUE(nombres.contains(bloqueo));
    // value(0) gives an empty string when nothing matches, so the pattern check below fails with a
    // message instead of reading past the end of the list.
    const QString apartado = nombres.filter(QStringLiteral("principal.arcbd.anterior-")).value(0);
    // The final $ also rules out a numbered suffix such as -2, which is for a name already taken.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^principal\\.arcbd\\.anterior-\\d{8}-\\d{6}$")).match(apartado).hasMatch())
        << apartado.toStdString();
    // Equal bytes show that the old vault was moved as it stood and can still be opened with its
    // old key.
    EXPECT_EQ(*leerArchivo(dir.ruta(QStringLiteral("datos/") + apartado)), vieja);
    // The full path is returned, not the bare name, because deshacerCreacion must find the file
    // again.
    EXPECT_EQ(devuelto, dir.ruta(QStringLiteral("datos/") + apartado));
    EXPECT_TRUE(registro.anota(apartado)) << registro.todo().toStdString();
}

TEST_F(ConfiguracionTest, CreationTakenBackLeavesTheFolderAsItWas)
{
    escribirBoveda(rutaBoveda(), QStringLiteral("vieja"), R"({"elementos":[)" + elementoDeEntrada("A", "a") + "]}");
    const QByteArray vieja = *leerArchivo(rutaBoveda());
    const QByteArray sinBovedas = R"({"basesDeDatos":[]})";
    escribirArchivo(rutaConfig(), sinBovedas);

    Configuracion configuracion(rutaConfig());
    const std::optional<QString> apartado = configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(),
                                                                                    QStringLiteral("nueva"));
    // Stops the test here, since taking back a creation that set nothing aside would not exercise
    // the return of the old vault.
    ASSERT_TRUE(apartado);
    configuracion.deshacerCreacion(rutaConfig(), rutaBoveda(), apartado);

    EXPECT_EQ(rutas(configuracion), QStringList());
    EXPECT_EQ(*leerArchivo(rutaConfig()), sinBovedas);
    EXPECT_EQ(*leerArchivo(rutaBoveda()), vieja);
    // No .anterior- name may remain: the old vault is moved back, not copied.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList({QStringLiteral("arcavo.arccf"), QStringLiteral("principal.arcbd")})
                  + bloqueoSoltado(QStringLiteral("principal.arcbd")));
}

TEST_F(ConfiguracionTest, CreationTakenBackKeepsAVaultAnotherProgramWroteSince)
{
    escribirBoveda(rutaBoveda(), QStringLiteral("vieja"), R"({"elementos":[]})");
    escribirArchivo(rutaConfig(), R"({"basesDeDatos":[]})");
    Configuracion configuracion(rutaConfig());
    const std::optional<QString> apartado = configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(),
                                                                                    QStringLiteral("nueva"));
    ASSERT_TRUE(apartado);
    // Read before the other vault arrives, as the reference for showing that the undo leaves the
    // set-aside copy alone.
    const QByteArray apartadaAntes = *leerArchivo(*apartado);
    // Another program (here: one that keeps no lock, as a sync service)
    // puts its own vault at the path before the creation is taken back.
    escribirBoveda(rutaBoveda(), QStringLiteral("otra"), R"({"elementos":[)" + elementoDeEntrada("B", "b") + "]}");
    const QByteArray otra = *leerArchivo(rutaBoveda());

    // The undo may remove only the vault that the creation wrote. Deleting or replacing whatever
    // is at the path would destroy the other program's data.
    configuracion.deshacerCreacion(rutaConfig(), rutaBoveda(), apartado);
    // The registration is withdrawn even though the file stays.
    EXPECT_EQ(rutas(configuracion), QStringList());
    EXPECT_EQ(*leerArchivo(rutaBoveda()), otra);
    // With its old place occupied, the earlier vault keeps its set-aside name. The result is
    // compared without dereferencing it, so a missing file shows up as a failed comparison.
    EXPECT_EQ(leerArchivo(*apartado), apartadaAntes);
}

TEST_F(ConfiguracionTest, SettingAsideNeverOverwritesAnEarlierCopy)
{
    escribirArchivo(rutaBoveda(), "uno");
    // One fixed moment for both calls forces the same name twice, which the real clock would do
    // only within one second.
    const QDateTime momento(QDate(2026, 12, 17), QTime(9, 30, 0));
    const QString primero = archivos::apartar(rutaBoveda(), momento);
    // apartar moved the first file away, so this creates a new one at the same path.
    escribirArchivo(rutaBoveda(), "dos");
    const QString segundo = archivos::apartar(rutaBoveda(), momento);
    EXPECT_EQ(primero, rutaBoveda() + QStringLiteral(".anterior-20261217-093000"));
    // The first copy keeps the plain name and the second gets -2, so a clash changes the new name
    // and never the existing file.
    EXPECT_EQ(segundo, primero + QStringLiteral("-2"));
    EXPECT_EQ(*leerArchivo(primero), QByteArray("uno"));
    EXPECT_EQ(*leerArchivo(segundo), QByteArray("dos"));
}

TEST_F(ConfiguracionTest, VaultThatCannotBeSetAsideStopsTheCreation)
{
    // A name so long that the set-aside name exceeds the file system's limit:
    // the rename fails, for root too.
    const QString larga = dir.ruta(QStringLiteral("datos/") + QString(240, QLatin1Char('p')));
    escribirArchivo(larga, "secretos");
    escribirArchivo(rutaConfig(), R"({"basesDeDatos":[]})");
    Configuracion configuracion(rutaConfig());
    // Going on without the move would write the new vault over the old one, so the creation has to
    // end here.
    EXPECT_THROW(configuracion.crearBaseDeDatosPrincipal(rutaConfig(), larga, QStringLiteral("c")), Error);
    EXPECT_EQ(*leerArchivo(larga), QByteArray("secretos"));
    EXPECT_EQ(*leerArchivo(rutaConfig()), QByteArray(R"({"basesDeDatos":[]})"));
    EXPECT_TRUE(configuracion.basesDeDatos.isEmpty());
    // The two are the configuration and the long-named file. section with -1 takes the part after
    // the last slash, the bare name bloqueoSoltado expects.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")).size(),
              2 + bloqueoSoltado(larga.section(QLatin1Char('/'), -1)).size());
}

TEST_F(ConfiguracionTest, FailedConfigurationWriteKeepsTheOldFileAndListAndTakesTheNewVaultAway)
{
    escribirArchivo(rutaConfig(), R"({"basesDeDatos":[]})");
    Configuracion configuracion(rutaConfig());
    RegistroCapturado registro;
    {
        // The vault's 32 bytes pass; the longer configuration stops part way.
        EscriturasQueFallan disco(32);
        EXPECT_THROW(configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(), QStringLiteral("c")), Error);
    }
    // The list in memory must go back too; otherwise a later write would register a vault that no
    // longer exists.
    EXPECT_TRUE(configuracion.basesDeDatos.isEmpty());
    EXPECT_EQ(*leerArchivo(rutaConfig()), QByteArray(R"({"basesDeDatos":[]})"));
    // The empty vault written first is not left unregistered.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList{QStringLiteral("arcavo.arccf")} + bloqueoSoltado(QStringLiteral("principal.arcbd")));
    EXPECT_TRUE(registro.anota(QStringLiteral("Error escribiendo archivo de configuración: ")));
}

TEST_F(ConfiguracionTest, FailedVaultWriteLeavesTheConfigurationUntouched)
{
    escribirArchivo(rutaConfig(), R"({"basesDeDatos":[]})");
    Configuracion configuracion(rutaConfig());
    {
        // Eight bytes end inside the vault, so the failure comes before the configuration is
        // written.
        EscriturasQueFallan disco(8);
        EXPECT_THROW(configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(), QStringLiteral("c")), Error);
    }
    EXPECT_TRUE(configuracion.basesDeDatos.isEmpty());
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList{QStringLiteral("arcavo.arccf")} + bloqueoSoltado(QStringLiteral("principal.arcbd")));
}

TEST_F(ConfiguracionTest, FailedCreationPutsTheSetAsideVaultBack)
{
    struct Caso {
        const char* nombre;
        // Chooses the step that fails: 8 stops in the new vault, 32 lets it through and stops in
        // the configuration. By then the old vault has been moved in both cases.
        qint64 bytesAntesDelFallo;
    };
    // The new vault is 32 bytes; the configuration that registers it is longer.
    const Caso casos[] = {{"vault write fails", 8}, {"configuration write fails", 32}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Both files are written again in each round, so the second case does not depend on what
        // the first left.
        escribirBoveda(rutaBoveda(), QStringLiteral("vieja"), R"({"elementos":[)" + elementoDeEntrada("A", "a") + "]}");
        const QByteArray vieja = *leerArchivo(rutaBoveda());
        escribirArchivo(rutaConfig(), R"({"basesDeDatos":[]})");
        Configuracion configuracion(rutaConfig());
        RegistroCapturado registro;
        {
            EscriturasQueFallan disco(caso.bytesAntesDelFallo);
            EXPECT_THROW(configuracion.crearBaseDeDatosPrincipal(rutaConfig(), rutaBoveda(), QStringLiteral("n")),
                         Error);
        }
        // Byte equality matters because the new vault also stood at this path in the second case:
        // it has to be removed before the old one can return.
        EXPECT_EQ(*leerArchivo(rutaBoveda()), vieja);
        EXPECT_EQ(*leerArchivo(rutaConfig()), QByteArray(R"({"basesDeDatos":[]})"));
        EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
                  QStringList({QStringLiteral("arcavo.arccf"), QStringLiteral("principal.arcbd")})
                      + bloqueoSoltado(QStringLiteral("principal.arcbd")));
        // The return is logged as well, so the log does not end with the vault apparently still
        // set aside.
        EXPECT_TRUE(registro.anota(QStringLiteral("Base de datos apartada devuelta a: ")));
    }
}
