// Whole-file reads and writes. On POSIX no file is opened through a
// symbolic link in its last component, so a link planted among our files
// fails the operation instead of reaching a file elsewhere. Every write goes through one path: a new
// temporary file in the target's folder, written unbuffered with every
// error checked, synced to disk, and only then given the target's name (the
// folder synced after), so a failed or interrupted write leaves the target
// byte for byte as it was and no temporary file behind. Files are made
// private to their owner (0600) and folders 0700, whatever the umask.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace arcavo::archivos {

// What a file held when it was last read or written: its size, modification
// time and a digest of its bytes, to tell whether another program changed it;
// and, where the system has them, the file's identity and the time of its
// last change of any kind, which no program can set back.
struct Huella {
    qint64 tamano = -1;
    qint64 modificacion = 0; // nanoseconds since the epoch
    QByteArray resumen;      // SHA-256 of the bytes
    quint64 dispositivo = 0;
    quint64 nodo = 0;          // 0 when unknown
    qint64 cambioDeEstado = 0; // nanoseconds since the epoch

    bool operator==(const Huella&) const = default;
};

// All bytes of the file. A missing file or folder raises
// ErrorArchivoNoEncontrado; any other failure raises Error. The buffer gets
// room for holgura more bytes than the file holds (simdjson's padding). When
// huella is given it receives the fingerprint of exactly the bytes read.
QByteArray leer(const QString& ruta, qsizetype holgura = 0, Huella* huella = nullptr);
// The same without the digest: cambiado then counts the file as changed
// unless its status shows it is the very file read, untouched since.
QByteArray leerSinResumen(const QString& ruta, qsizetype holgura, Huella& huella);
// The first bytes of the file, at most maximo, with the same failures.
QByteArray leerPrincipio(const QString& ruta, qint64 maximo);

// Whether the file is no longer the one with that fingerprint: another size
// or time is enough. The same file (device and node) with the same size and
// times, status change included, is unchanged without reading it: any write,
// rename or time change since sets the status change time anew. Otherwise,
// with the same size and modification time, the bytes' digest decides.
// A missing file counts as changed when there was a fingerprint, and as
// unchanged when there was none.
bool cambiado(const QString& ruta, const std::optional<Huella>& huella);

// Replaces the file's whole content atomically. Missing parent folders are
// created only when crearCarpetas is set; otherwise a missing folder fails.
// Returns the fingerprint of the file written.
Huella reemplazar(const QString& ruta, const QByteArray& bytes, bool crearCarpetas);

// The same for content made piece by piece, never whole in memory: producir
// hands each piece, in order, to the function it is given. A failure in
// producir leaves the file as it was, as a failed write does.
// Without resumir the fingerprint has no digest (see leerSinResumen).
using Productor = std::function<void(const std::function<void(QByteArrayView pieza)>& escribir)>;
Huella reemplazar(const QString& ruta, const Productor& producir, bool crearCarpetas, bool resumir = true);

// Creates the file with its missing parent folders; fails when a file with
// that name exists. The name appears only once the content is complete.
void crearExclusivo(const QString& ruta, const QByteArray& bytes);

// Moves an existing file aside in its own folder, to the name
// "<ruta>.anterior-AAAAMMDD-HHMMSS" (with "-2", "-3", ... when that is taken),
// never overwriting another file. Returns the new path.
QString apartar(const QString& ruta, const QDateTime& momento);

// Creates the folder and its missing parents, each private to its owner;
// folders that exist keep their permissions.
void crearCarpetas(const QString& carpeta);

// Refuses a data folder that someone else may have prepared: one that is a
// symbolic link or belongs to another account. Raises ErrorParaMostrar with
// the text for the user; a missing folder passes, as it is made private
// when first written. Windows keeps its own permission model: nothing is
// checked there.
void comprobarCarpetaPropia(const QString& carpeta);

// Puts a file that apartar moved back under its first name, unless a file
// with that name exists again.
void devolver(const QString& apartado, const QString& ruta);

// Makes the folder, and every file directly in it, private to its owner
// (0700 and 0600) where it is not already; missing folders are left alone,
// and so are symbolic links, the folder's own included, and what they point
// to. Returns the paths it changed, for the log.
QStringList restringirPermisos(const QString& carpeta);

// What a process killed while writing the file may have left beside it: the
// temporary files of ours named after it ("<name>.arcavo-temporal-...").
QStringList temporales(const QString& ruta);
// Removes them; meant for start-up, under the file's lock, when no write of
// it can be under way. Returns the paths removed, for the log.
QStringList borrarTemporales(const QString& ruta);

namespace pruebas {
// Test seam: while set, every write stops with an error after this many
// bytes, as a full disk would stop it.
void fallarEscriturasTrasBytes(std::optional<qint64> limite);
} // namespace pruebas

} // namespace arcavo::archivos
