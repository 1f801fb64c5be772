// Overwriting memory that held a password, a key or vault plaintext before
// it goes back to the allocator, where it would otherwise stay readable (in
// a core dump, through /proc/<pid>/mem, in a later allocation) until
// something else happens to reuse it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

namespace arcavo {

// Overwrites that many bytes in a way the compiler does not drop.
void borrarMemoria(void* datos, std::size_t bytes);

// When this is the only reference to the data, overwrites its whole
// allocation, spare capacity included; then leaves the text empty. Data
// still shared is only released: a copy that Qt shares implicitly belongs to
// its other holders, and the last of them must overwrite it.
void borrar(QString& texto);
void borrar(QByteArray& bytes);

// A copy with storage of its own, never shared with the original, so that
// its holder can overwrite it whatever others do with theirs.
QString copiaPropia(const QString& texto);

// A copy of a password for a worker, whose task may outlive the lock that
// overwrites claveMaestra: storage of its own, overwritten when its last
// holder lets it go.
std::shared_ptr<const QString> copiaQueSeBorra(const QString& texto);

// Room for at least capacidad bytes. When the data must move, the old block
// is overwritten before it is freed, which Qt's own growth (realloc) never
// does; shared data gets a block of its own and is left to its other holders.
void reservarBorrando(QByteArray& bytes, qsizetype capacidad);

// Overwrites a text or bytes when the scope ends, however it ends.
template <typename T>
class BorrarAlSalir {
public:
    explicit BorrarAlSalir(T& datos) : _datos(datos) {}
    ~BorrarAlSalir() { borrar(_datos); }
    BorrarAlSalir(const BorrarAlSalir&) = delete;
    BorrarAlSalir& operator=(const BorrarAlSalir&) = delete;

private:
    T& _datos;
};

} // namespace arcavo
