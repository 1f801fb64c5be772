#include "direccion_de_sitio.h"

#include "registro.h"
#include "texto.h"

namespace arcavo {

std::optional<QUrl> _asegurarURI(const QString& direccion)
{
    QString texto = recortarEspacios(direccion.toLower());
    if (!texto.startsWith(QLatin1StringView("https://")) && !texto.startsWith(QLatin1StringView("http://")))
        texto.prepend(QLatin1StringView("https://"));
    // Tolerant parsing only mends the path and query, which the origin drops;
    // a bad host or port still fails.
    QUrl uri(texto, QUrl::TolerantMode);
    if (!uri.isValid()) {
        qCDebug(registroArcavo).noquote() << QStringLiteral("No se pudo asegurar la URL: Error: ") + uri.errorString();
        return std::nullopt;
    }
    return uri;
}

std::optional<QString> origenDe(const QUrl& uri)
{
    // The encoded form gives an internationalised host as ASCII (punycode),
    // which is what the request and the cache name are made from.
    const QString host = uri.host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return std::nullopt;
    const QString esquema = uri.scheme();
    QString origen = esquema + QStringLiteral("://");
    if (host.contains(QLatin1Char(':')))
        origen += QLatin1Char('[') + host + QLatin1Char(']');
    else
        origen += host;
    const int puerto = uri.port();
    const int puertoPorDefecto = esquema == QLatin1StringView("http") ? 80 : esquema == QLatin1StringView("https") ? 443 : -1;
    if (puerto != -1 && puerto != puertoPorDefecto)
        origen += QLatin1Char(':') + QString::number(puerto);
    return origen;
}

} // namespace arcavo
