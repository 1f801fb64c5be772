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
    EstadoGeneral& estado = contexto.estadoDesbloqueado();
    // A copy, so that the stored entry keeps its values if the save fails.
    Entrada entrada = entradaElegida(estado.baseDeDatosActual(), contexto.orden.posicionales.first()).copia();
    aplicarCampos(contexto.orden, clave, entrada);
    guardar(estado, entrada);
    contexto.cambioGuardado = true;
}

} // namespace arcavo::cli
