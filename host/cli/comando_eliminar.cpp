// eliminar: removes one entry and saves the vault.
#include "comandos.h"
#include "consola.h"
#include "eleccion.h"

namespace arcavo::cli {

void eliminar(Contexto& contexto)
{
    EstadoGeneral& estado = contexto.estadoDesbloqueado();
    const QString identificador = entradaElegida(estado.baseDeDatosActual(), contexto.orden.posicionales.first()).identificador;
    if (const auto error = estado.eliminarEntrada(identificador))
        throw Fallo(*error);
}

} // namespace arcavo::cli
