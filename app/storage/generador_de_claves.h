// New passwords for entries: characters drawn uniformly from letters, digits
// and (optionally) symbols with OpenSSL's random generator.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace arcavo {

constexpr int longitudDeClavePorDefecto = 20;

// The characters a password may hold: letters, digits, and the symbols too
// unless they are left out.
QString alfabetoDeClaves(bool conSimbolos);

// A password of that many characters, each drawn uniformly from the alphabet
// with RAND_bytes. Throws Error when the generator fails.
QString generarClave(int longitud = longitudDeClavePorDefecto, bool conSimbolos = true);

// A uniform index below n (1 to 256) from random bytes: a byte at or above
// the largest multiple of n is drawn again, so no index is favoured.
int indiceUniforme(int n, const std::function<std::uint8_t()>& byteAleatorio);

} // namespace arcavo
