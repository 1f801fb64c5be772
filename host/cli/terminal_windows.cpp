// The terminal on Windows: the console API in place of termios. The line is
// read as UTF-16 with ReadConsoleW, so any character the console can type
// arrives intact whatever the console's code page, and is handed on as UTF-8.
#include "cli/terminal.h"

#include <QString>

#include <windows.h>

#include <cstdio>

namespace arcavo::cli {

namespace {

HANDLE entrada()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

DWORD modoAnterior = 0;
volatile LONG ecoApagado = 0;

// Ctrl-C or closing the console at the prompt must not leave the console
// without echo; the default handler then ends the process.
BOOL WINAPI restaurarAlInterrumpir(DWORD)
{
    if (InterlockedCompareExchange(&ecoApagado, 0, 1) == 1)
        SetConsoleMode(entrada(), modoAnterior);
    return FALSE;
}

// On a console as UTF-16, whatever its code page; bytes otherwise.
void mostrar(const QByteArray& texto)
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD modo = 0;
    if (GetConsoleMode(error, &modo)) {
        const std::wstring ancho = QString::fromUtf8(texto).toStdWString();
        DWORD escritos = 0;
        WriteConsoleW(error, ancho.data(), DWORD(ancho.size()), &escritos, nullptr);
    } else {
        std::fwrite(texto.constData(), 1, std::size_t(texto.size()), stderr);
        std::fflush(stderr);
    }
}

} // namespace

bool entradaEsTerminal()
{
    DWORD modo = 0;
    return GetConsoleMode(entrada(), &modo) != 0;
}

std::optional<QByteArray> leerSinEco(const QByteArray& indicacion)
{
    HANDLE consola = entrada();
    if (!GetConsoleMode(consola, &modoAnterior))
        return std::nullopt;
    SetConsoleCtrlHandler(restaurarAlInterrumpir, TRUE);
    // Whole lines, Ctrl-C as a signal, and no echo.
    SetConsoleMode(consola, (modoAnterior | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    InterlockedExchange(&ecoApagado, 1);

    // The prompt comes after the echo is off, so nothing typed in answer to
    // it can be echoed.
    mostrar(indicacion);

    std::wstring linea;
    bool leido = false;
    bool finDeLinea = false;
    wchar_t bloque[256];
    DWORD leidos = 0;
    while (!finDeLinea && ReadConsoleW(consola, bloque, DWORD(std::size(bloque)), &leidos, nullptr) && leidos > 0) {
        leido = true;
        for (DWORD i = 0; i < leidos; ++i) {
            if (bloque[i] == L'\n') {
                finDeLinea = true;
                break;
            }
            linea.push_back(bloque[i]);
        }
        SecureZeroMemory(bloque, sizeof bloque);
    }
    if (!linea.empty() && linea.back() == L'\r')
        linea.pop_back();

    if (InterlockedCompareExchange(&ecoApagado, 0, 1) == 1)
        SetConsoleMode(consola, modoAnterior);
    SetConsoleCtrlHandler(restaurarAlInterrumpir, FALSE);
    // Enter was not echoed either: the next output starts on a line of its own.
    mostrar("\n");
    // Ctrl-Z then Enter is the console's end of input.
    if (!leido || (!finDeLinea && linea.empty()) || linea == L"\x1a")
        return std::nullopt;
    QByteArray utf8 = QString::fromWCharArray(linea.data(), qsizetype(linea.size())).toUtf8();
    SecureZeroMemory(linea.data(), linea.size() * sizeof(wchar_t));
    return utf8;
}

} // namespace arcavo::cli
