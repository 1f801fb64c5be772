/*
 * Builds a password by drawing one alphabet index per character from blocks of OpenSSL random
 * bytes, rejecting bytes that would favour some characters.
 */
#include "storage/generador_de_claves.h"

#include "storage/errores.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

namespace arcavo {

QString alfabetoDeClaves(bool conSimbolos)
{
    QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    if (conSimbolos)
        alfabeto += QStringLiteral("!#$%&()*+,-./:;<=>?@[]^_{|}~");
    return alfabeto;
}

int indiceUniforme(int n, const std::function<std::uint8_t()>& byteAleatorio)
{
    // With all 90 characters, 256 % 90 = 76 and the limit is 180: byte 179 gives index 89, and 200
    // is drawn again. A plain remainder would favour the first 76.
    const int limite = 256 - 256 % n;
    for (;;) {
        const int byte = byteAleatorio();
        if (byte < limite)
            return byte % n;
    }
}

QString generarClave(int longitud, bool conSimbolos)
{
    const QString alfabeto = alfabetoDeClaves(conSimbolos);
    // Bytes are taken in blocks; rejected ones are rare, so a block seldom runs out.
    std::array<unsigned char, 64> bloque{};
    // Starting as fully used makes the first draw fill the block.
    std::size_t usados = bloque.size();
    auto siguiente = [&]() -> std::uint8_t {
        if (usados == bloque.size()) {
            if (RAND_bytes(bloque.data(), int(bloque.size())) != 1)
                throw Error(QStringLiteral("RAND_bytes failed"));
            usados = 0;
        }
        return bloque[usados++];
    };
    QString clave;
    clave.reserve(longitud);
    for (int i = 0; i < longitud; ++i)
        clave.append(alfabeto[indiceUniforme(int(alfabeto.size()), siguiente)]);
    // The block still holds the bytes the password was made from.
    OPENSSL_cleanse(bloque.data(), bloque.size());
    return clave;
}

} // namespace arcavo
