// Keeps the development log off standard error, which carries only the
// program's own messages, unless ARCAVO_REGISTRO=1 asks for it.
#pragma once

namespace arcavo::cli {

void encauzarRegistro();

} // namespace arcavo::cli
