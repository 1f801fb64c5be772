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

// Appends the UTF-8 encoding of the text. An unpaired surrogate becomes
// U+FFFD (Qt's own encoder writes '?' instead, which would change the key
// derived from a password and the bytes of a saved vault).
void anexarUtf8(QByteArray& destino, QStringView texto);

// Writes the UTF-8 of the text at destino, which must have room for three
// bytes per UTF-16 code unit, and returns the end of what it wrote.
char* escribirUtf8(char* destino, QStringView texto);
QByteArray aUtf8(QStringView texto);

} // namespace arcavo
