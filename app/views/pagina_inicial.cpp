/*
 * Keeps the one child view that fits the general state and swaps it when the choice changes.
 * seleccionarVista ranks the conditions, seleccionar compares its answer with the view on show,
 * and construir makes the replacement. The constructor calls seleccionar once itself, since the
 * signal covers later changes only. A notice from the home view waits in _avisoAlDesbloquear until
 * the next swap, where the unlock view picks it up.
 */
#include "views/pagina_inicial.h"

#include "state/estado_general.h"
#include "views/pagina_inicial_error.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"
#include "views/pagina_inicial_primer_uso.h"

#include <QVBoxLayout>

namespace arcavo {

VistaDeInicio seleccionarVista(const EstadoGeneral& estado)
{
    // The order is the priority: with an error message set, the error view wins even if a vault is
    // open.
    if (estado.mensajeDeError())
        return VistaDeInicio::error;
    if (estado.primerUso())
        return VistaDeInicio::primerUso;
    if (estado.baseDeDatosActual().inicializada())
        return VistaDeInicio::inicializado;
    return VistaDeInicio::inicializar;
}

PaginaInicial::PaginaInicial(EstadoGeneral& estado, QWidget* padre) : QWidget(padre), _estado(estado)
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    connect(&_estado, &EstadoGeneral::cambio, this, &PaginaInicial::seleccionar);
    seleccionar();
}

void PaginaInicial::seleccionar()
{
    const VistaDeInicio nueva = seleccionarVista(_estado);
    // _seleccion starts as error, so without the test of _vista a first choice of error would
    // count as already shown and no view would be built.
    if (_vista && nueva == _seleccion)
        return;
    _seleccion = nueva;
    if (_vista) {
        // The change may come from inside the view being replaced, which
        // still runs: it goes once that has returned.
        layout()->removeWidget(_vista);
        _vista->hide();
        _vista->deleteLater();
    }
    _vista = construir(nueva);
    // Cleared only after construir, which reads it. A notice therefore reaches the very next view
    // or none.
    _avisoAlDesbloquear.clear();
    layout()->addWidget(_vista);
    _vista->show();
}

QWidget* PaginaInicial::construir(VistaDeInicio vista)
{
    switch (vista) {
    case VistaDeInicio::error: return new PaginaInicialError(_estado, this);
    case VistaDeInicio::primerUso: return new PaginaInicialPrimerUso(_estado, this);
    case VistaDeInicio::inicializado: {
        auto* inicio = new PaginaInicialInicializado(_estado, this);
        // The notice has to arrive before the state change that swaps the views, because the
        // unlock view reads it while being built.
        connect(inicio, &PaginaInicialInicializado::avisoAlBloquear, this,
                [this](const QString& aviso) { _avisoAlDesbloquear = aviso; });
        return inicio;
    }
    case VistaDeInicio::inicializar: {
        auto* desbloqueo = new PaginaInicialInicializar(_estado, this);
        if (!_avisoAlDesbloquear.isEmpty())
            desbloqueo->avisar(_avisoAlDesbloquear);
        return desbloqueo;
    }
    }
    return nullptr;
}

} // namespace arcavo
