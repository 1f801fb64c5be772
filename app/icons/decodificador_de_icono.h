// Turns the bytes of a cached favicon into the small image a row draws, and
// refuses anything that could cost more than such an image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace arcavo {

// Widest and tallest image accepted, in pixels, and the most one side may
// exceed the other (1:4).
inline constexpr int ladoMaximoDeIcono = 256;
inline constexpr int proporcionMaximaDeIcono = 4;

// The size an image of that size is drawn at in a row, in logical pixels:
// anchoLogico wide, its height following the image's proportions.
QSize tamanoDibujado(const QSize& original, int anchoLogico);

// Decodes a PNG or ICO body (told by its first bytes; nothing else is tried)
// straight to its drawn size times proporcion, the largest device pixel ratio
// in use. A null image when the format is another, the header is unreadable,
// the image is larger than ladoMaximoDeIcono on a side or longer than
// proporcionMaximaDeIcono times its other side, or it does not decode.
// Safe on any thread; never throws.
QImage decodificarIcono(const QByteArray& cuerpo, int anchoLogico, qreal proporcion);

} // namespace arcavo
