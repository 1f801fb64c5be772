// The checks of what a user types for a new master password and for an
// entry; the desktop views and the command line give the same messages.
#pragma once

#include <QString>

#include <optional>

namespace arcavo {

// First use, on submit: both empty, then different, then too short. The
// 8-character minimum counts UTF-16 code units of the text without white space
// at either end, as the key is made from the trimmed text: eight spaces would
// otherwise key the vault exactly as the empty password does.
std::optional<QString> validarClavesDePrimerUso(const QString& clave, const QString& claveRepetida);

// First use, while typing: only "Las contraseñas no coinciden", when both texts
// are non-empty and differ.
std::optional<QString> prevalidarClavesDePrimerUso(const QString& clave, const QString& claveRepetida);

// Entry form: a title is required once white space is removed at both ends.
std::optional<QString> validarTitulo(const QString& titulo);

// Entry form: password and confirmation must be equal, untrimmed.
std::optional<QString> validarClavesDeEntrada(const QString& clave, const QString& confirmacion);

// Entry form: empty, or at least 6 UTF-16 code units holding "@" and ".".
std::optional<QString> validarCorreoElectronico(const QString& correo);

} // namespace arcavo
