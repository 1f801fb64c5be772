// PaginaInicial, the start page: fills the window with exactly one of four
// views, chosen from the general state anew at every change it announces. A
// view that is chosen again stays as it is, with what was typed in it. What
// the home view had to drop at a lock is told by the unlock view after it.
#pragma once

#include <QPointer>
#include <QWidget>

namespace arcavo {

class EstadoGeneral;

enum class VistaDeInicio { error, primerUso, inicializado, inicializar };

// The first rule that holds: a start-up error, the first use, an open vault,
// otherwise the unlock. Changes nothing.
VistaDeInicio seleccionarVista(const EstadoGeneral& estado);

class PaginaInicial : public QWidget {
    Q_OBJECT

public:
    PaginaInicial(EstadoGeneral& estado, QWidget* padre = nullptr);

    VistaDeInicio seleccion() const { return _seleccion; }
    QWidget* vistaActual() const { return _vista; }

private:
    void seleccionar();
    QWidget* construir(VistaDeInicio vista);

    EstadoGeneral& _estado;
    VistaDeInicio _seleccion = VistaDeInicio::error;
    QPointer<QWidget> _vista;
    QString _avisoAlDesbloquear;
};

} // namespace arcavo
