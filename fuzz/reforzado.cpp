// The reinforced format's reader: the magic test, the header, and the opening
// of the sealed text with keys derived once (a derivation per input would
// spend the run in Argon2). A header that parses has parameters inside the
// bounds, so that no later derivation can allocate or spin without end; a
// text that opens is sealed again and must open to the same text.
//
// The seed valida.bin was sealed with exactly these keys: password, salt,
// identifier and parameters below.
#include "comun.h"

#include "storage/errores.h"
#include "storage/formato_reforzado.h"

#include <cstdlib>
#include <optional>

using namespace arcavo;

namespace {

std::optional<reforzado::Claves> claves;

bool dentroDeLosLimites(const ParametrosArgon2& p)
{
    return p.memoriaKiB >= 19456 && p.memoriaKiB <= 1024 * 1024 && p.pasadas >= 1 && p.pasadas <= 100 && p.carriles >= 1
        && p.carriles <= 64;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    const reforzado::Cabecera fija{ParametrosArgon2{19456, 1, 1}, QByteArray(32, 'S'), QByteArray(16, 'I')};
    claves = reforzado::derivar(QStringLiteral("clave de prueba"), fija);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    const QByteArray bytes = fuzz::bytesDe(datos, tamano);
    if (!reforzado::esReforzado(bytes))
        return 0;
    try {
        const reforzado::Cabecera cabecera = reforzado::leerCabecera(bytes);
        if (!dentroDeLosLimites(cabecera.parametros) || cabecera.sal.size() != 32
            || cabecera.identificador.size() != 16)
            std::abort();
    } catch (const Error&) {
        return 0;
    }
    QByteArray texto;
    try {
        texto = reforzado::abrir(*claves, bytes);
    } catch (const Error&) {
        return 0;
    }
    if (bytes.size() != reforzado::longitudDeCabecera + texto.size() + reforzado::longitudDeEtiqueta)
        std::abort();
    if (reforzado::abrir(*claves, reforzado::sellar(*claves, texto)) != texto)
        std::abort();
    return 0;
}
