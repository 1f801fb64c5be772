// The usage texts, in Spanish like the rest of the program.
#pragma once

#include <QString>

namespace arcavo::cli {

// The usage of one command, or of the whole program when comando is empty.
QString textoDeUso(const QString& comando);

} // namespace arcavo::cli
