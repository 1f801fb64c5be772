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

// Room for at least capacidad bytes. When the data must move, the old block
// is overwritten before it is freed, which Qt's own growth (realloc) never
// does; the data must not be shared.
void reservarBorrando(QByteArray& bytes, qsizetype capacidad);

// For std containers that hold secrets: every block is overwritten before it
// is freed, the one left behind when the container grows included.
template <typename T>
struct AsignadorQueBorra {
    using value_type = T;

    AsignadorQueBorra() = default;
    template <typename U>
    AsignadorQueBorra(const AsignadorQueBorra<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept
    {
        borrarMemoria(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    bool operator==(const AsignadorQueBorra<U>&) const noexcept
    {
        return true;
    }
};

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
