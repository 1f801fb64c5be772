// The master password in use: one text for the whole process, set by the
// unlock and by vault creation, read by every encryption and decryption of the
// vault file. It stays set, also after a failed attempt, until the vault is
// locked or the process ends.
#pragma once

#include <QString>

namespace arcavo {

extern QString claveMaestra;

// Makes claveMaestra a copy of the password with storage of its own, so
// that the lock can overwrite it whatever the caller does with the text it
// passed; the previous one is overwritten first.
void fijarClaveMaestra(const QString& clave);

// Overwrites claveMaestra and leaves it empty.
void borrarClaveMaestra();

} // namespace arcavo
