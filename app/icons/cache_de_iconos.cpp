/*
 * Keeps site icons in a folder as pairs of files, the icon and a stamp with its save time, and
 * decides when a pair must be fetched again. Lookup and saving read the same clock, which can be
 * fixed so that ages are predictable.
 */
#include "icons/cache_de_iconos.h"

#include "icons/sitio_web.h"
#include "storage/archivos.h"
#include "storage/errores.h"
#include "storage/rutas.h"
#include "storage/texto.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

#include <atomic>
#include <limits>

namespace arcavo {

namespace {

// Marks that no time is fixed; 0 could not serve, since it is a valid time.
constexpr qint64 sinRelojFijo = std::numeric_limits<qint64>::min();
std::atomic<qint64> relojFijo = sinRelojFijo;

// The stamp as a number; a text that is not one counts as 0.
qint64 leerMarca(const QString& archivoDeMarca)
{
    const QByteArray bytes = archivos::leer(archivoDeMarca);
    // Stateless makes a character cut off at the end count as an error. Decoding happens on
    // conversion to QString, so hasError is asked only after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (utf8.hasError())
        throw Error(QStringLiteral("El archivo %1 no es texto UTF-8 válido").arg(archivoDeMarca));
    bool valido = false;
    const qint64 marca = texto.toLongLong(&valido);
    return valido ? marca : 0;
}

} // namespace

// Hashing turns an origin, with its ":" and "/", into a fixed-length name that is valid as a file
// name.
QString nombreEnCache(const QString& origen)
{
    return QString::fromLatin1(QCryptographicHash::hash(aUtf8(origen), QCryptographicHash::Md5).toHex());
}

qint64 ahoraEnMilisegundos()
{
    const qint64 fijo = relojFijo.load(std::memory_order_relaxed);
    return fijo != sinRelojFijo ? fijo : QDateTime::currentMSecsSinceEpoch();
}

ResultadoDeBusqueda _obtenerIconoDesdeLocal(const QString& directorio, const QString& origen)
{
    const qint64 ahora = ahoraEnMilisegundos();
    ResultadoDeBusqueda resultado;
    resultado.archivoDeIcono = directorio + separadorDeRuta + nombreEnCache(origen);
    // The extra letter makes the name 33 characters long, so it cannot equal another origin's icon
    // name.
    resultado.archivoDeMarca = resultado.archivoDeIcono + QLatin1Char('f');

    qint64 marca = 0;
    if (QFileInfo::exists(resultado.archivoDeMarca))
        marca = leerMarca(resultado.archivoDeMarca);
    // Strictly older: a stamp exactly thirty days old, or one in the future, is fresh.
    const bool caducado = marca < ahora - periodoDeFrescura;

    resultado.existia = QFileInfo::exists(resultado.archivoDeIcono);
    // The missing stamp is tested on its own because marca is then 0, which would pass as fresh if
    // the clock were fixed near the epoch.
    resultado.refrescar = !resultado.existia || !QFileInfo::exists(resultado.archivoDeMarca) || caducado;
    return resultado;
}

void _guardarIconoEnLocal(const QString& archivoDeIcono, const QString& archivoDeMarca, const RespuestaHttp& respuesta)
{
    const qint64 ahora = ahoraEnMilisegundos();
    // The icon first: a stamp never vouches for an icon that is not there.
    archivos::reemplazar(archivoDeIcono, respuesta.cuerpo, true);
    archivos::reemplazar(archivoDeMarca, QByteArray::number(ahora), true);
}

namespace pruebas {
// An empty value stores the marker again, which returns ahoraEnMilisegundos to the system clock.
void fijarRelojDeIconos(std::optional<qint64> milisegundos)
{
    relojFijo.store(milisegundos.value_or(sinRelojFijo), std::memory_order_relaxed);
}
} // namespace pruebas

} // namespace arcavo
