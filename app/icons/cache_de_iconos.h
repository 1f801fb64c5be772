// The icon cache on disk: per site origin one file with the icon's bytes,
// named by the MD5 of the origin, and beside it the same name with "f"
// appended holding the time of the last save in milliseconds since the epoch.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace arcavo {

struct RespuestaHttp;

// Thirty days of 24 hours. A copy this old is still fresh; one millisecond
// older is fetched again.
inline constexpr qint64 periodoDeFrescura = 2'592'000'000;

struct ResultadoDeBusqueda {
    QString archivoDeIcono;
    QString archivoDeMarca;
    bool refrescar = false;
    bool existia = false;
};

// The 32 lower-case hexadecimal digits of the MD5 of the origin's UTF-8.
QString nombreEnCache(const QString& origen);

// Milliseconds since 1970-01-01 00:00 UTC, rounded down.
qint64 ahoraEnMilisegundos();

// Where the origin's files are, and whether they must be fetched again: when
// the icon or the stamp is missing, or the stamp is older than the freshness
// period. A stamp that is not a number counts as 0. A stamp that cannot be
// read, or is not UTF-8, raises Error.
ResultadoDeBusqueda _obtenerIconoDesdeLocal(const QString& directorio, const QString& origen);

// Writes the body to the icon file, then the time taken before that write to
// the stamp file, creating the folder. Each file is replaced whole, so a
// reader, or another worker saving the same origin, never sees half of one.
// Failures raise Error; the icon may then be new while the stamp is old.
void _guardarIconoEnLocal(const QString& archivoDeIcono, const QString& archivoDeMarca, const RespuestaHttp& respuesta);

namespace pruebas {
// Test seam: while set, the cache's clock stands at this time.
void fijarRelojDeIconos(std::optional<qint64> milisegundos);
} // namespace pruebas

} // namespace arcavo
