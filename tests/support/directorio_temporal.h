// A fresh working directory for one test, removed afterwards; the process's
// working directory moves into it and comes back at the end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace arcavo::pruebas {

class DirectorioTemporal {
public:
    DirectorioTemporal();
    ~DirectorioTemporal();

    QString ruta() const { return _directorio.path(); }
    // The path of a name inside it.
    QString ruta(const QString& nombre) const;
    // The names in a folder below it (or in it), sorted.
    QStringList nombres(const QString& carpeta = QString()) const;

private:
    QTemporaryDir _directorio;
    QString _anterior;
};

// What a vault's released lock leaves beside the vault in a listing: its lock
// file on POSIX, where the lock is an flock on a file that must stay; nothing
// on Windows, where QLockFile removes its file on release.
QStringList bloqueoSoltado(const QString& nombreDeBoveda);

// Writes a file whole, creating its folders.
void escribirArchivo(const QString& ruta, const QByteArray& bytes);
// All bytes of a file, or nothing when it cannot be read.
std::optional<QByteArray> leerArchivo(const QString& ruta);

// While it lives, every file write stops with an error after that many bytes.
class EscriturasQueFallan {
public:
    explicit EscriturasQueFallan(qint64 bytesAntesDelFallo);
    ~EscriturasQueFallan();
};

} // namespace arcavo::pruebas
