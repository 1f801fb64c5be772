#include "icons/tarea_de_icono.h"

#include "icons/cache_de_iconos.h"
#include "icons/decodificador_de_icono.h"
#include "icons/direccion_de_sitio.h"
#include "icons/sitio_web.h"
#include "storage/archivos.h"
#include "storage/errores.h"
#include "storage/registro.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QThreadPool>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace arcavo {

namespace {

// Enough to keep a slow site from delaying the rest, without one thread per entry.
constexpr int hilosDeIconos = 6;

// Icon work must not slow the window: the workers yield to the UI thread.
// Qt's thread priorities do this on Windows; under Linux's default scheduler
// they are ignored, and a thread's own nice value does it instead.
void cederAlHiloDeInterfaz()
{
#ifdef Q_OS_LINUX
    thread_local const bool rebajado = setpriority(PRIO_PROCESS, gettid(), 10) == 0;
    Q_UNUSED(rebajado);
#endif
}

void detenerAlSalir()
{
    detenerTrabajadoresDeIconos();
}

} // namespace

std::optional<QString> _obtenerIconoDesdeURL(const QString& directorio, const QString& origen)
{
    try {
        const ResultadoDeBusqueda local = _obtenerIconoDesdeLocal(directorio, origen);
        bool presente = local.existia;
        if (local.refrescar) {
            if (const std::optional<RespuestaHttp> respuesta = _obtenerIconoDesdeSitioWeb(origen)) {
                try {
                    _guardarIconoEnLocal(local.archivoDeIcono, local.archivoDeMarca, *respuesta);
                    presente = true;
                } catch (const std::exception& error) {
                    qCDebug(registroArcavo).noquote()
                        << QStringLiteral("No se pudo guardar el ícono en local: ") + textoDeError(error);
                }
            }
        }
        if (presente)
            return local.archivoDeIcono;
        return std::nullopt;
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote()
            << QStringLiteral("No se pudo obtener el ícono: Error: ") + textoDeError(error);
        return std::nullopt;
    }
}

ResultadoDeTarea ejecutarTareaDeIcono(const QString& directorio, const std::optional<QUrl>& uri, int anchoLogico,
                                      qreal proporcion)
{
    ResultadoDeTarea resultado;
    if (!uri)
        return resultado;
    const std::optional<QString> origen = origenDe(*uri);
    if (!origen)
        return resultado;
    resultado.archivo = _obtenerIconoDesdeURL(directorio, *origen);
    // Decoded here, straight to the drawn size, so the UI thread only draws a
    // small image and no site can make it hold or scale a large one.
    if (resultado.archivo) {
        try {
            resultado.imagen = decodificarIcono(archivos::leer(*resultado.archivo), anchoLogico, proporcion);
        } catch (const Error&) {
            // Gone or unreadable since the lookup: shown as a file that does not decode.
        }
    }
    return resultado;
}

void iniciarEnTrabajador(std::function<void()> tarea)
{
    trabajadoresDeIconos().start([tarea = std::move(tarea)] {
        cederAlHiloDeInterfaz();
        tarea();
    });
}

QThreadPool& trabajadoresDeIconos()
{
    // Made once and never destroyed by a static destructor: at exit the
    // application object's post routine stops it while Qt is still whole.
    static QThreadPool* const trabajadores = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(hilosDeIconos);
        pool->setThreadPriority(QThread::LowPriority);
        if (QCoreApplication::instance())
            qAddPostRoutine(detenerAlSalir);
        return pool;
    }();
    return *trabajadores;
}

bool detenerTrabajadoresDeIconos()
{
    interrumpirDescargas();
    trabajadoresDeIconos().clear();
    return trabajadoresDeIconos().waitForDone(esperaMaximaDeTrabajadoresMs);
}

} // namespace arcavo
