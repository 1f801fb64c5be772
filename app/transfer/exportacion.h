// An export of the vault's entries to a file of another program's kind.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>

#include <vector>

namespace arcavo {

enum class FormatoDeExportacion { csv, json };

// The bytes of the export of those entries, in the clear.
QByteArray escribirExportacion(const std::vector<EntradaTransferida>& entradas, FormatoDeExportacion formato);

} // namespace arcavo
