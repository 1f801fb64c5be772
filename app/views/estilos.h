// Colours and texts styles that several views share.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace arcavo::material {
class MessageLine;
}

namespace arcavo::estilos {

// Headings and the confirmation bars. Darker than Material's blue grey
// 0xFF607D8B and red accent 0xFFFF5252: the bars' text and "Deshacer", and
// the message lines on the page, read at 4.5:1 on them (WCAG AA).
inline const QColor azulGris = QColor::fromRgba(0xFF37474F);
// Message lines and the alert bars.
inline const QColor rojoAcento = QColor::fromRgba(0xFFC62828);

// A text of the application's font at a pixel size and weight, wrapping.
QLabel* texto(const QString& contenido, int tamano, QFont::Weight peso = QFont::Normal, QWidget* padre = nullptr);

// The "Arcavo" heading of the start-up views: 30, bold, blue grey.
QLabel* encabezadoArcavo(QWidget* padre = nullptr);

// The message line of the start-up views: bold, red accent, always one line
// high even when blank; each new message is read out by a screen reader.
material::MessageLine* lineaDeMensaje(QWidget* padre = nullptr);

} // namespace arcavo::estilos
