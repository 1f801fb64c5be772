// Vault files of realistic entries for the benchmarks: titles, user names,
// 20-character passwords, e-mails, URLs, and a non-ASCII note on every fifth
// entry; about 300 bytes of JSON per entry.
#pragma once

#include "storage/formato_reforzado.h"

#include <QString>

namespace arcavo::bench {

// Writes a vault of n entries at the path, encrypted under claveMaestra.
// The same n always gives the same content.
void escribirBovedaRealista(const QString& ruta, int n);
// The same content in the reinforced format, sealed with those keys.
void escribirBovedaRealista(const QString& ruta, int n, const reforzado::Claves& claves);

} // namespace arcavo::bench
