// The configuration reader. It never throws: anything it cannot use ends in
// its error message.
#include "comun.h"

#include "storage/configuracion.h"

#include <QFile>

#include <cstdlib>

using namespace arcavo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QString ruta = fuzz::carpeta() + QStringLiteral("/arcavo.arccf");
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(fuzz::bytesDe(datos, tamano)) < 0)
        std::abort();
    archivo.close();
    const Configuracion configuracion(ruta);
    // A file that reads lists vaults, each with a path.
    if (!configuracion.mensajeDeError)
        for (const ConfiguracionBaseDeDatos& base : configuracion.basesDeDatos)
            if (base.ruta.isEmpty())
                std::abort();
    return 0;
}
