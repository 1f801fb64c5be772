// Export files: readable by their owner only, since they hold every password
// in the clear.
#pragma once

#include <QByteArray>
#include <QString>

namespace arcavo {

// Writes the bytes to the path through a temporary file in the same folder
// that is made owner-only (0600) before anything is written to it, and then
// renamed over the target, so no other user can read it at any moment and a
// failed write leaves no half file. Throws Error with the file's error text.
void escribirArchivoPrivado(const QString& ruta, const QByteArray& bytes);

} // namespace arcavo
