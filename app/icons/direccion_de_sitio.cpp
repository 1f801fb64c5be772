#include "icons/direccion_de_sitio.h"

#include "storage/registro.h"
#include "storage/texto.h"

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
        // Qt's text goes on to quote the whole address, which is vault content
        // and stays out of the log.
        QString error = uri.errorString();
        if (const qsizetype fuente = error.indexOf(QLatin1StringView("; source was")); fuente >= 0)
            error.truncate(fuente);
        qCDebug(registroArcavo).noquote() << QStringLiteral("No se pudo asegurar la URL: Error: ") + error;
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
    const int puertoPorDefecto = esquema == QLatin1StringView("http") ? 80
        : esquema == QLatin1StringView("https")                       ? 443
                                                                      : -1;
    if (puerto != -1 && puerto != puertoPorDefecto)
        origen += QLatin1Char(':') + QString::number(puerto);
    return origen;
}

} // namespace arcavo
