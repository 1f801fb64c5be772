/*
 * Starts arcavo-cli either over pipes, collecting its exit code and both outputs once it ends, or
 * on a pseudo-terminal that the test drives step by step. On the terminal, waiting for text and
 * finishing both read from the master side into one growing screen buffer, which is searched from
 * its beginning. The child's process id marks whether it still has to be collected, so finishing
 * clears it and the destructor then kills nothing.
 */
#include "ejecucion_de_cli.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace arcavo::pruebas {

SalidaDeCli ejecutarCli(const QString& directorio, const QStringList& argumentos, const QByteArray& entrada,
                        bool registro)
{
    return ejecutarCliCon(directorio, argumentos, entrada,
                          registro ? QStringList{QStringLiteral("ARCAVO_REGISTRO=1")} : QStringList());
}

SalidaDeCli ejecutarCliCon(const QString& directorio, const QStringList& argumentos, const QByteArray& entrada,
                           const QStringList& variables, const std::function<void()>& enElHijo)
{
    QProcess proceso;
    proceso.setWorkingDirectory(directorio);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // An ARCAVO_REGISTRO inherited from the tester's environment is dropped first, so that only
    // the variables passed in can set it.
    entorno.remove(QStringLiteral("ARCAVO_REGISTRO"));
    // Only the first equals sign separates: "A=b=c" sets A to "b=c".
    for (const QString& variable : variables)
        entorno.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    proceso.setProcessEnvironment(entorno);
    if (enElHijo)
        proceso.setChildProcessModifier(enElHijo);
    proceso.start(QStringLiteral(ARCAVO_CLI), argumentos);
    EXPECT_TRUE(proceso.waitForStarted(10000)) << proceso.errorString().toStdString();
    proceso.write(entrada);
    // Closing gives the program end of file after the bytes, so a read beyond them ends instead of
    // waiting.
    proceso.closeWriteChannel();
    EXPECT_TRUE(proceso.waitForFinished(60000));
    SalidaDeCli salida;
    salida.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    salida.salida = proceso.readAllStandardOutput();
    salida.error = proceso.readAllStandardError();
    return salida;
}

namespace {

// The parent of a job: hands it the terminal, waits for it and ends as it
// ended, so that the job's exit code is its own.
[[noreturn]] void ejecutarComoTrabajo(char* const* argv)
{
    // The pipe holds the job back until the parent has made its group the foreground one. Reading
    // the terminal from a background group would stop it with SIGTTIN.
    int tubo[2];
    if (::pipe(tubo) != 0)
        ::_exit(127);
    // Parent and child both call setpgid, so the group exists whichever of them runs first.
    const pid_t trabajo = ::fork();
    if (trabajo == 0) {
        ::setpgid(0, 0);
        char listo;
        ::close(tubo[1]);
        // Not before the terminal is its group's.
        if (::read(tubo[0], &listo, 1) != 1)
            ::_exit(127);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ::setpgid(trabajo, trabajo);
    ::tcsetpgrp(STDIN_FILENO, trabajo);
    (void)!::write(tubo[1], "x", 1);
    // Without WUNTRACED, waitpid ignores a job that is merely stopped, so this parent stays in the
    // session after Ctrl-Z.
    int estado = 0;
    while (::waitpid(trabajo, &estado, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(estado) ? WEXITSTATUS(estado) : 128);
}

} // namespace

CliEnTerminal::CliEnTerminal(const QStringList& argumentos, Arranque arranque)
{
    // Everything the child needs is made before the fork.
    const QByteArray programa = ARCAVO_CLI;
    // Owns the argument bytes that argv points into, so it has to live until execv.
    std::vector<QByteArray> bytes;
    for (const QString& argumento : argumentos)
        bytes.push_back(argumento.toUtf8());
    std::vector<char*> argv{const_cast<char*>(programa.constData())};
    for (QByteArray& argumento : bytes)
        argv.push_back(argumento.data());
    argv.push_back(nullptr);

    _proceso = ::forkpty(&_maestro, nullptr, nullptr, nullptr);
    if (_proceso == 0) {
        // Does not return. In this mode _proceso is the waiting parent, and the program itself is
        // found through primerPlano().
        if (arranque == Arranque::comoTrabajo)
            ejecutarComoTrabajo(argv.data());
        ::execv(programa.constData(), argv.data());
        ::_exit(127);
    }
    EXPECT_GT(_proceso, 0) << "forkpty";
}

CliEnTerminal::~CliEnTerminal()
{
    if (_proceso > 0) {
        // A job still running has a group of its own.
        const pid_t grupo = primerPlano();
        // A failed lookup gives -1, and the other two tests spare the direct child, killed below,
        // and the test's own group.
        if (grupo > 1 && grupo != _proceso && grupo != ::getpgrp())
            ::kill(-grupo, SIGKILL);
        ::kill(_proceso, SIGKILL);
        ::waitpid(_proceso, nullptr, 0);
    }
    if (_maestro >= 0)
        ::close(_maestro);
}

bool CliEnTerminal::leerAlgo(int milisegundos)
{
    pollfd espera{_maestro, POLLIN, 0};
    if (::poll(&espera, 1, milisegundos) <= 0)
        return false;
    char bloque[4096];
    const ssize_t n = ::read(_maestro, bloque, sizeof bloque);
    // Linux reports EIO once the child has closed the terminal.
    if (n <= 0)
        return false;
    _pantalla.append(bloque, n);
    return true;
}

bool CliEnTerminal::esperar(const QByteArray& texto, qsizetype veces)
{
    // One limit covers all the reads together. Text shown before the call counts too, so a prompt
    // that appears again needs a higher veces.
    QDeadlineTimer limite(10000);
    while (_pantalla.count(texto) < veces) {
        if (limite.hasExpired() || !leerAlgo(int(limite.remainingTime())))
            return _pantalla.count(texto) >= veces;
    }
    return true;
}

bool CliEnTerminal::eco() const
{
    // On Linux the settings read through the master side are the terminal's.
    termios modo{};
    EXPECT_EQ(::tcgetattr(_maestro, &modo), 0);
    return (modo.c_lflag & ECHO) != 0;
}

pid_t CliEnTerminal::primerPlano() const
{
    return ::tcgetpgrp(_maestro);
}

void CliEnTerminal::escribir(const QByteArray& bytes)
{
    ASSERT_EQ(::write(_maestro, bytes.constData(), size_t(bytes.size())), bytes.size());
}

int CliEnTerminal::terminar()
{
    // Output is drained before waitpid, because a program blocked on a full terminal would never
    // exit. The loop ends when the terminal closes or after ten silent seconds.
    while (leerAlgo(10000)) {
    }
    int estado = 0;
    if (::waitpid(_proceso, &estado, 0) != _proceso)
        return -1;
    // Already collected: the id may be reused, so the destructor must not signal it.
    _proceso = -1;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

} // namespace arcavo::pruebas
