// arcavo-cli: the vault from a terminal and from scripts.
#include "cli/ejecutar.h"
#include "cli/registro_de_consola.h"
#include "cli/secretos.h"

#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include "cli/consola_windows.h"
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace {

// The process ends right after the command, so its memory is left to the
// system; under the address sanitizer it is freed, so that a real leak shows.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool liberarMemoria = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool liberarMemoria = true;
#else
constexpr bool liberarMemoria = false;
#endif
#else
constexpr bool liberarMemoria = false;
#endif

// False when the bytes did not all reach the stream (a full disk, a closed pipe).
bool escribir(std::FILE* flujo, const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    return arcavo::cli::escribirEnWindows(flujo, bytes);
#else
    const bool escritos = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), flujo)
        == std::size_t(bytes.size());
    return std::fflush(flujo) == 0 && escritos;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // A crash must not leave the decrypted vault or the master password in a
    // core file.
#ifndef Q_OS_WIN
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit sinVolcado{0, 0};
    ::setrlimit(RLIMIT_CORE, &sinVolcado);

    // A reader that went away makes the write fail, and the exit code say so,
    // instead of ending the program by a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    arcavo::cli::encauzarRegistro();
#ifdef Q_OS_WIN
    (void)argc;
    (void)argv;
    arcavo::cli::prepararFlujosDeWindows();
    const QStringList argumentos = arcavo::cli::argumentosDeWindows();
#else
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
#endif
    arcavo::cli::SecretosDeConsola secretos;
    const arcavo::cli::Resultado resultado = arcavo::cli::ejecutar(argumentos, secretos, liberarMemoria);
    const bool salidaEscrita = escribir(stdout, resultado.salida);
    const bool errorEscrito = escribir(stderr, resultado.error);
    if (salidaEscrita && errorEscrito)
        return resultado.codigo;
    if (resultado.cambioGuardado) {
        // Told apart from a failure, which changes nothing and can be retried.
        escribir(stderr, "Cambio guardado; no se pudo escribir la salida.\n");
        return arcavo::cli::guardadoSinSalida;
    }
    return arcavo::cli::fallo;
}
