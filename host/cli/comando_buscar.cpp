// buscar: the elements that the home view's search would show, as listar
// prints them.
#include "cli/comandos.h"
#include "state/busqueda.h"
#include "storage/papelera.h"

namespace arcavo::cli {

void buscar(Contexto& contexto)
{
    const QStringList palabras = palabrasDeConsulta(contexto.orden.posicionales.first());
    const std::vector<Elemento>& elementos = contexto.estadoDesbloqueado().baseDeDatosActual().elementos();
    for (std::size_t i = 0; i < elementos.size(); ++i)
        if (!enPapelera(elementos[i]) && coincide(elementos[i], palabras))
            anexarLineaDeListado(contexto.salida, i, elementos[i]);
}

} // namespace arcavo::cli
