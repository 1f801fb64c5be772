// The icon body decoder: any bytes give a null image or one no larger than
// the row draws.
#include "comun.h"

#include "icons/decodificador_de_icono.h"

#include <cstdlib>

using namespace arcavo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    constexpr int ancho = 18;
    constexpr qreal proporcion = 2;
    const QImage imagen = decodificarIcono(fuzz::bytesDe(datos, tamano), ancho, proporcion);
    if (!imagen.isNull()
        && (imagen.width() != ancho * proporcion || imagen.height() > ancho * proporcionMaximaDeIcono * proporcion + 1))
        std::abort();
    return 0;
}
