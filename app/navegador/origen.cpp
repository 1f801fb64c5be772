#include "navegador/origen.h"

#include <QUrl>

namespace arcavo::navegador {

namespace {

int puertoPorDefecto(const QString& esquema)
{
    return esquema == QLatin1String("https") ? 443 : 80;
}

Origen deUrl(const QUrl& url)
{
    Origen origen;
    if (!url.isValid())
        return origen;
    const QString esquema = url.scheme().toLower();
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        return origen;
    // EncodeUnicode gives the punycode form of an internationalised name.
    QString host = url.host(QUrl::EncodeUnicode).toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.isEmpty())
        return origen;
    origen.esquema = esquema;
    origen.host = host;
    origen.puerto = url.port(puertoPorDefecto(esquema));
    return origen;
}

} // namespace

bool Origen::esDireccionIp() const
{
    if (host.contains(QLatin1Char(':')))
        return true; // IPv6: only addresses have colons in the host
    for (QChar c : host)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    return !host.isEmpty();
}

QString Origen::texto() const
{
    if (!valido())
        return {};
    QString nombre = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    QString resultado = esquema + QLatin1String("://") + nombre;
    if (puerto != puertoPorDefecto(esquema))
        resultado += QLatin1Char(':') + QString::number(puerto);
    return resultado;
}

Origen Origen::dePagina(const QString& direccion)
{
    return deUrl(QUrl(direccion.trimmed(), QUrl::StrictMode));
}

Origen Origen::deEntrada(const QString& direccion)
{
    QString texto = direccion.trimmed();
    if (texto.isEmpty())
        return {};
    // "localhost:8080" would parse as the scheme "localhost": an address is
    // taken to have a scheme only when it is followed by "//".
    if (!texto.contains(QLatin1String("://")))
        texto.prepend(QLatin1String("https://"));
    return deUrl(QUrl(texto));
}

} // namespace arcavo::navegador
