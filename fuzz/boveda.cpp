// The vault reader, from decrypted JSON to elements. A vault that reads is
// written back and read again, and must give the same JSON.
#include "comun.h"

#include "storage/base_de_datos.h"
#include "storage/cifrado.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QFile>

#include <cstdlib>

using namespace arcavo;

namespace {

const QString clave = QStringLiteral("clave de prueba");

void escribir(const QString& ruta, const QByteArray& plano)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(cifrarUtf8(clave, plano)) < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    claveMaestra = clave;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QString ruta = fuzz::carpeta() + QStringLiteral("/principal.arcbd");
    escribir(ruta, fuzz::bytesDe(datos, tamano));
    BaseDeDatos leida(ruta);
    try {
        leida.inicializar(fuzz::carpeta());
    } catch (const Error&) {
        return 0;
    }
    const QByteArray json = leida.toJson();
    escribir(ruta, json);
    BaseDeDatos otraVez(ruta);
    otraVez.inicializar(fuzz::carpeta());
    if (otraVez.toJson() != json)
        std::abort();
    return 0;
}
