// The command-line parser of arcavo-cli; the input is the arguments,
// separated by NUL bytes.
#include "comun.h"

#include "cli/argumentos.h"
#include "cli/consola.h"

using namespace arcavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    QStringList argumentos;
    for (const QByteArray& parte : fuzz::bytesDe(datos, tamano).split('\0'))
        argumentos.append(QString::fromUtf8(parte));
    try {
        const cli::Orden orden = cli::analizarArgumentos(argumentos);
        (void)orden.valor(QStringLiteral("campo"));
    } catch (const cli::ErrorDeUso&) {
    }
    return 0;
}
