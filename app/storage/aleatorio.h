// New entry identifiers.
#pragma once

#include <QString>

#include <functional>

namespace arcavo {

// Six characters drawn uniformly from the 62 of
// "AaBbCc...Zz1234567890" by a general-purpose generator seeded with 256 bits
// from the platform.
QString aleatorio();

// Identifiers of the same kind from one generator seeded once: for many at
// a time (an import), where seeding a new generator for each one costs more
// than making the element it names.
std::function<QString()> fuenteDeAleatorios();

} // namespace arcavo
