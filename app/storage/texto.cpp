#include "texto.h"

namespace arcavo {

bool esEspacioEnBlanco(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    switch (c) {
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QString recortarEspacios(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esEspacioEnBlanco(texto[inicio].unicode()))
        ++inicio;
    while (fin > inicio && esEspacioEnBlanco(texto[fin - 1].unicode()))
        --fin;
    return texto.mid(inicio, fin - inicio).toString();
}

char* escribirUtf8(char* destino, QStringView texto)
{
    const char16_t* p = texto.utf16();
    const char16_t* const fin = p + texto.size();
    while (p < fin) {
        char32_t c = *p++;
        if (c < 0x80) {
            *destino++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool alta = c <= 0xDBFF;
            if (alta && p < fin && *p >= 0xDC00 && *p <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
            else
                c = 0xFFFD;
        }
        if (c < 0x800) {
            *destino++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *destino++ = char(0xE0 | (c >> 12));
            *destino++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *destino++ = char(0xF0 | (c >> 18));
            *destino++ = char(0x80 | ((c >> 12) & 0x3F));
            *destino++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *destino++ = char(0x80 | (c & 0x3F));
    }
    return destino;
}

void anexarUtf8(QByteArray& destino, QStringView texto)
{
    const qsizetype antes = destino.size();
    destino.resize(antes + texto.size() * 3);
    char* fin = escribirUtf8(destino.data() + antes, texto);
    destino.resize(fin - destino.constData());
}

QByteArray aUtf8(QStringView texto)
{
    QByteArray bytes;
    anexarUtf8(bytes, texto);
    return bytes;
}

} // namespace arcavo
