// eliminar: removes one entry and saves the vault.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "cli/eleccion.h"

namespace arcavo::cli {

void eliminar(Contexto& contexto)
{
    EstadoGeneral& estado = contexto.estadoDesbloqueado();
    const QString identificador =
        entradaElegida(estado.baseDeDatosActual(), contexto.orden.posicionales.first()).identificador;
    if (const auto error = estado.eliminarEntrada(identificador))
        throw Fallo(*error);
    contexto.cambioGuardado = true;
}

} // namespace arcavo::cli
