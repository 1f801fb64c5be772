// A column of a fixed greatest width, centred in the view; with scrolling
// when the view is too short for it.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace arcavo {

class ColumnaCentrada : public QWidget {
    Q_OBJECT

public:
    // The column is at most ancho wide, inside a margen on every side.
    ColumnaCentrada(int ancho, int margen, bool desplazable, QWidget* padre = nullptr);

    // Where the column's items go, top to bottom.
    QVBoxLayout* columna() const { return _columna; }

private:
    QVBoxLayout* _columna;
};

} // namespace arcavo
