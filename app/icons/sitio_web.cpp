#include "icons/sitio_web.h"

#include "icons/red_local.h"
#include "storage/registro.h"
#include "storage/texto.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace arcavo {

namespace {

std::atomic<qint64> limiteDeConexionFijado = limiteDeConexion.count();
std::atomic<qint64> limiteDeDescargaFijado = limiteDeDescarga.count();
std::atomic<bool> interrumpir = false;
std::atomic<bool> descargasDesactivadas = false;

struct Descarga {
    QByteArray cuerpo;
    bool demasiadoGrande = false;
};

size_t recibir(char* datos, size_t, size_t cantidad, void* usuario)
{
    auto* descarga = static_cast<Descarga*>(usuario);
    if (descarga->cuerpo.size() + qint64(cantidad) > tamanoMaximoDeIcono) {
        descarga->demasiadoGrande = true;
        return 0; // any other count than the one received stops the transfer
    }
    descarga->cuerpo.append(datos, qsizetype(cantidad));
    return cantidad;
}

int progreso(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return interrumpir.load(std::memory_order_relaxed) ? 1 : 0;
}

// What the socket callback needs and tells, per fetch.
struct Conexiones {
    bool redLocal = false;
    bool rechazada = false;
};

// Judges the address each connection is about to use, resolved, so the
// first request, every redirect and a name that changes its answer between
// them (DNS rebinding) are all held to the same rule.
curl_socket_t abrirSocket(void* usuario, curlsocktype, curl_sockaddr* direccion)
{
    auto* conexiones = static_cast<Conexiones*>(usuario);
    if (!conexiones->redLocal && esDireccionLocal(&direccion->addr)) {
        conexiones->rechazada = true;
        return CURL_SOCKET_BAD;
    }
#ifdef SOCK_CLOEXEC
    return socket(direccion->family, direccion->socktype | SOCK_CLOEXEC, direccion->protocol);
#else
    return socket(direccion->family, direccion->socktype, direccion->protocol);
#endif
}

void iniciarCurl()
{
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

constexpr int maximoDeRedirecciones = 5;

struct Sitio {
    QByteArray esquema;
    QByteArray host;
    long puerto = 0;
};

// Scheme, host and port of an absolute http or https URL, lower case, the
// port given or the scheme's; nothing for any other URL, which is never followed.
std::optional<Sitio> sitioDe(const QByteArray& url)
{
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> partes(curl_url(), &curl_url_cleanup);
    if (!partes || curl_url_set(partes.get(), CURLUPART_URL, url.constData(), 0) != CURLUE_OK)
        return std::nullopt;
    char* esquema = nullptr;
    char* host = nullptr;
    char* puerto = nullptr;
    std::optional<Sitio> resultado;
    if (curl_url_get(partes.get(), CURLUPART_SCHEME, &esquema, 0) == CURLUE_OK
        && curl_url_get(partes.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK
        && curl_url_get(partes.get(), CURLUPART_PORT, &puerto, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        const QByteArray e = QByteArray(esquema).toLower();
        if (e == "http" || e == "https")
            resultado = Sitio{e, QByteArray(host).toLower(), QByteArray(puerto).toLong()};
    }
    curl_free(esquema);
    curl_free(host);
    curl_free(puerto);
    return resultado;
}

QByteArray sinWww(const QByteArray& host)
{
    return host.startsWith("www.") ? host.mid(4) : host;
}

bool puertoPorDefecto(const Sitio& sitio)
{
    return sitio.puerto == (sitio.esquema == "https" ? 443 : 80);
}

// One site: the same host, or the same with a leading "www." added or
// removed, on the same port; http to https and back on their default ports
// is the same site too. Another port may be another service on that name.
bool mismoSitio(const Sitio& a, const Sitio& b)
{
    if (sinWww(a.host) != sinWww(b.host))
        return false;
    return a.puerto == b.puerto || (puertoPorDefecto(a) && puertoPorDefecto(b));
}

void registrarFallo(const QString& texto)
{
    qCDebug(registroArcavo).noquote() << QStringLiteral("No se pudo obtener favicon: Error: ") + texto;
}

} // namespace

std::optional<RespuestaHttp> _obtenerIconoDesdeSitioWeb(const QString& origen)
{
    if (descargasDesactivadas.load(std::memory_order_relaxed))
        return std::nullopt;
    iniciarCurl();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        registrarFallo(QStringLiteral("No se pudo crear el cliente HTTP"));
        return std::nullopt;
    }
    const QByteArray pedida = aUtf8(origen + QStringLiteral("/favicon.ico"));
    Conexiones conexiones{redLocalPermitida()};
    // Asking for such a name would already send the question onto the local network.
    if (const std::optional<Sitio> sitio = sitioDe(pedida);
        !conexiones.redLocal && sitio && esNombreSinDominio(sitio->host)) {
        registrarFallo(QStringLiteral("Nombre sin dominio"));
        return std::nullopt;
    }
    QByteArray url = pedida;
    Descarga descarga;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &abrirSocket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &conexiones);
    // Redirects are followed here, one by one, so that each target is checked first.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limiteDeConexionFijado.load()));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(tamanoMaximoDeIcono));
    // Time-outs on a worker thread must not use signals.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progreso);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &recibir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &descarga);

    // The whole-request limit covers every hop together.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteDeDescargaFijado.load());
    long codigo = 0;
    for (int saltos = 0;; ++saltos) {
        const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(fin
                                                                                 - std::chrono::steady_clock::now());
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(qMax<qint64>(1, queda.count())));
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        descarga = {};
        const CURLcode resultado = curl_easy_perform(c);
        if (resultado != CURLE_OK) {
            if (descarga.demasiadoGrande || resultado == CURLE_FILESIZE_EXCEEDED)
                registrarFallo(QStringLiteral("La respuesta pasa de %1 bytes").arg(tamanoMaximoDeIcono));
            else if (conexiones.rechazada)
                registrarFallo(QStringLiteral("Dirección de la red local"));
            else
                // libcurl's general text for the code: its detailed one names the
                // host, which comes from the vault and stays out of the log.
                registrarFallo(QString::fromUtf8(curl_easy_strerror(resultado)));
            return std::nullopt;
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
        char* destino = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &destino);
        if (codigo < 300 || codigo > 399 || !destino)
            break;
        if (saltos == maximoDeRedirecciones) {
            registrarFallo(QString::fromUtf8(curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)));
            return std::nullopt;
        }
        QByteArray siguiente(destino);
        // Every hop is held to the site first asked, so a chain cannot drift away.
        if (!redireccionPermitida(pedida, siguiente)) {
            registrarFallo(QStringLiteral("Redirección a otro sitio"));
            return std::nullopt;
        }
        url = std::move(siguiente);
    }

    if (codigo < 200 || codigo > 299) {
        qCDebug(registroArcavo).noquote() << QStringLiteral("Favicon no encontrado: Código %1.").arg(codigo);
        return std::nullopt;
    }
    if (descarga.cuerpo.isEmpty())
        return std::nullopt;
    return RespuestaHttp{codigo, std::move(descarga.cuerpo)};
}

bool redireccionPermitida(const QByteArray& desde, const QByteArray& hacia)
{
    const std::optional<Sitio> a = sitioDe(desde);
    const std::optional<Sitio> b = sitioDe(hacia);
    return a && b && !a->host.isEmpty() && mismoSitio(*a, *b);
}

void interrumpirDescargas()
{
    interrumpir.store(true, std::memory_order_relaxed);
}

namespace pruebas {
void desactivarDescargas()
{
    descargasDesactivadas.store(true, std::memory_order_relaxed);
}

void reanudarDescargas()
{
    interrumpir.store(false, std::memory_order_relaxed);
}

void fijarLimitesDeTiempo(std::optional<std::chrono::milliseconds> conexion,
                          std::optional<std::chrono::milliseconds> descarga)
{
    limiteDeConexionFijado.store(conexion.value_or(limiteDeConexion).count());
    limiteDeDescargaFijado.store(descarga.value_or(limiteDeDescarga).count());
}
} // namespace pruebas

} // namespace arcavo
