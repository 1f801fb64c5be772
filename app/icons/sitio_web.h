// The HTTP GET of a site's "/favicon.ico", run on an icon worker.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace arcavo {

struct RespuestaHttp {
    long codigo = 0;
    QByteArray cuerpo;
};

// Longest body accepted; a larger one is a failed fetch.
inline constexpr qint64 tamanoMaximoDeIcono = 4 * 1024 * 1024;

// Connection and whole-request time limits. The workers are few, so one site
// that never answers must not hold one of them for long.
inline constexpr std::chrono::milliseconds limiteDeConexion{10'000};
inline constexpr std::chrono::milliseconds limiteDeDescarga{30'000};

// GET of origen + "/favicon.ico" with a client made for this request alone,
// following at most 5 redirects, each only to the same site (see
// redireccionPermitida), the whole body read. A redirect to any other site
// ends the fetch as a failure. Unless redLocalPermitida(), a single-label
// host is refused before any lookup and every connection to a local address
// (esDireccionLocal, judged on the address resolved) is refused too.
// A status from 200 to 299 with a body gives the response; anything else
// gives nothing, with a line in the development log except for an empty body
// with a success status. Never throws.
std::optional<RespuestaHttp> _obtenerIconoDesdeSitioWeb(const QString& origen);

// Whether a redirect from the URL desde to the absolute URL hacia stays on
// one site: both http or https, the same host or the same with a leading
// "www." added or removed, and the same port, where http's and https's
// default ports count as one. Paths may differ.
bool redireccionPermitida(const QByteArray& desde, const QByteArray& hacia);

// Makes every transfer still running, and every one started later, stop
// soon with an error; the program calls it when it quits.
void interrumpirDescargas();

namespace pruebas {
// Test seam for tests that show entries but are not about fetching: set
// before any icon task runs, every fetch gives nothing and the network is
// never touched. Icons then come from the cache only.
void desactivarDescargas();

// Test seam: lets transfers run again after interrumpirDescargas.
void reanudarDescargas();

// Test seam: while set, these limits replace the ones above.
void fijarLimitesDeTiempo(std::optional<std::chrono::milliseconds> conexion,
                          std::optional<std::chrono::milliseconds> descarga);
} // namespace pruebas

} // namespace arcavo
