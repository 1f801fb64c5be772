// combinar: merges another copy of the vault, or the conflict copies that a
// sync service left in the data folder; prints what came in.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/texto.h"

namespace arcavo::cli {

void combinar(Contexto& contexto)
{
    EstadoGeneral& estado = contexto.estadoDesbloqueado();
    if (!estado.reforzada())
        throw Fallo(QStringLiteral("Solo una bóveda reforzada se puede combinar con otra copia; no se combinó nada. "
                                   "Refuércela con «arcavo-cli reforzar»."));
    ResumenDeCombinacion resumen;
    if (!contexto.orden.posicionales.isEmpty()) {
        const arcavo::Resultado<ResumenDeCombinacion> resultado = estado.combinarCopia(
            contexto.orden.posicionales.first());
        if (!resultado.correcto())
            throw Fallo(resultado.mensaje());
        contexto.cambioGuardado = true;
        resumen = resultado.resumen();
    } else {
        const EstadoGeneral::CopiasEnConflicto hecho = estado.combinarCopiasEnConflicto();
        contexto.cambioGuardado = hecho.combinadas > 0;
        for (const QString& linea : hecho.avisos)
            contexto.aviso += aUtf8(linea) + '\n';
        resumen = hecho.resumen;
    }
    contexto.salida += aUtf8(textoDeResumen(resumen)) + '\n';
}

} // namespace arcavo::cli
