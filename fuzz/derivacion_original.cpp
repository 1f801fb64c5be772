// The original format's key and counter block for passwords of any length and
// any characters: the first 48 bytes of the trimmed password's UTF-8, filled up
// with full stops, whatever character the 48th byte cuts.
#include "comun.h"

#include "storage/cifrado.h"
#include "storage/texto.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace arcavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    // Any UTF-16 code units, lone surrogates included.
    QString clave(qsizetype(tamano / 2), Qt::Uninitialized);
    if (tamano >= 2) // an empty input may come without a buffer
        memcpy(clave.data(), datos, (tamano / 2) * 2);

    // The whole UTF-8, encoded without a length limit, then cut.
    const QStringView recortada = sinEspaciosAlrededor(clave);
    std::vector<char> completa(size_t(recortada.size()) * 3 + 48, '.');
    char* destino = completa.data();
    const char16_t* p = recortada.utf16();
    const char16_t* const fin = p + recortada.size();
    while (p < fin)
        destino = escribirCaracterUtf8(destino, p, fin);
    std::fill(destino, completa.data() + completa.size(), '.');

    const ClaveYVector derivados = claveYVector(clave);
    if (memcmp(derivados.clave.datos(), completa.data(), 32) != 0
        || memcmp(derivados.vector.datos(), completa.data() + 32, 16) != 0)
        std::abort();
    return 0;
}
