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

// The entry's password when --clave is given: asked for after the master
// password, twice on a terminal (the two must match), and before the vault
// is opened, so that its lock is not held while a person types.
std::optional<QString> leerClaveDeEntrada(Contexto& contexto);

// Writes the fields given on the command line into the entry, the password
// read by leerClaveDeEntrada too.
void aplicarCampos(const Orden& orden, const std::optional<QString>& clave, Entrada& entrada);

// The form's checks that remain, in its order (the title, the e-mail), then
// the save through the general state. Fails with the first message.
void guardar(EstadoGeneral& estado, const Entrada& entrada);

} // namespace arcavo::cli
