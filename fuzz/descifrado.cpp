// Decryption and the padding check of any bytes. What decrypts must encrypt
// back to the same bytes.
#include "comun.h"

#include "storage/cifrado.h"
#include "storage/errores.h"

#include <cstdlib>

using namespace arcavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QString clave = QStringLiteral("clave de prueba");
    const QByteArray bytes = fuzz::bytesDe(datos, tamano);
    QByteArray plano;
    try {
        plano = descifrarUtf8(clave, bytes);
    } catch (const Error&) {
        return 0;
    }
    if (cifrarUtf8(clave, plano) != bytes)
        std::abort();
    // The text form repairs malformed UTF-8 and must not fail where the bytes did not.
    (void)descifrar(clave, bytes);
    return 0;
}
