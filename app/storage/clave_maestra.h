// The master password in use: one text for the whole process, set by the
// unlock and by vault creation, read by every encryption and decryption of the
// vault file. It stays set, also after a failed attempt, until the process ends.
#pragma once

#include <QString>

namespace arcavo {

extern QString claveMaestra;

} // namespace arcavo
