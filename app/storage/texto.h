// Text helpers shared by the cipher and the JSON writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace arcavo {

// True for the white space that is trimmed from a password: U+0009 to U+000D,
// U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000 and U+FEFF. QChar::isSpace lacks U+FEFF, hence our own test.
bool esEspacioEnBlanco(char16_t c);

// The text without white space at either end; inner white space stays.
QString recortarEspacios(QStringView texto);
// The same as a view into the text, without a copy (for passwords).
QStringView sinEspaciosAlrededor(QStringView texto);

// Appends the UTF-8 encoding of the text. An unpaired surrogate becomes
// U+FFFD (Qt's own encoder writes '?' instead, which would change the key
// derived from a password and the bytes of a saved vault).
void anexarUtf8(QByteArray& destino, QStringView texto);

// Writes the UTF-8 of the text at destino, which must have room for three
// bytes per UTF-16 code unit, and returns the end of what it wrote.
char* escribirUtf8(char* destino, QStringView texto);

// Writes the UTF-8 of the one character that starts at p (a surrogate pair
// counts as one) and moves p past it. An unpaired surrogate becomes U+FFFD.
inline char* escribirCaracterUtf8(char* destino, const char16_t*& p, const char16_t* fin)
{
    char32_t c = *p++;
    if (c < 0x80) {
        *destino++ = char(c);
        return destino;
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
    return destino;
}
QByteArray aUtf8(QStringView texto);

} // namespace arcavo
