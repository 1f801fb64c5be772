/*
 * Adapts the process's arguments and streams to Windows. The streams are switched to binary before
 * anything is read or written, the arguments are taken from the system's own command line, and
 * each write chooses between console and byte stream by asking what the handle is.
 */
#include "cli/consola_windows.h"

#include <QString>

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <string>

namespace arcavo::cli {

void prepararFlujosDeWindows()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

QStringList argumentosDeWindows()
{
    QStringList argumentos;
    int cuantos = 0;
    // The list and its strings are one block owned by the caller, so a single LocalFree releases
    // it after the copies are made.
    wchar_t** lista = CommandLineToArgvW(GetCommandLineW(), &cuantos);
    if (!lista)
        return argumentos;
    for (int i = 1; i < cuantos; ++i)
        argumentos.append(QString::fromWCharArray(lista[i]));
    LocalFree(lista);
    return argumentos;
}

bool escribirEnWindows(std::FILE* flujo, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    HANDLE destino = GetStdHandle(flujo == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD modo = 0;
    // This call succeeds only on a console handle, so a redirected stream takes the byte path
    // below.
    if (GetConsoleMode(destino, &modo)) {
        // WriteConsoleW bypasses the C stream, so text still buffered there has to go out first to
        // keep the order.
        std::fflush(flujo);
        const std::wstring ancho = QString::fromUtf8(bytes).toStdWString();
        // The console takes a limited amount per call.
        constexpr std::size_t trozo = 8192;
        for (std::size_t desde = 0; desde < ancho.size(); desde += trozo) {
            DWORD escritos = 0;
            // A text of 20,000 units goes out as 8192, 8192 and 3616.
            if (!WriteConsoleW(destino, ancho.data() + desde, DWORD(std::min(trozo, ancho.size() - desde)), &escritos,
                               nullptr))
                return false;
        }
        return true;
    }
    const bool escritos = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), flujo)
        == std::size_t(bytes.size());
    return std::fflush(flujo) == 0 && escritos;
}

} // namespace arcavo::cli
