// Reinforcing the cipher and changing the master password meet the faults of
// real machines: a file size limit, a full file system, a process killed at
// any moment. The vault is always the old file byte for byte or the new one
// whole, and a failure leaves the password in use as it was.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "proceso_hijo.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString rutaIconos = QStringLiteral("/iconos");
const QString clave = QStringLiteral("clave maestra");
const QString nuevaClave = QStringLiteral("clave nueva y larga");

// Keys for the new file, derived once with the smallest parameters.
reforzado::Claves clavesNuevas()
{
    return reforzado::nuevas(nuevaClave, ParametrosArgon2{19456, 1, 1});
}

// In the child: opens the vault and seals it again, reinforced or (without
// keys) in the original format under the new password. Gives "saved", or
// "failed: <error>" when the change failed and left the password alone.
QString cambiar(const QString& ruta, std::optional<reforzado::Claves> claves)
{
    claveMaestra = clave;
    BaseDeDatos base(ruta);
    base.inicializar(rutaIconos);
    try {
        base.cambiarCifrado(rutaIconos, nuevaClave, std::move(claves));
    } catch (const Error& error) {
        if (claveMaestra != clave || base.reforzada())
            return QStringLiteral("failed, but the password or the format changed");
        return QStringLiteral("failed: ") + error.texto();
    }
    return QStringLiteral("saved");
}

// Whether the file is the new vault: the same plaintext under the new keys.
bool esLaNueva(const QByteArray& archivo, const reforzado::Claves& claves, const QByteArray& plano)
{
    try {
        return reforzado::esReforzado(archivo) && reforzado::abrir(claves, archivo) == plano;
    } catch (const Error&) {
        return false;
    }
}

class CambioDeCifradoFallosTest : public ::testing::Test {
protected:
    QString ruta() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }
    DirectorioTemporal dir;
};

TEST_F(CambioDeCifradoFallosTest, FileSizeLimitKeepsTheOldVault)
{
    escribirBoveda(ruta(), clave, planoConEntradas(30));
    const QByteArray antes = *leerArchivo(ruta());
    // The same size for a new password in the original format; 131 bytes
    // more for the reinforced file, so a limit between the two sizes stops
    // only the new one.
    const struct {
        bool reforzar;
        rlim_t limite;
    } casos[] = {
        {true, 0}, {true, 100}, {true, rlim_t(antes.size() + 64)}, {false, 0}, {false, rlim_t(antes.size() - 1)}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << "RLIMIT_FSIZE " << caso.limite
                                        << (caso.reforzar ? " reinforce" : " change"));
        const QString informe = enProcesoHijo([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit tope{caso.limite, caso.limite};
            ::setrlimit(RLIMIT_FSIZE, &tope);
            return cambiar(ruta(), caso.reforzar ? std::optional(clavesNuevas()) : std::nullopt);
        });
        EXPECT_TRUE(informe.startsWith(QStringLiteral("failed: "))) << informe.toStdString();
        EXPECT_EQ(*leerArchivo(ruta()), antes);
    }
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              QStringList{QStringLiteral("principal.arcbd")} + bloqueoSoltado(QStringLiteral("principal.arcbd")));
}

TEST_F(CambioDeCifradoFallosTest, FullFileSystemKeepsTheOldVault)
{
    const QString carpeta = dir.ruta(QStringLiteral("pequeno"));
    QDir().mkpath(carpeta);
    const QString informe = enProcesoHijo([&]() -> QString {
        if (const QString motivo = sistemaDeArchivosPequeno(carpeta); !motivo.isEmpty())
            return QStringLiteral("skip: ") + motivo;
        const QString enTmpfs = carpeta + QStringLiteral("/datos/principal.arcbd");
        escribirBoveda(enTmpfs, clave, planoConEntradas(40));
        const QByteArray antes = *leerArchivo(enTmpfs);
        // Every block left is taken by another file.
        llenarSistemaDeArchivos(carpeta);
        const QString resultado = cambiar(enTmpfs, clavesNuevas());
        if (!resultado.startsWith(QStringLiteral("failed: ")))
            return QStringLiteral("the reinforce did not fail: ") + resultado;
        if (*leerArchivo(enTmpfs) != antes)
            return QStringLiteral("the vault changed");
        return QStringLiteral("ok");
    });
    if (informe.startsWith(QStringLiteral("skip: ")))
        GTEST_SKIP() << informe.toStdString();
    EXPECT_EQ(informe.toStdString(), "ok");
}

TEST_F(CambioDeCifradoFallosTest, KilledWhileReinforcingLeavesTheOldOrTheNewVault)
{
    const QByteArray plano = planoConEntradas(20000);
    escribirBoveda(ruta(), clave, plano);
    const QByteArray viejo = *leerArchivo(ruta());
    const reforzado::Claves claves = clavesNuevas();

    // One whole reinforce, timed, so the kills fall before, during and after.
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_EQ(enProcesoHijo([&] { return cambiar(ruta(), claves.copia()); }), QStringLiteral("saved"));
    const qint64 duracion = std::max<qint64>(reloj.nsecsElapsed() / 1000, 1000);
    ASSERT_TRUE(esLaNueva(*leerArchivo(ruta()), claves, plano));

    int viejos = 0;
    int nuevos = 0;
    for (int intento = 0; intento < 12; ++intento) {
        SCOPED_TRACE(testing::Message() << "attempt " << intento);
        escribirArchivo(ruta(), viejo);
        const pid_t hijo = iniciarProcesoHijo([&] { cambiar(ruta(), claves.copia()); });
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(duracion * 3 / 2)));
        ::kill(hijo, SIGKILL);
        esperarProcesoHijo(hijo);
        const QByteArray ahora = *leerArchivo(ruta());
        const bool esNuevo = esLaNueva(ahora, claves, plano);
        EXPECT_TRUE(ahora == viejo || esNuevo) << "size " << ahora.size();
        viejos += ahora == viejo;
        nuevos += esNuevo;
    }
    RecordProperty("old", viejos);
    RecordProperty("new", nuevos);
}

} // namespace
