// The KeePass 2 XML export reader: it gives entries or refuses the file, and
// for every input it gives what the streaming reader gives, the same entries
// or the same refusal; the plain XML it parses in place must not read any
// other way.
#include "lector_de_importacion.h"

#include "transfer/lector_keepass_xml.h"
#include "transfer/lector_keepass_xml_en_flujo.h"

#include <cstdlib>
#include <variant>

namespace {

std::variant<std::vector<arcavo::EntradaTransferida>, QString> resultado(arcavo::fuzz::Lector lector,
                                                                         const QByteArray& bytes)
{
    try {
        return lector(bytes);
    } catch (const arcavo::ErrorDeImportacion& error) {
        return error.texto();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    arcavo::fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QByteArray bytes = arcavo::fuzz::bytesDe(datos, tamano);
    if (resultado(arcavo::leerKeePassXml, bytes) != resultado(arcavo::leerKeePassXmlEnFlujo, bytes))
        std::abort();
    return 0;
}
