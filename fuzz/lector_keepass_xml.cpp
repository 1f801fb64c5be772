// The KeePass 2 XML export reader (streaming).
#include "lector_de_importacion.h"

#include "transfer/lector_keepass_xml.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    arcavo::fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    arcavo::fuzz::probarLector(arcavo::leerKeePassXml, datos, tamano);
    return 0;
}
