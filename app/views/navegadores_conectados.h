// "Navegadores conectados…" of the overflow menu: the browsers paired with
// this vault on this machine, each with the date of its last use; choosing
// one asks whether to disconnect it.
#pragma once

class QWidget;

namespace arcavo {

class PuenteDelNavegador;

// Opens the list below the anchor (the menu's button). With no browser
// paired it says so in the notice bar.
void mostrarNavegadoresConectados(PuenteDelNavegador& puente, QWidget* ancla);

} // namespace arcavo
