// Data files and folders that someone else planted: symbolic links among our
// files, a folder of another account, a pipe in a file's place. Real links
// and files each time; a link must make the operation fail, never reach
// the file it points to.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "storage/archivos.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString rutaIconos = QStringLiteral("/iconos");
// Serves as both owner and group in the chown below. It only has to differ from root, the account
// that part runs as.
constexpr uid_t nadie = 65534;

// Gives the bytes the POSIX calls need. The array is returned by value, so constData() on the
// result is valid only within the same full expression.
QByteArray nativa(const QString& ruta)
{
    return QFile::encodeName(ruta);
}

void enlazar(const QString& destino, const QString& enlace)
{
    // symlink does not look at the target, so a broken link can be made on purpose, but it fails
    // if the link's name is taken. A failed ASSERT leaves only this helper; the test itself goes
    // on.
    ASSERT_EQ(::symlink(nativa(destino).constData(), nativa(enlace).constData()), 0) << enlace.toStdString();
}

void fijarPermisos(const QString& ruta, mode_t permisos)
{
    // chmod follows links, so it is called here on real files and folders, and the umask does not
    // affect the result.
    ASSERT_EQ(::chmod(nativa(ruta).constData(), permisos), 0) << ruta.toStdString();
}

mode_t permisos(const QString& ruta)
{
    struct stat datos {};
    // lstat looks at the path itself and not at a link's target. On failure the value has bits
    // outside the 07777 mask, so it can never equal an expected mode.
    if (::lstat(nativa(ruta).constData(), &datos) != 0)
        return mode_t(-1);
    return datos.st_mode & 07777;
}

class EnlacesAjenosTest : public ::testing::Test {
protected:
    QString datos(const QString& nombre) const { return dir.ruta(QStringLiteral("datos/") + nombre); }
    // The two folders stand for our data and for somebody else's, so damage through a link shows
    // up in ajeno.
    QString ajeno(const QString& nombre) const { return dir.ruta(QStringLiteral("ajeno/") + nombre); }

    // datos is left out because one test needs that name free for a link.
    void SetUp() override { QDir().mkpath(dir.ruta(QStringLiteral("ajeno"))); }

    DirectorioTemporal dir;
};

TEST_F(EnlacesAjenosTest, ALinkInTheLockFilesPlaceFailsTheSaveAndLeavesItsTargetAlone)
{
    const struct {
        const char* nombre;
        bool destinoExiste;
    } casos[] = {{"to an existing file", true}, {"to a file not yet there", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString destino = ajeno(QStringLiteral("objetivo"));
        // Clears the previous round. Removing the lock path deletes the link itself, and without
        // that the next symlink would fail because the name exists.
        QFile::remove(destino);
        QFile::remove(datos(QStringLiteral("principal.arcbd.bloqueo")));
        escribirBoveda(datos(QStringLiteral("principal.arcbd")), QStringLiteral("clave"),
                       R"({"elementos":[)" + elementoDeEntrada("100", "Uno") + "]}");
        if (caso.destinoExiste) {
            escribirArchivo(destino, "contenido ajeno");
            // Deliberately wider than the 0600 of our own files, so a save that tightened the
            // lock's permissions through the link would be noticed.
            fijarPermisos(destino, 0644);
        }
        // In the second case the link is broken: opening it with permission to create would make a
        // file at the place it points to.
        enlazar(destino, datos(QStringLiteral("principal.arcbd.bloqueo")));
        const QByteArray antes = *leerArchivo(datos(QStringLiteral("principal.arcbd")));

        // BaseDeDatos receives only a path, so the key has to be in place before inicializar reads
        // the vault.
        claveMaestra = QStringLiteral("clave");
        BaseDeDatos base(datos(QStringLiteral("principal.arcbd")));
        // Stands outside any EXPECT_THROW: reading must still work with the link there, and only
        // the save is refused.
        base.inicializar(rutaIconos);
        Entrada nueva = base.nuevaEntrada(rutaIconos);
        nueva.titulo = QStringLiteral("Otra");
        EXPECT_THROW(base.guardarEntrada(rutaIconos, nueva), Error);

        EXPECT_EQ(*leerArchivo(datos(QStringLiteral("principal.arcbd"))), antes);
        if (caso.destinoExiste) {
            EXPECT_EQ(*leerArchivo(destino), "contenido ajeno");
            EXPECT_EQ(permisos(destino), mode_t(0644));
        } else {
            EXPECT_FALSE(QFile::exists(destino));
        }
    }
}

TEST_F(EnlacesAjenosTest, ReadsRefuseWhatIsNotOurRegularFile)
{
    escribirArchivo(ajeno(QStringLiteral("boveda")), "bytes de otro");
    QDir().mkpath(dir.ruta(QStringLiteral("datos")));
    enlazar(ajeno(QStringLiteral("boveda")), datos(QStringLiteral("enlace")));
    // A broken link is the delicate case, since a plain open reports it just like a file that does
    // not exist.
    enlazar(ajeno(QStringLiteral("no-existe")), datos(QStringLiteral("roto")));
    // Opening a pipe for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(nativa(datos(QStringLiteral("tuberia"))).constData(), 0600), 0);
    for (const char* nombre : {"enlace", "roto", "tuberia"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = datos(QString::fromUtf8(nombre));
        try {
            // Handlers are tried in order, so the one for a missing file must stay ahead of the
            // one for Error, which accepts the refusal.
            archivos::leer(ruta);
            ADD_FAILURE() << "read";
        } catch (const ErrorArchivoNoEncontrado&) {
            ADD_FAILURE() << "taken for a missing file, which would be created anew";
        } catch (const Error&) {
        }
        // A fingerprint taken of the file the link points to is no match.
        archivos::Huella huella;
        // The fingerprint comes from the real file, so for "enlace" a comparison that followed the
        // link would find no change.
        archivos::leer(ajeno(QStringLiteral("boveda")), 0, &huella);
        EXPECT_TRUE(archivos::cambiado(ruta, huella));
    }
}

TEST_F(EnlacesAjenosTest, WritesNeverGoThroughALink)
{
    // The folder itself a link: nothing may appear where it points.
    enlazar(dir.ruta(QStringLiteral("ajeno")), dir.ruta(QStringLiteral("datos")));
    EXPECT_THROW(archivos::reemplazar(datos(QStringLiteral("principal.arcbd")), "nuevo", true), Error);
    EXPECT_THROW(archivos::crearExclusivo(datos(QStringLiteral("arcavo.arccf")), "{}"), Error);
    // An empty listing also shows that no temporary file was written through the linked folder
    // before the refusal.
    EXPECT_EQ(dir.nombres(QStringLiteral("ajeno")), QStringList());

    // The file a link: the link is replaced, its target keeps its bytes.
    ASSERT_TRUE(QFile::remove(dir.ruta(QStringLiteral("datos"))));
    // Only the link was removed above, so a real folder can now take its name while ajeno stays.
    QDir().mkpath(dir.ruta(QStringLiteral("datos")));
    escribirArchivo(ajeno(QStringLiteral("objetivo")), "contenido ajeno");
    enlazar(ajeno(QStringLiteral("objetivo")), datos(QStringLiteral("principal.arcbd")));
    archivos::reemplazar(datos(QStringLiteral("principal.arcbd")), "nuevo", false);
    EXPECT_EQ(*leerArchivo(ajeno(QStringLiteral("objetivo"))), "contenido ajeno");
    // leer refuses links, as the test before this one shows, so a successful read proves that a
    // regular file now stands here.
    EXPECT_EQ(archivos::leer(datos(QStringLiteral("principal.arcbd"))), "nuevo");
}

TEST_F(EnlacesAjenosTest, RestrictingPermissionsLeavesWhatLinksPointToAlone)
{
    escribirArchivo(ajeno(QStringLiteral("archivo")), "x");
    escribirArchivo(ajeno(QStringLiteral("icn/sitio.ico")), "x");
    escribirArchivo(datos(QStringLiteral("propio")), "x");
    // Everything starts at 0755, so any tightening is visible. This comes before the links are
    // made, while all these names still lead to real files and folders.
    for (const char* nombre : {"ajeno", "ajeno/archivo", "ajeno/icn", "ajeno/icn/sitio.ico", "datos", "datos/propio"})
        fijarPermisos(dir.ruta(QString::fromUtf8(nombre)), 0755);
    enlazar(ajeno(QStringLiteral("archivo")), datos(QStringLiteral("enlace")));
    enlazar(ajeno(QStringLiteral("icn")), datos(QStringLiteral("icn")));

    // The result lists what was changed, the folder first and then its file. Neither link appears,
    // neither the one to a file nor the one to a folder.
    EXPECT_EQ(archivos::restringirPermisos(dir.ruta(QStringLiteral("datos"))),
              (QStringList{dir.ruta(QStringLiteral("datos")), datos(QStringLiteral("propio"))}));
    // A folder that is itself a link is not looked into.
    EXPECT_EQ(archivos::restringirPermisos(datos(QStringLiteral("icn"))), QStringList());

    EXPECT_EQ(permisos(datos(QStringLiteral("propio"))), mode_t(0600));
    for (const char* nombre : {"ajeno", "ajeno/archivo", "ajeno/icn", "ajeno/icn/sitio.ico"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(permisos(dir.ruta(QString::fromUtf8(nombre))), mode_t(0755));
    }
}

TEST_F(EnlacesAjenosTest, OnlyAFolderOfOurOwnIsAccepted)
{
    QDir().mkpath(dir.ruta(QStringLiteral("propia")));
    enlazar(dir.ruta(QStringLiteral("ajeno")), dir.ruta(QStringLiteral("enlace")));
    EXPECT_NO_THROW(archivos::comprobarCarpetaPropia(dir.ruta(QStringLiteral("propia"))));
    // A folder that does not exist yet passes, so the check can come before the folder is created.
    EXPECT_NO_THROW(archivos::comprobarCarpetaPropia(dir.ruta(QStringLiteral("falta"))));
    // A try block is used because the message matters too: it has to give the link as the reason.
    try {
        archivos::comprobarCarpetaPropia(dir.ruta(QStringLiteral("enlace")));
        ADD_FAILURE() << "a link was accepted";
    } catch (const ErrorParaMostrar& error) {
        EXPECT_TRUE(error.texto().contains(QStringLiteral("es un enlace simbólico"))) << error.what();
    }

    // The checks above have already run by now; without root only the rest is left out and the
    // test is reported as skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another account needs root";
    ASSERT_EQ(::chown(nativa(dir.ruta(QStringLiteral("ajeno"))).constData(), nadie, nadie), 0);
    try {
        // The real path this time, not the link, so the owner is the only reason to refuse. Root
        // could use the folder anyway, so the check has to look at ownership and not at access.
        archivos::comprobarCarpetaPropia(dir.ruta(QStringLiteral("ajeno")));
        ADD_FAILURE() << "another account's folder was accepted";
    } catch (const ErrorParaMostrar& error) {
        EXPECT_TRUE(error.texto().contains(QStringLiteral("pertenece a otra cuenta"))) << error.what();
    }
}

} // namespace
