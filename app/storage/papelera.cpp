/*
 * Splits a vault's elements by their trash mark and removes those that have stayed too long. One
 * expiry test serves both the check and the purge, so with the same elements and time they agree.
 * The position lists index into the vector they were given and go stale once elements are removed
 * from it, as the purge does.
 */
#include "storage/papelera.h"

#include <algorithm>

namespace arcavo {

namespace {

// The 64-bit day count keeps the whole product in 64 bits; 30 days are 2,592,000,000 ms, more than
// a 32-bit int holds.
constexpr qint64 duracionEnLaPapelera = diasEnLaPapelera * 24 * 60 * 60 * 1000;

bool caducada(const Elemento& elemento, qint64 ahora)
{
    return enPapelera(elemento) && ahora - elemento.papelera > duracionEnLaPapelera;
}

} // namespace

std::vector<int> posicionesFueraDePapelera(const std::vector<Elemento>& elementos)
{
    std::vector<int> posiciones;
    posiciones.reserve(elementos.size());
    for (int i = 0; i < int(elementos.size()); ++i)
        if (!enPapelera(elementos[size_t(i)]))
            posiciones.push_back(i);
    return posiciones;
}

std::vector<int> posicionesEnPapelera(const std::vector<Elemento>& elementos)
{
    std::vector<int> posiciones;
    for (int i = 0; i < int(elementos.size()); ++i)
        if (enPapelera(elementos[size_t(i)]))
            posiciones.push_back(i);
    std::stable_sort(posiciones.begin(), posiciones.end(),
                     [&](int a, int b) { return elementos[size_t(a)].papelera > elementos[size_t(b)].papelera; });
    return posiciones;
}

bool hayCaducadasEnPapelera(const std::vector<Elemento>& elementos, qint64 ahora)
{
    return std::any_of(elementos.begin(), elementos.end(),
                       [ahora](const Elemento& elemento) { return caducada(elemento, ahora); });
}

int vaciarCaducadasDePapelera(std::vector<Elemento>& elementos, std::vector<Eliminado>& eliminados, qint64 ahora)
{
    int vaciadas = 0;
    for (const Elemento& elemento : elementos) {
        if (!caducada(elemento, ahora))
            continue;
        // Going in at 1000 after a change at 1000 gives 1001, so the record is later than the
        // element's last change.
        const qint64 momento = std::max(elemento.papelera, elemento.modificado() + 1);
        // An existing record for the same identifier and creation time is raised, never lowered,
        // instead of being duplicated.
        const auto previo = std::find_if(eliminados.begin(), eliminados.end(), [&](const Eliminado& eliminado) {
            return eliminado.identificador == elemento.identificador() && eliminado.creado == elemento.creado();
        });
        if (previo != eliminados.end())
            previo->momento = std::max(previo->momento, momento);
        else
            eliminados.push_back({elemento.identificador(), momento, elemento.creado()});
        ++vaciadas;
    }
    // Erased after the loop, since erasing inside it would invalidate its iterators; the same
    // ahora picks the same elements.
    if (vaciadas > 0)
        std::erase_if(elementos, [ahora](const Elemento& elemento) { return caducada(elemento, ahora); });
    return vaciadas;
}

// Elements in the trash are found too. The pointer leads into the vector, so adding or removing
// elements can invalidate it.
Elemento* elementoDeEntrada(std::vector<Elemento>& elementos, const QString& identificador)
{
    const auto posicion = std::find_if(elementos.begin(), elementos.end(), [&](const Elemento& elemento) {
        return elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada
            && elemento.entrada->identificador == identificador;
    });
    return posicion == elementos.end() ? nullptr : &*posicion;
}

} // namespace arcavo
