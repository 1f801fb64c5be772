// The times, histories and deletions of a reinforced vault, kept up to date
// at every save by comparing the list before and after the change.
#pragma once

#include "storage/elemento.h"
#include "storage/eliminado.h"

#include <vector>

namespace arcavo {

// Milliseconds since 1970, UTC, now.
qint64 milisegundosDesde1970();

// Stamps despues, the list after a change, against antes, the list the
// change started from, matched by identifier: a new element gets creado
// (unless it has one: an undone deletion) and modificado; a changed one
// keeps creado, gets a later modificado and its previous version at the
// front of its history, cut to maximoDeVersiones; an unchanged one keeps
// the times and history it had. An element that goes to the trash gets the
// moment it went in, later than its last change; one that comes out of it a
// modificado later than that moment. Times and history are the list's, whatever
// the change put there. An element that is gone is recorded in eliminados.
// A new modificado is always later than the one it replaces, even when this
// machine's clock is behind the one that wrote it.
void marcarCambios(const std::vector<Elemento>& antes, std::vector<Elemento>& despues,
                   std::vector<Eliminado>& eliminados, qint64 ahora);

} // namespace arcavo
