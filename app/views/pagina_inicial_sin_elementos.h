// PaginaInicialSinElementos, the body of the home view for a vault without
// elements: one fixed text.
#pragma once

#include <QWidget>

namespace arcavo {

class PaginaInicialSinElementos : public QWidget {
    Q_OBJECT

public:
    explicit PaginaInicialSinElementos(QWidget* padre = nullptr);
};

} // namespace arcavo
