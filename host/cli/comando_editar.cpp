// editar: changes only the fields given; identifier and position stay.
#include "cli/consola.h"
#include "cli/eleccion.h"
#include "cli/formulario.h"

namespace arcavo::cli {

void editar(Contexto& contexto)
{
    if (!cambiaAlgunCampo(contexto.orden))
        throw ErrorDeUso(QStringLiteral("Indique al menos un campo que cambiar."), contexto.orden.comando);
    comprobarTituloDado(contexto.orden);

    const std::optional<QString> clave = leerClaveDeEntrada(contexto);
    // Chosen before the merge, as listar showed it: a position may move. The
    // fields are then changed on the merged entry.
    const QString identificador = entradaElegida(contexto.estadoDesbloqueado().baseDeDatosActual(),
                                                 contexto.orden.posicionales.first())
                                      .identificador;
    EstadoGeneral& estado = contexto.estadoParaCambiar();
    // A copy, so that the stored entry keeps its values if the save fails.
    Entrada entrada = entradaElegida(estado.baseDeDatosActual(), identificador).copia();
    aplicarCampos(contexto.orden, clave, entrada);
    guardar(estado, entrada);
    contexto.cambioGuardado = true;
}

} // namespace arcavo::cli
