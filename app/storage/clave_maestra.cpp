#include "storage/clave_maestra.h"

namespace arcavo {

QString claveMaestra;

} // namespace arcavo
