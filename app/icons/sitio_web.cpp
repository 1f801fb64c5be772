#include "sitio_web.h"

#include "registro.h"
#include "texto.h"

#include <curl/curl.h>

#include <atomic>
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

void iniciarCurl()
{
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    const QByteArray url = aUtf8(origen + QStringLiteral("/favicon.ico"));
    Descarga descarga;
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limiteDeConexionFijado.load()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limiteDeDescargaFijado.load()));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(tamanoMaximoDeIcono));
    // Time-outs on a worker thread must not use signals.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progreso);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &recibir);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &descarga);

    const CURLcode resultado = curl_easy_perform(c);
    if (resultado != CURLE_OK) {
        if (descarga.demasiadoGrande || resultado == CURLE_FILESIZE_EXCEEDED)
            registrarFallo(QStringLiteral("La respuesta pasa de %1 bytes").arg(tamanoMaximoDeIcono));
        else
            // libcurl's general text for the code: its detailed one names the
            // host, which comes from the vault and stays out of the log.
            registrarFallo(QString::fromUtf8(curl_easy_strerror(resultado)));
        return std::nullopt;
    }

    long codigo = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
    if (codigo < 200 || codigo > 299) {
        qCDebug(registroArcavo).noquote() << QStringLiteral("Favicon no encontrado: Código %1.").arg(codigo);
        return std::nullopt;
    }
    if (descarga.cuerpo.isEmpty())
        return std::nullopt;
    return RespuestaHttp{codigo, std::move(descarga.cuerpo)};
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

void fijarLimitesDeTiempo(std::optional<std::chrono::milliseconds> conexion,
                          std::optional<std::chrono::milliseconds> descarga)
{
    limiteDeConexionFijado.store(conexion.value_or(limiteDeConexion).count());
    limiteDeDescargaFijado.store(descarga.value_or(limiteDeDescarga).count());
}
} // namespace pruebas

} // namespace arcavo
