// The CSV export reader (RFC 4180 records, header names).
#include "lector_de_importacion.h"

#include "transfer/lector_csv.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    arcavo::fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    arcavo::fuzz::probarLector(arcavo::leerCsv, datos, tamano);
    return 0;
}
