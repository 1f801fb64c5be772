// Merging two copies of one vault, each the elements it holds and the
// deletions it remembers. Pure: neither copy is changed, nothing is read or
// written. The result is the same whichever copy comes first, and merging
// it again with either copy changes nothing.
#pragma once

#include "storage/elemento.h"
#include "storage/eliminado.h"

#include <QString>

#include <vector>

namespace arcavo {

// What the merge changed in the first copy's entries and groups.
struct ResumenDeCombinacion {
    int nuevas = 0;
    int modificadas = 0;
    int eliminadas = 0;
    int gruposNuevos = 0;
    int gruposModificados = 0;
    int gruposEliminados = 0;

    bool vacio() const
    {
        return nuevas == 0 && modificadas == 0 && eliminadas == 0 && gruposNuevos == 0 && gruposModificados == 0
            && gruposEliminados == 0;
    }
    bool operator==(const ResumenDeCombinacion&) const = default;
    // Adds what another merge changed, for a summary of several copies.
    ResumenDeCombinacion& operator+=(const ResumenDeCombinacion& otro)
    {
        nuevas += otro.nuevas;
        modificadas += otro.modificadas;
        eliminadas += otro.eliminadas;
        gruposNuevos += otro.gruposNuevos;
        gruposModificados += otro.gruposModificados;
        gruposEliminados += otro.gruposEliminados;
        return *this;
    }
};

struct Combinacion {
    std::vector<Elemento> elementos;
    std::vector<Eliminado> eliminados; // by identifier and creation time
    ResumenDeCombinacion resumen;
    // The same seen from the second copy: what the merge changed in its
    // entries, as the merge with the copies the other way round would say.
    ResumenDeCombinacion resumenDeSuyos;
    // Whether the second copy lacks anything of the result: an element, a
    // version of one, its times, its place in the list or a deletion.
    bool difiereDeSuyos = false;
};

// The rules, for elements matched by identifier and creation time:
// - two elements with one identifier but different creation times are two
//   elements: the later one gets a new identifier, drawn from its own
//   identifier and creation time, so that every merge draws the same one;
// - the later modificado wins, and the other version goes into the history
//   unless its texts are the same; histories are united without repeats,
//   newest first, and not cut (the next change of the entry cuts it);
// - a deletion names an element by identifier and creation time; it wins
//   over a version modified before it or at the same moment, and loses to
//   one modified after it;
// - an element is in the trash after the latest going in of either copy,
//   unless a version saved after that moment (an edit, a restore) wins;
// - a deleted group that a remaining entry belongs to stays, and its
//   deletion is forgotten;
// - the order of both lists is kept, and where they differ the older
//   element comes first.
// Equal times are decided by the texts, never by which copy is which.
Combinacion combinar(const std::vector<Elemento>& nuestros, const std::vector<Eliminado>& nuestrosEliminados,
                     const std::vector<Elemento>& suyos, const std::vector<Eliminado>& suyosEliminados);

// "3 entradas nuevas, 1 modificada, 2 eliminadas".
QString textoDeResumen(const ResumenDeCombinacion& resumen);

} // namespace arcavo
