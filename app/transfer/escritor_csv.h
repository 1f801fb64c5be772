// Our CSV export: a header row and one record per entry.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>

#include <vector>

namespace arcavo {

// UTF-8 without byte-order mark, records ended by CRLF, columns
// grupo,titulo,nombreDeUsuario,clave,correoElectronico,url,notas. A field a
// spreadsheet would take as a formula gets a "'" before it (csv_propio.h),
// which our import takes off again. A field is quoted when it holds a comma,
// a quote or a line break; quotes inside are doubled and line breaks kept as
// they are (RFC 4180).
QByteArray escribirCsv(const std::vector<EntradaTransferida>& entradas);

} // namespace arcavo
