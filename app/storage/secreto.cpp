#include "storage/secreto.h"

#include "storage/errores.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace arcavo {

namespace {

void prepararMontonSeguro()
{
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        // Room for many keys; when the system refuses to lock it (a low
        // RLIMIT_MEMLOCK), the secure allocations come from the ordinary
        // heap and are still cleansed when freed.
        CRYPTO_secure_malloc_init(64 * 1024, 32);
    });
}

} // namespace

Secreto::Secreto(std::size_t tamano) : _tamano(tamano)
{
    prepararMontonSeguro();
    // What the secure heap cannot hold (a very long pasted password) comes
    // from the ordinary heap, and is overwritten when freed all the same.
    const std::size_t pedido = std::max<std::size_t>(tamano, 1);
    _datos = static_cast<unsigned char*>(OPENSSL_secure_zalloc(pedido));
    if (!_datos)
        _datos = static_cast<unsigned char*>(OPENSSL_zalloc(pedido));
    if (!_datos)
        throw Error(QStringLiteral("Sin memoria para una clave"));
}

Secreto::~Secreto()
{
    liberar();
}

Secreto::Secreto(Secreto&& otro) noexcept
    : _datos(std::exchange(otro._datos, nullptr)), _tamano(std::exchange(otro._tamano, 0))
{
}

Secreto& Secreto::operator=(Secreto&& otro) noexcept
{
    if (this != &otro) {
        liberar();
        _datos = std::exchange(otro._datos, nullptr);
        _tamano = std::exchange(otro._tamano, 0);
    }
    return *this;
}

Secreto Secreto::copia() const
{
    Secreto otro(_tamano);
    if (_tamano)
        memcpy(otro._datos, _datos, _tamano);
    return otro;
}

bool Secreto::igualA(const Secreto& otro) const
{
    return _tamano == otro._tamano && CRYPTO_memcmp(_datos, otro._datos, _tamano) == 0;
}

void Secreto::liberar()
{
    if (_datos)
        OPENSSL_secure_clear_free(_datos, _tamano);
    _datos = nullptr;
    _tamano = 0;
}

} // namespace arcavo
