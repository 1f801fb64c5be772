// Our JSON export: an array of one object per entry.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>

#include <vector>

namespace arcavo {

// Compact UTF-8 JSON ended by a line break; each object has the keys grupo,
// titulo, nombreDeUsuario, clave, correoElectronico, url, notas in that order.
QByteArray escribirJsonExportado(const std::vector<EntradaTransferida>& entradas);

} // namespace arcavo
