// Saves meeting the faults real machines produce, not a seam: a file size
// limit, a full file system, a read-only folder, a process killed while it
// writes. Each time the vault is byte for byte the old one or the new one,
// the saving code saw the failure, and no temporary file is left.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "proceso_hijo.h"
#include "storage/archivos.h"
#include "storage/base_de_datos.h"
#include "storage/cifrado.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString rutaIconos = QStringLiteral("/iconos");
const QStringList nombresTrasGuardar{QStringLiteral("principal.arcbd"), QStringLiteral("principal.arcbd.bloqueo")};

// In the child: reads the vault at ruta and adds one entry. Gives "saved"
// when the save reported success, or "failed: <error>".
QString agregarUnaEntrada(const QString& ruta)
{
    BaseDeDatos base(ruta);
    base.inicializar(rutaIconos);
    const size_t antes = base.elementos().size();
    Entrada nueva = base.nuevaEntrada(rutaIconos);
    nueva.titulo = QStringLiteral("Otra");
    try {
        base.guardarEntrada(rutaIconos, nueva);
    } catch (const Error& error) {
        if (base.elementos().size() != antes)
            return QStringLiteral("failed, but the list changed");
        return QStringLiteral("failed: ") + error.texto();
    }
    return QStringLiteral("saved");
}

class FallosRealesTest : public ::testing::Test {
protected:
    void SetUp() override { claveMaestra = QStringLiteral("clave maestra"); }

    QString rutaBoveda() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    DirectorioTemporal dir;
};

TEST_F(FallosRealesTest, FileSizeLimitFailsTheSaveAndKeepsTheVault)
{
    escribirBoveda(rutaBoveda(), claveMaestra, planoConEntradas(3));
    const QByteArray antes = *leerArchivo(rutaBoveda());
    // The new vault is a few hundred bytes longer than the old one.
    const rlim_t limites[] = {0, 100, rlim_t(antes.size()), rlim_t(antes.size() + 100)};
    for (const rlim_t limite : limites) {
        SCOPED_TRACE(testing::Message() << "RLIMIT_FSIZE " << limite);
        const QString informe = enProcesoHijo([&] {
            std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG
            const rlimit tope{limite, limite};
            ::setrlimit(RLIMIT_FSIZE, &tope);
            return agregarUnaEntrada(rutaBoveda());
        });
        EXPECT_TRUE(informe.startsWith(QStringLiteral("failed: "))) << informe.toStdString();
        EXPECT_EQ(*leerArchivo(rutaBoveda()), antes);
        EXPECT_EQ(dir.nombres(QStringLiteral("datos")), nombresTrasGuardar);
    }
}

TEST_F(FallosRealesTest, FullFileSystemFailsTheSaveAndKeepsTheVault)
{
    const QString carpeta = dir.ruta(QStringLiteral("pequeno"));
    QDir().mkpath(carpeta);
    // All checks run in the child: the small file system exists only in its
    // private mount namespace.
    const QString informe = enProcesoHijo([&]() -> QString {
        if (const QString motivo = sistemaDeArchivosPequeno(carpeta); !motivo.isEmpty())
            return QStringLiteral("skip: ") + motivo;
        const QString ruta = carpeta + QStringLiteral("/datos/principal.arcbd");
        {
            BaseDeDatos base(ruta);
            for (int i = 0; i < 40; ++i) {
                Entrada entrada = base.nuevaEntrada(rutaIconos);
                entrada.titulo = QStringLiteral("Sitio %1").arg(i);
                base.guardarEntrada(rutaIconos, entrada);
            }
        }
        const QByteArray antes = *leerArchivo(ruta);
        // Every block left is taken by another file.
        llenarSistemaDeArchivos(carpeta);

        const QString resultado = agregarUnaEntrada(ruta);
        if (!resultado.startsWith(QStringLiteral("failed: ")))
            return QStringLiteral("the save did not fail: ") + resultado;
        if (*leerArchivo(ruta) != antes)
            return QStringLiteral("the vault changed");
        const QStringList nombres = QDir(carpeta + QStringLiteral("/datos")).entryList(QDir::Files | QDir::Hidden);
        if (nombres != nombresTrasGuardar)
            return QStringLiteral("files left: ") + nombres.join(u' ');
        return QStringLiteral("ok");
    });
    if (informe.startsWith(QStringLiteral("skip: ")))
        GTEST_SKIP() << informe.toStdString();
    EXPECT_EQ(informe.toStdString(), "ok");
}

TEST_F(FallosRealesTest, ReadOnlyFolderFailsTheSaveAndKeepsTheVault)
{
    escribirBoveda(rutaBoveda(), claveMaestra, planoConEntradas(3));
    {
        // The lock file exists from an earlier save, as it would.
        BaseDeDatos base(rutaBoveda());
        base.inicializar(rutaIconos);
        base.guardarEnDisco();
    }
    const QByteArray antes = *leerArchivo(rutaBoveda());
    const QByteArray carpeta = QFile::encodeName(dir.ruta(QStringLiteral("datos")));
    const QString informe = enProcesoHijo([&]() -> QString {
        if (const QString motivo = espacioDeMontajePrivado(); !motivo.isEmpty())
            return QStringLiteral("skip: ") + motivo;
        // Root ignores permission bits, but not a read-only mount.
        if (::mount(carpeta.constData(), carpeta.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, carpeta.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return QStringLiteral("skip: read-only bind mount: ") + QString::fromLocal8Bit(std::strerror(errno));
        return agregarUnaEntrada(rutaBoveda());
    });
    if (informe.startsWith(QStringLiteral("skip: ")))
        GTEST_SKIP() << informe.toStdString();
    EXPECT_TRUE(informe.startsWith(QStringLiteral("failed: "))) << informe.toStdString();
    EXPECT_EQ(*leerArchivo(rutaBoveda()), antes);
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")), nombresTrasGuardar);
}

TEST_F(FallosRealesTest, ProcessKilledWhileSavingLeavesTheOldOrTheNewVault)
{
    const QString ruta = rutaBoveda();
    const QByteArray viejo = cifrarUtf8(claveMaestra, planoConEntradas(2000));
    const QByteArray nuevo = cifrarUtf8(claveMaestra, planoConEntradas(60000));
    archivos::reemplazar(ruta, viejo, true);

    // How long one whole save takes here, so the kills fall before, during
    // and after it.
    QElapsedTimer reloj;
    reloj.start();
    archivos::reemplazar(ruta, nuevo, true);
    const qint64 duracion = std::max<qint64>(reloj.nsecsElapsed() / 1000, 1000);

    int viejos = 0;
    int nuevos = 0;
    for (int intento = 0; intento < 20; ++intento) {
        SCOPED_TRACE(testing::Message() << "attempt " << intento);
        archivos::reemplazar(ruta, viejo, true);
        const pid_t hijo = iniciarProcesoHijo([&] { archivos::reemplazar(ruta, nuevo, true); });
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(duracion * 3 / 2)));
        ::kill(hijo, SIGKILL);
        esperarProcesoHijo(hijo);

        const QByteArray ahora = *leerArchivo(ruta);
        EXPECT_TRUE(ahora == viejo || ahora == nuevo) << "size " << ahora.size();
        viejos += ahora == viejo;
        nuevos += ahora == nuevo;
        // A kill between naming the new file and the rename leaves it
        // behind, under a name the next start recognises and removes.
        QStringList otros = dir.nombres(QStringLiteral("datos"));
        otros.removeOne(QStringLiteral("principal.arcbd"));
        EXPECT_EQ(otros.size(), archivos::temporales(ruta).size()) << otros.join(u' ').toStdString();
        archivos::borrarTemporales(ruta);
        EXPECT_EQ(dir.nombres(QStringLiteral("datos")), QStringList{QStringLiteral("principal.arcbd")});
    }
    RecordProperty("old", viejos);
    RecordProperty("new", nuevos);
}

TEST_F(FallosRealesTest, FilesAndFoldersArePrivateWhateverTheUmask)
{
    const mode_t anterior = ::umask(0);
    archivos::reemplazar(dir.ruta(QStringLiteral("datos/icn/sitio.ico")), "icono", true);
    archivos::crearExclusivo(dir.ruta(QStringLiteral("datos/arcavo.arccf")), "{}");
    ::umask(anterior);
    const struct {
        const char* nombre;
        mode_t permisos;
    } casos[] = {{"datos", 0700}, {"datos/icn", 0700}, {"datos/icn/sitio.ico", 0600}, {"datos/arcavo.arccf", 0600}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        struct stat datos {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.ruta(QString::fromUtf8(caso.nombre))).constData(), &datos), 0);
        EXPECT_EQ(datos.st_mode & 07777, caso.permisos);
    }
}

} // namespace
