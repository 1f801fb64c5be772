// What agregar and editar share: the options that set an entry's fields, and
// saving the entry with the entry form's checks and messages.
#pragma once

#include "cli/comandos.h"

namespace arcavo::cli {

// Whether the command line sets at least one field.
bool cambiaAlgunCampo(const Orden& orden);

// Fails at once when --titulo is given blank: the title is the first check,
// so a person is not asked for passwords only to be told that.
void comprobarTituloDado(const Orden& orden);

// Writes the text fields given on the command line into the entry.
void aplicarCampos(const Orden& orden, Entrada& entrada);

// The form's checks in its order, then the save through the general state:
// the title; the password, asked for here when --clave is given (twice on a
// terminal, which must match); the e-mail. Fails with the first message.
void guardar(Contexto& contexto, EstadoGeneral& estado, Entrada entrada);

} // namespace arcavo::cli
