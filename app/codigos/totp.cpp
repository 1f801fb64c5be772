/*
 * Reads one-time code settings from text, writes them back as a URI and computes the code for a
 * given time. Parsing fills a local object and throws at the first bad value, so a caller gets a
 * complete, checked object or none. The code and the countdown both divide time by the period and
 * rely on the range checked there. The secret is held as raw bytes and becomes base32 again only
 * in the URI.
 */
#include "codigos/totp.h"

#include "codigos/base32.h"
#include "storage/errores.h"

#include <QUrl>
#include <QUrlQuery>

#include <openssl/evp.h>

namespace arcavo::codigos {

namespace {

[[noreturn]] void rechazar(const QString& motivo)
{
    throw ErrorParaMostrar(QStringLiteral("Secreto no válido: ") + motivo);
}

// These names go both to OpenSSL as the digest and into the URI as the algorithm, where leer
// matches the same spellings; changing one affects both uses.
const char* nombreDe(Algoritmo algoritmo)
{
    switch (algoritmo) {
    case Algoritmo::sha1: return "SHA1";
    case Algoritmo::sha256: return "SHA256";
    case Algoritmo::sha512: return "SHA512";
    }
    return "SHA1";
}

QByteArray secretoDe(const QString& base32)
{
    auto secreto = desdeBase32(base32);
    if (!secreto)
        rechazar(QStringLiteral("no es base32 (letras A a Z y cifras 2 a 7)"));
    // Text can decode without error and still give no bytes: "A" holds only five zero bits, less
    // than one byte.
    if (secreto->isEmpty())
        rechazar(QStringLiteral("está vacío"));
    return *secreto;
}

// Both limits are accepted. Empty text, text that is not a number and a value too large for int
// all leave numero false and are refused like a value out of range.
int numeroEntre(const QString& texto, int minimo, int maximo, const QString& que)
{
    bool numero = false;
    const int valor = texto.toInt(&numero);
    if (!numero || valor < minimo || valor > maximo)
        rechazar(QStringLiteral("%1 debe ser de %2 a %3, no «%4»").arg(que).arg(minimo).arg(maximo).arg(texto));
    return valor;
}

} // namespace

Totp Totp::leer(const QString& texto)
{
    const QString limpio = texto.trimmed();
    Totp totp;
    // Without the scheme the whole text is taken as the secret, and the other fields keep the
    // defaults set in the class.
    if (!limpio.startsWith(QLatin1String("otpauth:"), Qt::CaseInsensitive)) {
        totp._secreto = secretoDe(limpio);
        return totp;
    }
    const QUrl url(limpio, QUrl::StrictMode);
    if (!url.isValid())
        rechazar(QStringLiteral("la dirección otpauth no se puede leer"));
    if (url.host().compare(QLatin1String("totp"), Qt::CaseInsensitive) != 0)
        rechazar(url.host().compare(QLatin1String("hotp"), Qt::CaseInsensitive) == 0
                     ? QStringLiteral("los códigos por contador (hotp) no se admiten")
                     : QStringLiteral("no es una dirección otpauth://totp/"));
    const QUrlQuery consulta(url);
    const QString secreto = consulta.queryItemValue(QStringLiteral("secret"), QUrl::FullyDecoded);
    if (secreto.isEmpty())
        rechazar(QStringLiteral("falta el secreto"));
    totp._secreto = secretoDe(secreto);
    // Upper-casing and dropping dashes lets "sha-256" match "SHA256"; a missing algorithm becomes
    // empty text and means SHA-1.
    const QString algoritmo =
        consulta.queryItemValue(QStringLiteral("algorithm"), QUrl::FullyDecoded).toUpper().remove(QLatin1Char('-'));
    if (algoritmo.isEmpty() || algoritmo == QLatin1String("SHA1"))
        totp._algoritmo = Algoritmo::sha1;
    else if (algoritmo == QLatin1String("SHA256"))
        totp._algoritmo = Algoritmo::sha256;
    else if (algoritmo == QLatin1String("SHA512"))
        totp._algoritmo = Algoritmo::sha512;
    else
        rechazar(QStringLiteral("el algoritmo «%1» no se admite (SHA1, SHA256 o SHA512)").arg(algoritmo));
    // A missing item keeps its default, but one present with an empty value reaches numeroEntre
    // and is refused.
    if (consulta.hasQueryItem(QStringLiteral("digits")))
        totp._cifras = numeroEntre(consulta.queryItemValue(QStringLiteral("digits")), 6, 8,
                                   QStringLiteral("las cifras"));
    if (consulta.hasQueryItem(QStringLiteral("period")))
        totp._periodo = numeroEntre(consulta.queryItemValue(QStringLiteral("period")), 15, 300,
                                    QStringLiteral("el periodo"));
    // The path starts with "/", which is dropped here and put back by uri: "/web:ana" is kept as
    // "web:ana".
    totp._etiqueta = url.path(QUrl::FullyDecoded).mid(1);
    totp._emisor = consulta.queryItemValue(QStringLiteral("issuer"), QUrl::FullyDecoded);
    return totp;
}

Totp::~Totp()
{
    _secreto.fill('\0');
}

QString Totp::uri() const
{
    QUrl url;
    url.setScheme(QStringLiteral("otpauth"));
    url.setHost(QStringLiteral("totp"));
    url.setPath(QLatin1Char('/') + _etiqueta);
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("secret"), aBase32(_secreto));
    // addQueryItem takes text that is already percent-encoded, so the issuer is encoded first; a
    // "&" goes in as %26 and cannot start another item.
    if (!_emisor.isEmpty())
        consulta.addQueryItem(QStringLiteral("issuer"), QString::fromUtf8(QUrl::toPercentEncoding(_emisor)));
    consulta.addQueryItem(QStringLiteral("algorithm"), QString::fromLatin1(nombreDe(_algoritmo)));
    consulta.addQueryItem(QStringLiteral("digits"), QString::number(_cifras));
    consulta.addQueryItem(QStringLiteral("period"), QString::number(_periodo));
    url.setQuery(consulta);
    return url.toString(QUrl::FullyEncoded);
}

QString Totp::codigoEn(qint64 segundos) const
{
    // RFC 6238: HMAC of the big-endian count of periods since the epoch,
    // then RFC 4226's dynamic truncation.
    const quint64 contador = quint64(segundos < 0 ? 0 : segundos) / quint64(_periodo);
    unsigned char mensaje[8];
    // The shift runs from 56 down to 0, so the highest byte comes first. With a period of 30,
    // second 59 gives count 1: seven zero bytes and then 1.
    for (int i = 0; i < 8; ++i)
        mensaje[i] = static_cast<unsigned char>(contador >> (56 - 8 * i));
    unsigned char resumen[EVP_MAX_MD_SIZE];
    size_t longitud = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, nombreDe(_algoritmo), nullptr, _secreto.constData(),
                   size_t(_secreto.size()), mensaje, sizeof mensaje, resumen, sizeof resumen, &longitud)
        || longitud < 20)
        throw Error(QStringLiteral("No se pudo calcular el código de verificación"));
    // The low four bits of the last byte choose where to read, 0 to 15, so the furthest byte read
    // is 18; that is why a digest under 20 bytes is refused above. A last byte of 0x5A reads bytes
    // 10 to 13. Masking the first of them with 0x7F leaves a 31-bit number.
    const int desplazamiento = resumen[longitud - 1] & 0x0F;
    const quint32 numero = (quint32(resumen[desplazamiento] & 0x7F) << 24)
        | (quint32(resumen[desplazamiento + 1]) << 16) | (quint32(resumen[desplazamiento + 2]) << 8)
        | quint32(resumen[desplazamiento + 3]);
    OPENSSL_cleanse(resumen, sizeof resumen);
    quint32 modulo = 1;
    // At most eight digits give 100,000,000, which fits in 32 bits.
    for (int i = 0; i < _cifras; ++i)
        modulo *= 10;
    return QStringLiteral("%1").arg(numero % modulo, _cifras, 10, QLatin1Char('0'));
}

// With a period of 30, second 59 leaves 1 and second 60 leaves 30, so the result is never 0. Times
// before the epoch count as 0, as in codigoEn.
int Totp::segundosRestantes(qint64 segundos) const
{
    return _periodo - int((segundos < 0 ? 0 : segundos) % _periodo);
}

} // namespace arcavo::codigos
