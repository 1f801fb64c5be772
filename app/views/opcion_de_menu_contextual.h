// One option of an element's context menu, and the menu row it shows: its
// icon in its own colour, a space, and its text.
#pragma once

#include "glyphs/icons.h"
#include "storage/opciones_de_menu_contextual.h"

#include <QColor>
#include <QString>

class QWidget;

namespace arcavo {

// A menu row as every menu of the program shows it: the icon in its colour
// (default size), a space, the text; named for a screen reader by the text.
QWidget* filaDeMenu(material::Icon icono, const QColor& colorDelIcono, const QString& texto,
                    const QColor& colorDelTexto);

class OpcionDeMenuContextual {
public:
    explicit OpcionDeMenuContextual(OpcionDeMenuContextualValor valor) : valor(valor) {}

    material::Icon icono() const;
    QColor colorDelIcono() const;
    QString texto() const;

    // The row of the menu: icon (default size), " ", text, side by side.
    QWidget* construirFila() const;

    OpcionDeMenuContextualValor valor;
};

} // namespace arcavo
