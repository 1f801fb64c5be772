// What one run of arcavo-cli hands back to the terminal, and the two ways a
// command stops early.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace arcavo::cli {

// guardadoSinSalida: the command's change is in the vault but its output
// could not be written, so a script that took it for a failure and ran it
// again would make the change twice.
enum CodigoDeSalida { exito = 0, fallo = 1, usoIncorrecto = 2, guardadoSinSalida = 3 };

struct Resultado {
    int codigo = exito;
    QByteArray salida;           // standard output, written in one go at the end
    QByteArray error;            // standard error: only the program's own messages
    bool cambioGuardado = false; // the command changed the vault file
};

// A failure the user is told about; exit code 1. The message is one of the
// program's texts, never a secret.
class Fallo : public std::runtime_error {
public:
    explicit Fallo(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje(mensaje) {}
    QString mensaje;
};

// The command line itself is wrong; exit code 2, with the usage of the
// command (or of the program when comando is empty).
class ErrorDeUso : public std::runtime_error {
public:
    ErrorDeUso(const QString& mensaje, const QString& comando)
        : std::runtime_error(mensaje.toStdString()), mensaje(mensaje), comando(comando)
    {
    }
    QString mensaje;
    QString comando;
};

} // namespace arcavo::cli
