#include "cli/terminal.h"

#include "storage/borrado.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace arcavo::cli {

namespace {

termios modoAnterior;
termios modoSinEco;
// The prompt being answered, shown again when the program is continued.
const char* indicacionActual = nullptr;
std::size_t longitudDeIndicacion = 0;
volatile std::sig_atomic_t ecoApagado = 0;

// Ctrl-C at the prompt must not leave the user's shell without echo.
extern "C" void restaurarYTerminar(int senal)
{
    if (ecoApagado)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modoAnterior);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

// Nor Ctrl-Z: the echo comes back, then the stop is SIGTSTP's own, raised
// again without this handler. A process group that no shell controls is
// not stopped by it; the echo then goes off again at once.
extern "C" void restaurarYDetener(int)
{
    const int numero = errno;
    if (ecoApagado)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modoAnterior);
    struct sigaction porDefecto = {};
    porDefecto.sa_handler = SIG_DFL;
    struct sigaction propia;
    ::sigaction(SIGTSTP, &porDefecto, &propia);
    ::raise(SIGTSTP);
    sigset_t detencion;
    ::sigemptyset(&detencion);
    ::sigaddset(&detencion, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &detencion, nullptr); // stopped here until continued
    ::sigaction(SIGTSTP, &propia, nullptr);
    if (ecoApagado)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modoSinEco);
    errno = numero;
}

// After fg (or any stop): the echo off again before anything more is typed.
// What was typed while it was on may have shown, so it is dropped and the
// prompt asked again.
extern "C" void reanudarSinEco(int)
{
    const int numero = errno;
    if (ecoApagado) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modoSinEco);
        // From the line's start: over the old prompt when nothing was written
        // after it, on the fresh line a shell's "fg" leaves otherwise.
        (void)!::write(STDERR_FILENO, "\r", 1);
        (void)!::write(STDERR_FILENO, indicacionActual, longitudDeIndicacion);
    }
    errno = numero;
}

struct Manejador {
    int senal;
    void (*funcion)(int);
};

const Manejador manejadores[] = {
    {SIGINT, restaurarYTerminar},  {SIGTERM, restaurarYTerminar}, {SIGHUP, restaurarYTerminar},
    {SIGQUIT, restaurarYTerminar}, {SIGTSTP, restaurarYDetener},  {SIGCONT, reanudarSinEco},
};

} // namespace

bool entradaEsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QByteArray> leerSinEco(const QByteArray& indicacion)
{
    if (::tcgetattr(STDIN_FILENO, &modoAnterior) != 0)
        return std::nullopt;
    modoSinEco = modoAnterior;
    modoSinEco.c_lflag &= ~tcflag_t(ECHO);
    modoSinEco.c_lflag |= ECHONL; // the Enter still moves to the next line
    indicacionActual = indicacion.constData();
    longitudDeIndicacion = std::size_t(indicacion.size());

    struct sigaction anteriores[std::size(manejadores)];
    for (std::size_t i = 0; i < std::size(manejadores); ++i) {
        struct sigaction accion = {};
        accion.sa_handler = manejadores[i].funcion;
        // The read goes on after a stop and a continue.
        accion.sa_flags = SA_RESTART;
        ::sigaction(manejadores[i].senal, &accion, &anteriores[i]);
    }

    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modoSinEco);
    ecoApagado = 1;

    // The prompt comes after the echo is off, so nothing typed in answer to
    // it can be echoed.
    std::fputs(indicacion.constData(), stderr);
    std::fflush(stderr);

    QByteArray linea;
    linea.reserve(256);
    bool leido = false;
    for (;;) {
        char c;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1)
            break;
        leido = true;
        if (c == '\n')
            break;
        // Grown by hand: Qt's realloc would leave the part typed behind.
        if (linea.size() == linea.capacity())
            reservarBorrando(linea, linea.capacity() * 2);
        linea.append(c);
    }

    // TCSANOW keeps whatever was typed after this line for the next prompt.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modoAnterior);
    ecoApagado = 0;
    for (std::size_t i = 0; i < std::size(manejadores); ++i)
        ::sigaction(manejadores[i].senal, &anteriores[i], nullptr);
    if (!leido)
        return std::nullopt;
    return linea;
}

} // namespace arcavo::cli
