#include "storage/archivos.h"

#include "storage/errores.h"
#include "storage/registro.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <openssl/evp.h>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace arcavo::archivos {

namespace {

std::optional<qint64> limiteDeEscritura;

// In the name of every temporary file of ours, so that one left by a killed
// process is recognised and removed (borrarTemporales).
constexpr char marcaDeTemporal[] = ".arcavo-temporal-";

QByteArray resumenDe(const QByteArray& bytes)
{
    QByteArray resumen(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int longitud = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(resumen.data()), &longitud,
                   EVP_sha256(), nullptr)
        != 1)
        throw Error(QStringLiteral("No se pudo calcular el resumen del archivo"));
    resumen.resize(longitud);
    return resumen;
}

// A SHA-256 taken piece by piece, so the bytes are digested while they are
// still in the cache from the write beside it.
class Resumidor {
public:
    // An inactive one digests nothing and gives an empty digest.
    explicit Resumidor(bool activo = true) : _contexto(activo ? EVP_MD_CTX_new() : nullptr)
    {
        if (!activo)
            return;
        if (!_contexto || EVP_DigestInit_ex(_contexto, EVP_sha256(), nullptr) != 1) {
            EVP_MD_CTX_free(_contexto);
            throw Error(QStringLiteral("No se pudo calcular el resumen del archivo"));
        }
    }
    ~Resumidor() { EVP_MD_CTX_free(_contexto); }
    Resumidor(const Resumidor&) = delete;
    Resumidor& operator=(const Resumidor&) = delete;

    void agregar(const char* datos, qsizetype longitud)
    {
        if (!_contexto)
            return;
        if (EVP_DigestUpdate(_contexto, datos, size_t(longitud)) != 1)
            throw Error(QStringLiteral("No se pudo calcular el resumen del archivo"));
    }

    QByteArray resultado()
    {
        if (!_contexto)
            return QByteArray();
        QByteArray resumen(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int longitud = 0;
        if (EVP_DigestFinal_ex(_contexto, reinterpret_cast<unsigned char*>(resumen.data()), &longitud) != 1)
            throw Error(QStringLiteral("No se pudo calcular el resumen del archivo"));
        resumen.resize(longitud);
        return resumen;
    }

private:
    EVP_MD_CTX* _contexto;
};

#ifdef Q_OS_UNIX

constexpr mode_t permisosDeArchivo = S_IRUSR | S_IWUSR;
constexpr mode_t permisosDeCarpeta = S_IRWXU;

QByteArray nativa(const QString& ruta)
{
    return QFile::encodeName(ruta);
}

QString textoDeErrno(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

[[noreturn]] void fallar(const QString& que, const QString& ruta, int numero)
{
    throw Error(QStringLiteral("%1 %2: %3").arg(que, ruta, textoDeErrno(numero)));
}

qint64 nanosegundos(const timespec& momento)
{
    return qint64(momento.tv_sec) * 1000000000 + qint64(momento.tv_nsec);
}

Huella huellaDe(const struct stat& datos, QByteArray resumen)
{
    return Huella{qint64(datos.st_size), nanosegundos(datos.st_mtim), std::move(resumen),
                  quint64(datos.st_dev), quint64(datos.st_ino),       nanosegundos(datos.st_ctim)};
}

// Syncs a folder, so that a rename or creation in it survives a power cut.
void sincronizarCarpeta(const QString& carpeta)
{
    const int descriptor = ::open(nativa(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        fallar(QStringLiteral("No se pudo abrir la carpeta"), carpeta, errno);
    const int resultado = ::fsync(descriptor);
    const int numero = errno;
    ::close(descriptor);
    if (resultado != 0)
        fallar(QStringLiteral("No se pudo sincronizar la carpeta"), carpeta, numero);
}

void crearCarpetasPrivadas(const QString& carpeta)
{
    // Whatever has the name already is left as it is: a link here is for the
    // opens that follow to refuse, never to be made private through.
    struct stat datos {};
    if (::lstat(nativa(carpeta).constData(), &datos) == 0)
        return;
    const QString padre = QFileInfo(carpeta).absolutePath();
    if (padre != carpeta)
        crearCarpetasPrivadas(padre);
    if (::mkdir(nativa(carpeta).constData(), permisosDeCarpeta) != 0) {
        if (errno != EEXIST)
            fallar(QStringLiteral("No se pudo crear la carpeta"), carpeta, errno);
        return; // made by another process meanwhile
    }
    // The umask may have taken bits away; the descriptor is the folder just
    // made, even if its name was taken over meanwhile.
    const int descriptor = ::open(nativa(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fchmod(descriptor, permisosDeCarpeta);
        ::close(descriptor);
    }
}

// chmod, except that a link put in the entry's place meanwhile is refused,
// never followed. Where the C library cannot refuse links in fchmodat (it
// then says ENOTSUP for every entry, and Linux says the same for a link),
// the entry is opened without following one and changed through that.
bool cambiarSinSeguirEnlaces(const QByteArray& nombre, mode_t permisos)
{
    if (::fchmodat(AT_FDCWD, nombre.constData(), permisos, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno != ENOTSUP)
        return false;
    const int descriptor = ::open(nombre.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool cambiado = ::fchmod(descriptor, permisos) == 0;
    ::close(descriptor);
    return cambiado;
}

// Whether the O_TMPFILE open failed only because the kernel or the file
// system lacks it, so that a named temporary file may be used instead.
bool sinArchivosAnonimos(int numero)
{
    return numero == EOPNOTSUPP || numero == EISDIR || numero == EINVAL;
}

// The new content, written beside the target. Where the file system allows
// it the file has no name until it is complete (O_TMPFILE), so a process
// killed while writing leaves nothing behind; elsewhere it is a named
// temporary file, removed again on every failure.
class Temporal {
public:
    explicit Temporal(const QString& ruta) : _ruta(ruta)
    {
        const QByteArray carpeta = nativa(QFileInfo(ruta).absolutePath());
        _descriptor = ::open(carpeta.constData(), O_TMPFILE | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, permisosDeArchivo);
        if (_descriptor < 0 && !sinArchivosAnonimos(errno))
            fallar(QStringLiteral("No se pudo crear el archivo"), ruta, errno);
        if (_descriptor < 0) {
            _nombre = nativa(ruta) + marcaDeTemporal + "XXXXXX";
            _descriptor = ::mkostemp(_nombre.data(), O_NOFOLLOW | O_CLOEXEC);
            if (_descriptor < 0)
                fallar(QStringLiteral("No se pudo crear el archivo"), ruta, errno);
        }
        ::fchmod(_descriptor, permisosDeArchivo);
    }
    ~Temporal()
    {
        if (_descriptor >= 0)
            ::close(_descriptor);
        if (_escrito >= 0)
            ::close(_escrito);
        if (!_nombre.isEmpty())
            ::unlink(_nombre.constData());
    }

    // Writes every byte straight to the kernel, so that a full disk, a quota
    // or a file size limit is seen here and not lost in a buffer; the bytes
    // follow those of the call before. Each piece goes to the digest just
    // before it is written.
    void escribir(QByteArrayView bytes, Resumidor& resumidor)
    {
        constexpr qint64 pieza = 256 * 1024;
        qint64 hasta = bytes.size();
        if (limiteDeEscritura && *limiteDeEscritura - _total < hasta)
            hasta = std::max<qint64>(*limiteDeEscritura - _total, 0);
        for (qint64 escritos = 0; escritos < hasta;) {
            const qint64 fin = std::min(hasta, escritos + pieza);
            resumidor.agregar(bytes.data() + escritos, fin - escritos);
            while (escritos < fin) {
                const ssize_t n = ::write(_descriptor, bytes.data() + escritos, size_t(fin - escritos));
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    fallar(QStringLiteral("No se pudo escribir el archivo"), _ruta, errno);
                }
                escritos += n;
            }
        }
        _total += hasta;
        if (hasta < bytes.size())
            throw Error(QStringLiteral("No queda espacio en el dispositivo: %1").arg(_ruta));
    }

    // Syncs the content to disk, where a delayed write error shows up.
    void sincronizar()
    {
        if (::fsync(_descriptor) != 0)
            fallar(QStringLiteral("No se pudo escribir el archivo"), _ruta, errno);
    }

    // The file as it stands under its name, once nombrar has put it there:
    // the rename itself sets its status change time.
    struct stat estadoFinal() const
    {
        struct stat datos {};
        if (::fstat(_escrito, &datos) != 0)
            fallar(QStringLiteral("No se pudo escribir el archivo"), _ruta, errno);
        return datos;
    }

    // Gives the complete file the target's name: replacing what is there, or,
    // when exclusivo is set, failing when the name is taken.
    void nombrar(bool exclusivo)
    {
        const QByteArray destino = nativa(_ruta);
        if (_nombre.isEmpty()) {
            if (exclusivo) {
                enlazar(destino); // a link refuses an existing name
            } else {
                // A name is needed only for the instant before the rename.
                for (int intento = 0; _nombre.isEmpty(); ++intento) {
                    const QByteArray candidato = destino + marcaDeTemporal
                        + QByteArray::number(QRandomGenerator::global()->generate(), 36);
                    if (enlazar(candidato, intento < 100))
                        _nombre = candidato;
                }
            }
        } else if (exclusivo && ::link(_nombre.constData(), destino.constData()) != 0) {
            fallar(QStringLiteral("No se pudo crear el archivo"), _ruta, errno);
        }
        // Everything that can fail is checked before the file takes the
        // target's place: a reported failure leaves the target as it was.
        // A second descriptor stays open to read the file's status after.
        _escrito = ::dup(_descriptor);
        if (_escrito < 0)
            fallar(QStringLiteral("No se pudo escribir el archivo"), _ruta, errno);
        const int descriptor = _descriptor;
        _descriptor = -1;
        if (::close(descriptor) != 0) {
            const int numero = errno;
            if (exclusivo)
                ::unlink(destino.constData()); // the name this write just made
            fallar(QStringLiteral("No se pudo escribir el archivo"), _ruta, numero);
        }
        if (!exclusivo) {
            if (::rename(_nombre.constData(), destino.constData()) != 0)
                fallar(QStringLiteral("No se pudo escribir el archivo"), _ruta, errno);
            _nombre.clear();
        }
    }

private:
    // Links the unnamed file under the name; false when the name is taken and
    // another may be tried.
    bool enlazar(const QByteArray& nombre, bool reintentar = false)
    {
        const QByteArray propio = "/proc/self/fd/" + QByteArray::number(_descriptor);
        if (::linkat(AT_FDCWD, propio.constData(), AT_FDCWD, nombre.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST && reintentar)
            return false;
        // Without /proc, a privileged process can still link the descriptor.
        if (errno != EEXIST && ::linkat(_descriptor, "", AT_FDCWD, nombre.constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST && reintentar)
            return false;
        fallar(QStringLiteral("No se pudo crear el archivo"), _ruta, errno);
    }

    QString _ruta;
    QByteArray _nombre; // empty while the file has no name
    int _descriptor = -1;
    int _escrito = -1; // the same file, kept open past nombrar
    qint64 _total = 0; // bytes written so far
};

// The one write path: a complete, synced file takes the target's name,
// replacing it or, when exclusivo is set, only when there is none.
Huella escribirArchivo(const QString& ruta, const Productor& producir, bool exclusivo, bool resumir)
{
    Temporal temporal(ruta);
    Resumidor resumidor(resumir);
    producir([&](QByteArrayView pieza) { temporal.escribir(pieza, resumidor); });
    temporal.sincronizar();
    temporal.nombrar(exclusivo);
    // Taken once the file has its name, so that no change of ours follows it.
    const struct stat datos = temporal.estadoFinal();
    // The new content is in place, and a caller told otherwise would do the
    // change again (an import twice). A failed folder sync only means the
    // rename might not survive a power cut: it is logged, not reported.
    try {
        sincronizarCarpeta(QFileInfo(ruta).absolutePath());
    } catch (const Error& error) {
        qCDebug(registroArcavo).noquote() << error.texto();
    }
    return huellaDe(datos, resumidor.resultado());
}

#else

void crearCarpetasPrivadas(const QString& carpeta)
{
    if (!QDir().mkpath(carpeta))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1").arg(carpeta));
}

// Always digested: without a file identity the status cannot tell.
Huella escribirArchivo(const QString& ruta, const Productor& producir, bool exclusivo, bool)
{
    QByteArray bytes;
    producir([&](QByteArrayView pieza) { bytes.append(pieza); });
    if (exclusivo && QFileInfo::exists(ruta))
        throw Error(QStringLiteral("No se pudo crear el archivo %1: ya existe").arg(ruta));
    // Unbuffered, so that every write error is seen before commit renames.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, archivo.errorString()));
    qint64 hasta = bytes.size();
    if (limiteDeEscritura && *limiteDeEscritura < hasta)
        hasta = *limiteDeEscritura;
    if (archivo.write(bytes.constData(), hasta) != hasta || hasta < bytes.size()) {
        archivo.cancelWriting();
        throw Error(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()));
    }
    if (!archivo.commit())
        throw Error(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()));
    const QFileInfo info(ruta);
    return Huella{bytes.size(), info.lastModified().toMSecsSinceEpoch() * 1000000, resumenDe(bytes)};
}

#endif

} // namespace

void crearCarpetas(const QString& carpeta)
{
    crearCarpetasPrivadas(carpeta);
}

void comprobarCarpetaPropia(const QString& carpeta)
{
#ifdef Q_OS_UNIX
    struct stat datos {};
    if (::lstat(nativa(carpeta).constData(), &datos) != 0) {
        if (errno == ENOENT)
            return;
        fallar(QStringLiteral("No se pudo revisar la carpeta"), carpeta, errno);
    }
    const QString remedio = QStringLiteral("Arcavo no guarda datos en ella. Bórrela o cámbiele el nombre y vuelva a "
                                           "abrir Arcavo.");
    if (S_ISLNK(datos.st_mode))
        throw ErrorParaMostrar(QStringLiteral("La carpeta de datos %1 es un enlace simbólico a otro lugar. %2")
                                   .arg(QDir::toNativeSeparators(carpeta), remedio));
    if (datos.st_uid != ::geteuid())
        throw ErrorParaMostrar(QStringLiteral("La carpeta de datos %1 pertenece a otra cuenta de usuario. %2")
                                   .arg(QDir::toNativeSeparators(carpeta), remedio));
#else
    Q_UNUSED(carpeta);
#endif
}

namespace {

// At most maximo bytes from the start of the file (all when maximo < 0).
QByteArray leerHasta(const QString& ruta, qsizetype holgura, Huella* huella, qint64 maximo, bool resumir = true);

} // namespace

QByteArray leer(const QString& ruta, qsizetype holgura, Huella* huella)
{
    return leerHasta(ruta, holgura, huella, -1);
}

QByteArray leerSinResumen(const QString& ruta, qsizetype holgura, Huella& huella)
{
    return leerHasta(ruta, holgura, &huella, -1, false);
}

QByteArray leerPrincipio(const QString& ruta, qint64 maximo)
{
    return leerHasta(ruta, 0, nullptr, maximo);
}

namespace {

#ifdef Q_OS_UNIX

QByteArray leerHasta(const QString& ruta, qsizetype holgura, Huella* huella, qint64 maximo, bool resumir)
{
    // Not through a link, and without waiting on a pipe planted in the file's
    // place: only a regular file is read.
    const int descriptor = ::open(nativa(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int numero = errno;
        const QString texto = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, textoDeErrno(numero));
        if (numero == ENOENT || numero == ENOTDIR)
            throw ErrorArchivoNoEncontrado(texto);
        throw Error(texto);
    }
    struct Cierre {
        int descriptor;
        ~Cierre() { ::close(descriptor); }
    } cierre{descriptor};
    // The time of the very file that is read, even if it is replaced meanwhile.
    struct stat datos {};
    if (::fstat(descriptor, &datos) != 0)
        fallar(QStringLiteral("No se pudo leer el archivo"), ruta, errno);
    if (!S_ISREG(datos.st_mode))
        throw Error(QStringLiteral("No se pudo leer el archivo %1: no es un archivo normal").arg(ruta));
    const qint64 tamano = maximo < 0 ? qint64(datos.st_size) : std::min<qint64>(datos.st_size, maximo);
    QByteArray bytes;
    bytes.reserve(tamano + holgura);
    bytes.resize(tamano);
    for (qint64 leidos = 0; leidos < tamano;) {
        const ssize_t n = ::read(descriptor, bytes.data() + leidos, size_t(tamano - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fallar(QStringLiteral("No se pudo leer el archivo"), ruta, errno);
        if (n == 0)
            throw Error(QStringLiteral("No se pudo leer el archivo %1: terminó antes de lo esperado").arg(ruta));
        leidos += n;
    }
    if (huella)
        *huella = huellaDe(datos, resumir ? resumenDe(bytes) : QByteArray());
    return bytes;
}

#else

QByteArray leerHasta(const QString& ruta, qsizetype holgura, Huella* huella, qint64 maximo, bool resumir)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        const QString texto = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, archivo.errorString());
        if (!QFileInfo::exists(ruta))
            throw ErrorArchivoNoEncontrado(texto);
        throw Error(texto);
    }
    const qint64 modificacion = archivo.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() * 1000000;
    const qint64 tamano = maximo < 0 ? archivo.size() : std::min<qint64>(archivo.size(), maximo);
    QByteArray bytes;
    bytes.reserve(tamano + holgura);
    bytes.resize(tamano);
    if (archivo.read(bytes.data(), tamano) != tamano)
        throw Error(QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, archivo.errorString()));
    if (huella)
        *huella = Huella{tamano, modificacion, resumir ? resumenDe(bytes) : QByteArray()};
    return bytes;
}

#endif

} // namespace

bool cambiado(const QString& ruta, const std::optional<Huella>& huella)
{
    const QFileInfo info(ruta);
    if (!info.exists())
        return huella.has_value();
    if (!huella)
        return true;
#ifdef Q_OS_UNIX
    struct stat datos {};
    if (::lstat(nativa(ruta).constData(), &datos) != 0 || !S_ISREG(datos.st_mode))
        return true;
    if (qint64(datos.st_size) != huella->tamano || nanosegundos(datos.st_mtim) != huella->modificacion)
        return true;
    if (huella->nodo != 0 && quint64(datos.st_ino) == huella->nodo && quint64(datos.st_dev) == huella->dispositivo
        && nanosegundos(datos.st_ctim) == huella->cambioDeEstado)
        return false;
#else
    if (info.size() != huella->tamano)
        return true;
#endif
    Huella actual;
    try {
        leer(ruta, 0, &actual);
    } catch (const Error&) {
        return true;
    }
    return actual.resumen != huella->resumen;
}

namespace {

Productor todo(const QByteArray& bytes)
{
    return [&bytes](const std::function<void(QByteArrayView)>& escribir) { escribir(bytes); };
}

} // namespace

Huella reemplazar(const QString& ruta, const QByteArray& bytes, bool crearCarpetasFaltantes)
{
    return reemplazar(ruta, todo(bytes), crearCarpetasFaltantes);
}

Huella reemplazar(const QString& ruta, const Productor& producir, bool crearCarpetasFaltantes, bool resumir)
{
    if (crearCarpetasFaltantes)
        crearCarpetas(QFileInfo(ruta).absolutePath());
    return escribirArchivo(ruta, producir, false, resumir);
}

void crearExclusivo(const QString& ruta, const QByteArray& bytes)
{
    crearCarpetas(QFileInfo(ruta).absolutePath());
    escribirArchivo(ruta, todo(bytes), true, true);
}

QString apartar(const QString& ruta, const QDateTime& momento)
{
    const QString base = ruta + QStringLiteral(".anterior-") + momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = base;
    for (int intento = 2; QFileInfo::exists(destino); ++intento)
        destino = base + QLatin1Char('-') + QString::number(intento);
    // QFile::rename never replaces an existing file.
    QFile archivo(ruta);
    if (!archivo.rename(destino))
        throw Error(QStringLiteral("No se pudo apartar el archivo %1: %2").arg(ruta, archivo.errorString()));
#ifdef Q_OS_UNIX
    sincronizarCarpeta(QFileInfo(ruta).absolutePath());
#endif
    return destino;
}

void devolver(const QString& apartado, const QString& ruta)
{
    QFile archivo(apartado);
    if (!archivo.rename(ruta))
        throw Error(QStringLiteral("No se pudo devolver el archivo %1: %2").arg(apartado, archivo.errorString()));
#ifdef Q_OS_UNIX
    sincronizarCarpeta(QFileInfo(ruta).absolutePath());
#endif
}

QStringList restringirPermisos(const QString& carpeta)
{
    QStringList cambiados;
#ifdef Q_OS_UNIX
    auto restringir = [&](const QString& ruta, mode_t permisos) {
        struct stat datos {};
        if (::lstat(nativa(ruta).constData(), &datos) != 0 || S_ISLNK(datos.st_mode))
            return;
        if ((datos.st_mode & 07777) == permisos)
            return;
        if (cambiarSinSeguirEnlaces(nativa(ruta), permisos))
            cambiados.append(ruta);
    };
    // A folder reached through a link is someone else's to look after: its
    // files are not ours to change.
    struct stat datos {};
    if (::lstat(nativa(carpeta).constData(), &datos) != 0 || !S_ISDIR(datos.st_mode))
        return cambiados;
    restringir(carpeta, permisosDeCarpeta);
    QDirIterator archivos(carpeta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (archivos.hasNext())
        restringir(archivos.next(), permisosDeArchivo);
#else
    Q_UNUSED(carpeta);
#endif
    return cambiados;
}

namespace pruebas {
void fallarEscriturasTrasBytes(std::optional<qint64> limite)
{
    limiteDeEscritura = limite;
}
} // namespace pruebas

QStringList temporales(const QString& ruta)
{
    const QFileInfo destino(ruta);
    const QString patron = destino.fileName() + QLatin1StringView(marcaDeTemporal) + u'*';
    QStringList rutas;
    for (const QFileInfo& resto :
         QDir(destino.absolutePath()).entryInfoList({patron}, QDir::Files | QDir::Hidden | QDir::System))
        rutas << resto.absoluteFilePath();
    return rutas;
}

QStringList borrarTemporales(const QString& ruta)
{
    QStringList borrados;
    for (const QString& resto : temporales(ruta))
        if (QFile::remove(resto))
            borrados << resto;
    return borrados;
}

} // namespace arcavo::archivos
