/*
 * Trims white space and encodes UTF-16 as UTF-8. Trimming works on a view and copies only when a
 * QString is wanted; the encoding functions all end in escribirUtf8, which relies on its caller
 * for enough space.
 */
#include "storage/texto.h"

namespace arcavo {

bool esEspacioEnBlanco(char16_t c)
{
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView sinEspaciosAlrededor(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esEspacioEnBlanco(texto[inicio].unicode()))
        ++inicio;
    // Stops at inicio, so a text of only white space gives an empty view.
    while (fin > inicio && esEspacioEnBlanco(texto[fin - 1].unicode()))
        --fin;
    return texto.mid(inicio, fin - inicio);
}

QString recortarEspacios(QStringView texto)
{
    return sinEspaciosAlrededor(texto).toString();
}

char* escribirUtf8(char* destino, QStringView texto)
{
    const char16_t* p = texto.utf16();
    const char16_t* const fin = p + texto.size();
    while (p < fin)
        destino = escribirCaracterUtf8(destino, p, fin);
    return destino;
}

void anexarUtf8(QByteArray& destino, QStringView texto)
{
    const qsizetype antes = destino.size();
    // Grows to the worst case, then is cut to what was written: é and € reserve 6 bytes and use 5.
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
