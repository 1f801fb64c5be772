/*
 * Resolves an ID to an index with a full pass over the identifiers and then, if none matches, as a
 * position. entradaElegida builds on that and turns a miss or a group into a Fallo.
 */
#include "cli/eleccion.h"

#include "cli/consola.h"

#include <algorithm>

namespace arcavo::cli {

std::optional<std::size_t> buscarElemento(const BaseDeDatos& base, const QString& id)
{
    const std::vector<Elemento>& elementos = base.elementos();
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        const Elemento& elemento = elementos[i];
        if ((elemento.entrada && elemento.entrada->identificador == id)
            || (elemento.grupoDeEntradas && elemento.grupoDeEntradas->identificador == id))
            return i;
    }
    // Only plain decimal digits make a position: no sign, no spaces.
    const bool soloCifras = !id.isEmpty()
        && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // Digits too large for 64 bits leave this false and so name nothing.
    bool numero = false;
    const qulonglong posicion = soloCifras ? id.toULongLong(&numero) : 0;
    // With three elements, "3" gives index 2, while "0" and "4" give none.
    if (numero && posicion >= 1 && posicion <= elementos.size())
        return std::size_t(posicion - 1);
    return std::nullopt;
}

const Entrada& entradaElegida(const BaseDeDatos& base, const QString& id)
{
    const std::optional<std::size_t> indice = buscarElemento(base, id);
    if (!indice)
        throw Fallo(QStringLiteral("No hay ninguna entrada con el identificador o la posición «%1».").arg(id));
    const Elemento& elemento = base.elementos()[*indice];
    if (elemento.tipo() != ElementoInicialTipo::entrada || !elemento.entrada)
        throw Fallo(QStringLiteral("El elemento «%1» es un grupo de entradas, no una entrada.").arg(id));
    // A reference into the vault's own list, not a copy: it must not be used after that list
    // changes.
    return *elemento.entrada;
}

} // namespace arcavo::cli
