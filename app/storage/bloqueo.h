// The exclusive lock that every read-modify-write of a vault holds, so that
// two programs saving the same vault never write over each other's changes.
// It is an advisory lock on a file beside the vault, "<vault>.bloqueo",
// private to its owner; it is left in place, since removing a lock file
// while another process waits on it would let a third one in.
#pragma once

#include <QString>

#include <chrono>

namespace arcavo {

class Bloqueo {
public:
    // Waits up to espera for the lock of the vault at rutaDeBaseDeDatos and
    // throws ErrorDeBloqueo when it is still held elsewhere by then. Within
    // one process the lock is counted: a nested lock of the same vault (the
    // CLI holds it for a whole command) returns at once.
    explicit Bloqueo(const QString& rutaDeBaseDeDatos, std::chrono::milliseconds espera = std::chrono::seconds(10));
    ~Bloqueo();

    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;

    // The lock file's path for a vault.
    static QString rutaDelBloqueo(const QString& rutaDeBaseDeDatos);

private:
    QString _ruta;
};

} // namespace arcavo
