// What the import readers' targets share: a reader either gives entries or
// refuses the file with ErrorDeImportacion; any other way out is a fault.
#pragma once

#include "comun.h"

#include "transfer/entrada_transferida.h"

#include <vector>

namespace arcavo::fuzz {

using Lector = std::vector<EntradaTransferida> (*)(const QByteArray&);

inline void probarLector(Lector lector, const uint8_t* datos, size_t tamano)
{
    try {
        lector(bytesDe(datos, tamano));
    } catch (const ErrorDeImportacion&) {
        // A refusal with its reason is the answer for a damaged file.
    }
}

} // namespace arcavo::fuzz
