// Key material that must not linger: kept in OpenSSL's secure heap, which is
// locked in memory (mlock, VirtualLock) where the system allows it, and
// overwritten before it is freed.
#pragma once

#include <cstddef>

namespace arcavo {

class Secreto {
public:
    // tamano bytes, all zero.
    explicit Secreto(std::size_t tamano);
    ~Secreto();
    Secreto(Secreto&& otro) noexcept;
    Secreto& operator=(Secreto&& otro) noexcept;
    Secreto(const Secreto&) = delete;
    Secreto& operator=(const Secreto&) = delete;

    unsigned char* datos() { return _datos; }
    const unsigned char* datos() const { return _datos; }
    std::size_t tamano() const { return _tamano; }

    // A second secret with the same bytes.
    Secreto copia() const;

    // Whether the bytes are those of the other secret, in constant time.
    bool igualA(const Secreto& otro) const;

private:
    void liberar();

    unsigned char* _datos = nullptr;
    std::size_t _tamano = 0;
};

} // namespace arcavo
