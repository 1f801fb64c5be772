// The general state's operations on an entry's deletion: to the trash (or
// out of the vault in the original format), back from it, and for good.
// The rules of the trash are storage/papelera.h.
#include "state/estado_general.h"

#include "storage/marcas_de_tiempo.h"
#include "storage/papelera.h"

#include <algorithm>

namespace arcavo {

namespace {

bool hayGrupo(const std::vector<Elemento>& elementos, const QString& identificador)
{
    return std::any_of(elementos.begin(), elementos.end(), [&](const Elemento& elemento) {
        return elemento.grupoDeEntradas && elemento.grupoDeEntradas->identificador == identificador;
    });
}

// Out of the trash, into its group or, when that group is gone, the top level.
void sacarDePapelera(std::vector<Elemento>& elementos, Elemento& elemento)
{
    elemento.papelera = 0;
    if (elemento.entrada && !elemento.entrada->grupo.isEmpty() && !hayGrupo(elementos, elemento.entrada->grupo))
        elemento.entrada->grupo.clear();
}

bool quitarEntrada(std::vector<Elemento>& elementos, const QString& identificador)
{
    Elemento* elemento = elementoDeEntrada(elementos, identificador);
    if (!elemento)
        return false;
    elementos.erase(elementos.begin() + (elemento - elementos.data()));
    return true;
}

} // namespace

std::optional<QString> EstadoGeneral::eliminarEntrada(const QString& identificador)
{
    const bool conPapelera = reforzada();
    return _cambiarBoveda("eliminando entrada", [&](std::vector<Elemento>& elementos) {
        if (!conPapelera)
            return quitarEntrada(elementos, identificador);
        Elemento* elemento = elementoDeEntrada(elementos, identificador);
        if (!elemento || enPapelera(*elemento))
            return false;
        // The moment it went in is stamped with the save.
        elemento->papelera = milisegundosDesde1970();
        return true;
    });
}

std::optional<QString> EstadoGeneral::restaurarEntrada(const Entrada& entrada, std::size_t posicion)
{
    return _cambiarBoveda("restaurando entrada", [&](std::vector<Elemento>& elementos) {
        if (Elemento* elemento = elementoDeEntrada(elementos, entrada.identificador)) {
            if (!enPapelera(*elemento))
                return false;
            sacarDePapelera(elementos, *elemento);
            return true;
        }
        const std::size_t donde = std::min(posicion, elementos.size());
        elementos.insert(elementos.begin() + std::ptrdiff_t(donde), Elemento::deEntrada(entrada.copia()));
        return true;
    });
}

std::optional<QString> EstadoGeneral::restaurarDePapelera(const QString& identificador)
{
    return _cambiarBoveda("restaurando entrada", [&](std::vector<Elemento>& elementos) {
        Elemento* elemento = elementoDeEntrada(elementos, identificador);
        if (!elemento || !enPapelera(*elemento))
            return false;
        sacarDePapelera(elementos, *elemento);
        return true;
    });
}

std::optional<QString> EstadoGeneral::eliminarDefinitivamente(const QString& identificador)
{
    return _cambiarBoveda("eliminando entrada",
                          [&](std::vector<Elemento>& elementos) { return quitarEntrada(elementos, identificador); });
}

std::optional<QString> EstadoGeneral::vaciarPapelera()
{
    return _cambiarBoveda("vaciando la papelera", [](std::vector<Elemento>& elementos) {
        return std::erase_if(elementos, [](const Elemento& elemento) { return enPapelera(elemento); }) > 0;
    });
}

void EstadoGeneral::_vaciarPapeleraCaducada()
{
    if (!reforzada() || !hayCaducadasEnPapelera(_baseDeDatosActual.elementos(), milisegundosDesde1970()))
        return;
    // Any save takes them out; this one changes nothing else. A failure is
    // logged there, and the next save tries again.
    (void)_cambiarBoveda("vaciando la papelera", [](std::vector<Elemento>&) { return true; });
}

} // namespace arcavo
