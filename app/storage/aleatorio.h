// New entry identifiers.
#pragma once

#include <QString>

namespace arcavo {

// Six characters drawn uniformly from the 62 of
// "AaBbCc...Zz1234567890" by a general-purpose generator seeded by the platform.
QString aleatorio();

} // namespace arcavo
