// agregar: a new entry at the end of the vault; prints its identifier.
#include "cli/consola.h"
#include "cli/formulario.h"
#include "storage/texto.h"

namespace arcavo::cli {

void agregar(Contexto& contexto)
{
    if (!contexto.orden.valor(QStringLiteral("titulo")))
        throw ErrorDeUso(QStringLiteral("Falta «--titulo»."), contexto.orden.comando);
    comprobarTituloDado(contexto.orden);

    EstadoGeneral& estado = contexto.estadoDesbloqueado();
    Entrada entrada = estado.nuevaEntrada();
    aplicarCampos(contexto.orden, entrada);
    const QString identificador = entrada.identificador;
    guardar(contexto, estado, std::move(entrada));
    contexto.salida += aUtf8(identificador) + '\n';
}

} // namespace arcavo::cli
