// The trash of a reinforced vault: an entry deleted by the user stays in the
// vault, marked with the moment it went in (Elemento::papelera), hidden from
// the list, the search and the browser, until it is restored, deleted for
// good or has been there diasEnLaPapelera. The original format has no trash:
// a deletion there is at once.
#pragma once

#include "storage/elemento.h"
#include "storage/eliminado.h"

#include <QString>

#include <vector>

namespace arcavo {

// How long an element stays in the trash; past that the next open or save
// deletes it for good. One exactly that old still stays.
constexpr qint64 diasEnLaPapelera = 30;

inline bool enPapelera(const Elemento& elemento)
{
    return elemento.papelera != 0;
}

// The positions of the elements outside the trash, ascending.
std::vector<int> posicionesFueraDePapelera(const std::vector<Elemento>& elementos);
// The positions of the elements in the trash, the latest to go in first.
std::vector<int> posicionesEnPapelera(const std::vector<Elemento>& elementos);

// Whether some element has been in the trash longer than diasEnLaPapelera at
// ahora (milliseconds since 1970, UTC).
bool hayCaducadasEnPapelera(const std::vector<Elemento>& elementos, qint64 ahora);

// Deletes for good the elements that have been in the trash longer than
// diasEnLaPapelera, each with a deletion record as of its going in (or
// after its last change), so that a merge keeps it gone but an edit made
// elsewhere after it went in still wins. Returns how many went.
int vaciarCaducadasDePapelera(std::vector<Elemento>& elementos, std::vector<Eliminado>& eliminados, qint64 ahora);

// The element of the entry with that identifier, or null.
Elemento* elementoDeEntrada(std::vector<Elemento>& elementos, const QString& identificador);

} // namespace arcavo
