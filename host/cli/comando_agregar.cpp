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

    const std::optional<QString> clave = leerClaveDeEntrada(contexto);
    EstadoGeneral& estado = contexto.estadoParaCambiar();
    Entrada entrada = estado.nuevaEntrada();
    aplicarCampos(contexto.orden, clave, entrada);
    guardar(estado, entrada);
    contexto.cambioGuardado = true;
    contexto.salida += aUtf8(entrada.identificador) + '\n';
}

} // namespace arcavo::cli
