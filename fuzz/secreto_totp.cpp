// A one-time code's secret or otpauth URI as a user pastes it or an import
// brings it: refused with a message, or read whole into parameters whose own
// URI (what is kept) reads back to the same codes, of the stated length.
#include "comun.h"

#include "codigos/totp.h"
#include "storage/errores.h"

#include <cstdlib>
#include <optional>

using namespace arcavo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    std::optional<codigos::Totp> totp;
    try {
        totp = codigos::Totp::leer(QString::fromUtf8(fuzz::bytesDe(datos, tamano)));
    } catch (const ErrorParaMostrar&) {
        return 0; // refused with its reason
    }
    // What is kept must read back, and give the same codes.
    const codigos::Totp releido = codigos::Totp::leer(totp->uri());
    if (releido.codigoEn(1700000000) != totp->codigoEn(1700000000)
        || totp->codigoEn(1700000000).size() != totp->cifras())
        std::abort();
    return 0;
}
