// eliminar: moves one entry to the trash (reinforced vaults), or removes it
// (--definitivo, and the original format), and saves the vault.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "cli/eleccion.h"

namespace arcavo::cli {

void eliminar(Contexto& contexto)
{
    // Chosen before the merge, as listar showed it: a position may move.
    const QString identificador = entradaElegida(contexto.estadoDesbloqueado().baseDeDatosActual(),
                                                 contexto.orden.posicionales.first())
                                      .identificador;
    EstadoGeneral& estado = contexto.estadoParaCambiar();
    const bool definitivo = contexto.orden.bandera(QStringLiteral("definitivo"));
    if (const auto error = definitivo ? estado.eliminarDefinitivamente(identificador)
                                      : estado.eliminarEntrada(identificador))
        throw Fallo(*error);
    contexto.cambioGuardado = true;
}

} // namespace arcavo::cli
