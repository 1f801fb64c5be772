// arcavo-cli: the vault from a terminal and from scripts.
#include "ejecutar.h"
#include "registro_de_consola.h"
#include "secretos.h"

#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

void escribir(std::FILE* flujo, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), flujo);
    std::fflush(flujo);
}

} // namespace

int main(int argc, char** argv)
{
    // A crash must not leave the decrypted vault or the master password in a
    // core file.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit sinVolcado{0, 0};
    ::setrlimit(RLIMIT_CORE, &sinVolcado);

    arcavo::cli::encauzarRegistro();
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) {
        // Arguments that are not UTF-8 are refused rather than altered.
        const QByteArray bytes(argv[i]);
        argumentos.append(QString::fromUtf8(bytes));
        if (argumentos.last().toUtf8() != bytes) {
            escribir(stderr, "Un argumento no es texto UTF-8 válido.\n");
            return 1;
        }
    }
    arcavo::cli::SecretosDeConsola secretos;
    const arcavo::cli::Resultado resultado = arcavo::cli::ejecutar(argumentos, secretos, false);
    escribir(stdout, resultado.salida);
    escribir(stderr, resultado.error);
    return resultado.codigo;
}
