// Runs the built arcavo-cli as a separate process, the way a script or a
// person at a terminal would.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

namespace arcavo::pruebas {

struct SalidaDeCli {
    int codigo = -1;
    QByteArray salida;
    QByteArray error;
};

// Runs arcavo-cli in the directory with the arguments, the bytes as its
// standard input (a pipe, so not a terminal), and the development log off
// unless registro is set (ARCAVO_REGISTRO=1).
SalidaDeCli ejecutarCli(const QString& directorio, const QStringList& argumentos,
                        const QByteArray& entrada = QByteArray(), bool registro = false);

// The same with more environment variables ("NOMBRE=valor") and a function
// run in the child before the program starts (limits on its resources).
SalidaDeCli ejecutarCliCon(const QString& directorio, const QStringList& argumentos, const QByteArray& entrada,
                           const QStringList& variables, const std::function<void()>& enElHijo = {});

// arcavo-cli on a pseudo-terminal: standard input, output and error are the
// terminal, as when a person runs it.
class CliEnTerminal {
public:
    enum class Arranque {
        // The terminal's session leader itself. A stop signal sent to it is
        // discarded: no shell could continue its process group.
        directo,
        // As a shell with job control starts a command: in a process group
        // of its own, the terminal's foreground one, below a parent that
        // stays in the session. Ctrl-Z stops it.
        comoTrabajo,
    };

    // Starts it in the current working directory.
    explicit CliEnTerminal(const QStringList& argumentos, Arranque arranque = Arranque::directo);
    ~CliEnTerminal();

    // Waits until the terminal has shown the text that many times; false
    // after ten seconds.
    bool esperar(const QByteArray& texto, qsizetype veces = 1);
    // Whether the terminal echoes what is typed, as its settings say now.
    bool eco() const;
    // The process group in the terminal's foreground; for a job, the
    // running program's process id.
    pid_t primerPlano() const;
    // Types the bytes.
    void escribir(const QByteArray& bytes);
    // Reads what is left and gives the exit code.
    int terminar();
    // The running program's process id.
    pid_t proceso() const { return _proceso; }
    // Everything the terminal showed so far, echo included.
    const QByteArray& pantalla() const { return _pantalla; }

private:
    bool leerAlgo(int milisegundos);

    pid_t _proceso = -1;
    int _maestro = -1;
    QByteArray _pantalla;
};

} // namespace arcavo::pruebas
