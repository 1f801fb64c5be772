#include "storage/bloqueo.h"

#include "storage/errores.h"

#include <QFile>
#include <QFileInfo>

#include "storage/archivos.h"

#include <cstring>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace arcavo {

namespace {

// One lock per vault file per process, counted, since a second flock from
// the same process on a new descriptor would wait for the first one.
struct BloqueoTomado {
#ifdef Q_OS_UNIX
    int descriptor = -1;
#else
    std::unique_ptr<QLockFile> archivo;
#endif
    int cuenta = 0;
};

std::mutex candado;
std::map<QString, BloqueoTomado> tomados;

QString mensajeDeEspera(const QString& ruta, std::chrono::milliseconds espera)
{
    return QStringLiteral("Otro programa está guardando en la base de datos %1 y no la liberó en %2 segundos; "
                          "no se guardó nada. Inténtelo de nuevo.")
        .arg(ruta)
        .arg(espera.count() / 1000.0);
}

#ifdef Q_OS_UNIX
void tomar(BloqueoTomado& bloqueo, const QString& rutaDeBaseDeDatos, const QString& ruta,
           std::chrono::milliseconds espera)
{
    archivos::crearCarpetas(QFileInfo(ruta).absolutePath());
    const QByteArray nombre = QFile::encodeName(ruta);
    // Never through a link: one planted in the lock file's place would have
    // the file it points to created or made private.
    int descriptor = ::open(nombre.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // On a read-only medium the existing lock file still locks when opened
    // for reading; the write that follows then fails on its own.
    if (descriptor < 0 && (errno == EROFS || errno == EACCES))
        descriptor = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        throw Error(QStringLiteral("No se pudo abrir el archivo de bloqueo %1: %2")
                        .arg(ruta, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(descriptor, S_IRUSR | S_IWUSR);
    // Polled rather than a blocking flock, so that the wait has a bound.
    const auto limite = std::chrono::steady_clock::now() + espera;
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int numero = errno;
        if (numero != EWOULDBLOCK && numero != EINTR) {
            ::close(descriptor);
            throw Error(QStringLiteral("No se pudo bloquear el archivo %1: %2")
                            .arg(ruta, QString::fromLocal8Bit(std::strerror(numero))));
        }
        if (std::chrono::steady_clock::now() >= limite) {
            ::close(descriptor);
            throw ErrorDeBloqueo(mensajeDeEspera(rutaDeBaseDeDatos, espera));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bloqueo.descriptor = descriptor;
}

void soltar(BloqueoTomado& bloqueo)
{
    // Closing the descriptor releases the lock.
    ::close(bloqueo.descriptor);
}
#else
void tomar(BloqueoTomado& bloqueo, const QString& rutaDeBaseDeDatos, const QString& ruta,
           std::chrono::milliseconds espera)
{
    // As on POSIX, the first save of a vault makes its folder.
    archivos::crearCarpetas(QFileInfo(ruta).absolutePath());
    auto archivo = std::make_unique<QLockFile>(ruta);
    archivo->setStaleLockTime(0);
    if (!archivo->tryLock(int(espera.count()))) {
        if (archivo->error() == QLockFile::LockFailedError)
            throw ErrorDeBloqueo(mensajeDeEspera(rutaDeBaseDeDatos, espera));
        throw Error(QStringLiteral("No se pudo bloquear el archivo %1").arg(ruta));
    }
    bloqueo.archivo = std::move(archivo);
}

void soltar(BloqueoTomado& bloqueo)
{
    bloqueo.archivo->unlock();
}
#endif

} // namespace

QString Bloqueo::rutaDelBloqueo(const QString& rutaDeBaseDeDatos)
{
    return rutaDeBaseDeDatos + QStringLiteral(".bloqueo");
}

Bloqueo::Bloqueo(const QString& rutaDeBaseDeDatos, std::chrono::milliseconds espera)
    : _ruta(QFileInfo(rutaDeBaseDeDatos).absoluteFilePath())
{
    std::lock_guard guardia(candado);
    BloqueoTomado& bloqueo = tomados[_ruta];
    if (bloqueo.cuenta == 0) {
        try {
            tomar(bloqueo, rutaDeBaseDeDatos, rutaDelBloqueo(rutaDeBaseDeDatos), espera);
        } catch (...) {
            tomados.erase(_ruta);
            throw;
        }
    }
    ++bloqueo.cuenta;
}

Bloqueo::~Bloqueo()
{
    std::lock_guard guardia(candado);
    auto posicion = tomados.find(_ruta);
    if (posicion == tomados.end())
        return;
    if (--posicion->second.cuenta == 0) {
        soltar(posicion->second);
        tomados.erase(posicion);
    }
}

} // namespace arcavo
