// PaginaInicialError, the view of a failed start-up: the general state's
// message, centred, and nothing to do but close the window.
#pragma once

#include <QWidget>

class QLabel;

namespace arcavo {

class EstadoGeneral;

class PaginaInicialError : public QWidget {
    Q_OBJECT

public:
    PaginaInicialError(EstadoGeneral& estado, QWidget* padre = nullptr);

    QString texto() const;

private:
    QLabel* _texto;
};

} // namespace arcavo
