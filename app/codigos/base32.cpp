/*
 * Converts between bytes and base32 text through an accumulator: decoding adds 5 bits per
 * character and takes out 8, encoding does the reverse. Both directions share one alphabet, in
 * which a character's position is its 5-bit value.
 */
#include "codigos/base32.h"

#include <cstring>

namespace arcavo::codigos {

namespace {
constexpr char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
} // namespace

std::optional<QByteArray> desdeBase32(const QString& texto)
{
    QByteArray bytes;
    quint32 acumulado = 0;
    int bits = 0;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('='))
            continue;
        const char letra = c.toUpper().toLatin1();
        // toLatin1 gives 0 for a character outside Latin-1, and strchr would match that 0 with the
        // alphabet's closing null, so it is refused first.
        const char* hallada = letra ? std::strchr(alfabeto, letra) : nullptr;
        if (!hallada)
            return std::nullopt;
        acumulado = (acumulado << 5) | quint32(hallada - alfabeto);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((acumulado >> bits) & 0xFF));
        }
    }
    // What is left over is less than a byte; set bits there mean the text
    // was cut or mistyped.
    if ((acumulado & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

QString aBase32(const QByteArray& bytes)
{
    QString texto;
    quint32 acumulado = 0;
    int bits = 0;
    for (const char byte : bytes) {
        acumulado = (acumulado << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            texto.append(QLatin1Char(alfabeto[(acumulado >> bits) & 0x1F]));
        }
    }
    // The last 1 to 4 bits are filled with zeros on the right: the byte 0xFF gives 11111 and then
    // 11100, so "74".
    if (bits > 0)
        texto.append(QLatin1Char(alfabeto[(acumulado << (5 - bits)) & 0x1F]));
    return texto;
}

} // namespace arcavo::codigos
