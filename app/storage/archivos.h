// Whole-file reads and writes. Every write goes to a temporary file in the
// target's folder, is flushed to disk and only then takes the target's name,
// so a failed or interrupted write never leaves half a file behind.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace arcavo::archivos {

// All bytes of the file. A missing file or folder raises
// ErrorArchivoNoEncontrado; any other failure raises Error. The buffer gets
// room for holgura more bytes than the file holds (simdjson's padding).
QByteArray leer(const QString& ruta, qsizetype holgura = 0);

// Replaces the file's whole content atomically. Missing parent folders are
// created only when crearCarpetas is set; otherwise a missing folder fails.
void reemplazar(const QString& ruta, const QByteArray& bytes, bool crearCarpetas);

// Creates the file with its missing parent folders; fails when a file with
// that name exists. The name appears only once the content is complete.
void crearExclusivo(const QString& ruta, const QByteArray& bytes);

// Moves an existing file aside in its own folder, to the name
// "<ruta>.anterior-AAAAMMDD-HHMMSS" (with "-2", "-3", ... when that is taken),
// never overwriting another file. Returns the new path.
QString apartar(const QString& ruta, const QDateTime& momento);

namespace pruebas {
// Test seam: while set, every write stops with an error after this many
// bytes, as a full disk would stop it.
void fallarEscriturasTrasBytes(std::optional<qint64> limite);
} // namespace pruebas

} // namespace arcavo::archivos
