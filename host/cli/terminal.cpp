#include "cli/terminal.h"

#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace arcavo::cli {

namespace {

termios modoAnterior;
volatile std::sig_atomic_t ecoApagado = 0;

const int senales[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ctrl-C at the prompt must not leave the user's shell without echo.
extern "C" void restaurarYTerminar(int senal)
{
    if (ecoApagado)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modoAnterior);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

} // namespace

bool entradaEsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QByteArray> leerSinEco(const QByteArray& indicacion)
{
    if (::tcgetattr(STDIN_FILENO, &modoAnterior) != 0)
        return std::nullopt;
    struct sigaction accion = {};
    accion.sa_handler = restaurarYTerminar;
    struct sigaction anteriores[std::size(senales)];
    for (std::size_t i = 0; i < std::size(senales); ++i)
        ::sigaction(senales[i], &accion, &anteriores[i]);

    termios sinEco = modoAnterior;
    sinEco.c_lflag &= ~tcflag_t(ECHO);
    sinEco.c_lflag |= ECHONL; // the Enter still moves to the next line
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
    ecoApagado = 1;

    // The prompt comes after the echo is off, so nothing typed in answer to
    // it can be echoed.
    std::fputs(indicacion.constData(), stderr);
    std::fflush(stderr);

    QByteArray linea;
    linea.reserve(256);
    bool leido = false;
    for (char c; ::read(STDIN_FILENO, &c, 1) == 1;) {
        leido = true;
        if (c == '\n')
            break;
        linea.append(c);
    }

    // TCSANOW keeps whatever was typed after this line for the next prompt.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modoAnterior);
    ecoApagado = 0;
    for (std::size_t i = 0; i < std::size(senales); ++i)
        ::sigaction(senales[i], &anteriores[i], nullptr);
    if (!leido)
        return std::nullopt;
    return linea;
}

} // namespace arcavo::cli
