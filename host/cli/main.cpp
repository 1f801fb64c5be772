// arcavo-cli: the vault from a terminal and from scripts.
#include "ejecutar.h"
#include "registro_de_consola.h"
#include "secretos.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include "consola_windows.h"
#endif

namespace {

void escribir(std::FILE* flujo, const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    arcavo::cli::escribirEnWindows(flujo, bytes);
    return;
#endif
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), flujo);
    std::fflush(flujo);
}

} // namespace

int main(int argc, char** argv)
{
    arcavo::cli::encauzarRegistro();
#ifdef Q_OS_WIN
    (void)argc;
    (void)argv;
    arcavo::cli::prepararFlujosDeWindows();
    const QStringList argumentos = arcavo::cli::argumentosDeWindows();
#else
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
#endif
    arcavo::cli::SecretosDeConsola secretos;
    const arcavo::cli::Resultado resultado = arcavo::cli::ejecutar(argumentos, secretos, false);
    escribir(stdout, resultado.salida);
    escribir(stderr, resultado.error);
    return resultado.codigo;
}
