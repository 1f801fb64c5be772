// From an entry's address text to the site origin its icon is fetched from.
#include "comun.h"

#include "icons/direccion_de_sitio.h"

#include <cstdlib>

using namespace arcavo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const std::optional<QUrl> uri = _asegurarURI(QString::fromUtf8(fuzz::bytesDe(datos, tamano)));
    if (!uri)
        return 0;
    const std::optional<QString> origen = origenDe(*uri);
    // An origin is only ever http or https, with no path after the host.
    if (origen && !origen->startsWith(QStringLiteral("http://")) && !origen->startsWith(QStringLiteral("https://")))
        std::abort();
    return 0;
}
