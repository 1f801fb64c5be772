// An entry's site icon, as the entry list shows it.
#pragma once

#include "icons/icono_de_entrada.h"

#include <QString>

#include <memory>

namespace arcavo {

class Entrada;

// The view for the address: the address is parsed here, on the calling (UI)
// thread, and the rest runs on an icon worker. Never waits.
std::unique_ptr<IconoDeEntrada> obtenerIconoDesdeURL(const QString& directorio, const QString& direccion);

// The entry's icon view. An empty address (tested untrimmed: spaces are an
// address) gives the one shared key view and starts nothing. Otherwise the
// view is made at the first call, kept in the entry's iconoEnCache and given
// back by every later call, so each entry object runs its task once.
IconoDeEntrada& icono(Entrada& entrada);

// Whether entries show their sites' icons (on unless the user turned them
// off). While off, icono gives the key view for every entry and starts no
// task; views already made stay in their entries for when they are back on.
// UI thread only.
void ponerIconosDeSitios(bool activos);
bool iconosDeSitios();

} // namespace arcavo
