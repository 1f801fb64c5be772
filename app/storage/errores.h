// The errors the vault storage raises. Their what() is the text that the
// callers log and compare ("[8762305236]", "Contraseña no válida", ...).
#pragma once

#include <QString>
#include <stdexcept>
#include <string>

namespace arcavo {

// An error carrying one of the program's texts; what() gives it as UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& texto) : std::runtime_error(texto.toStdString()), _texto(texto) {}
    const QString& texto() const { return _texto; }

private:
    QString _texto;
};

// A file or one of its folders does not exist. Kept apart so that "not
// found" can be told from every other failure to read.
class ErrorArchivoNoEncontrado : public Error {
public:
    using Error::Error;
};

// A JSON member that is missing or holds another type than expected.
class ErrorDeTipo : public Error {
public:
    using Error::Error;
};

// The JSON text itself is malformed.
class ErrorDeFormatoJson : public Error {
public:
    using Error::Error;
};

// The padding at the end of decrypted bytes is wrong ("Invalid or corrupted
// pad block"), which is how a wrong key shows: the format has no other check.
class ErrorDeRelleno : public Error {
public:
    using Error::Error;
};

// The vault could not be decrypted with the password given: the one failure
// of a read that is told to the user as a wrong password.
class ErrorDeClave : public Error {
public:
    using Error::Error;
};

// An error whose text is written for the user and is shown as it is.
class ErrorParaMostrar : public Error {
public:
    using Error::Error;
};

// Another program held the vault's lock for longer than the wait allows.
class ErrorDeBloqueo : public ErrorParaMostrar {
public:
    using ErrorParaMostrar::ErrorParaMostrar;
};

// A copy of the vault that is not this vault (another identifier): nothing
// of it is merged.
class ErrorDeOtraBoveda : public ErrorParaMostrar {
public:
    ErrorDeOtraBoveda() : ErrorParaMostrar(QStringLiteral("Es otra bóveda; no se combinó nada.")) {}
};

// A reinforced vault's file replaced by a copy in the original format.
class ErrorDeCopiaOriginal : public ErrorParaMostrar {
public:
    ErrorDeCopiaOriginal()
        : ErrorParaMostrar(
            QStringLiteral("El archivo de la bóveda se sustituyó por una copia con el cifrado original; no se usó."))
    {
    }
};

// Merging needs times and deletions, which only the reinforced format keeps.
class ErrorSinReforzar : public ErrorParaMostrar {
public:
    ErrorSinReforzar()
        : ErrorParaMostrar(QStringLiteral("Solo una bóveda reforzada se puede combinar con otra copia; "
                                          "no se combinó nada."))
    {
    }
};

// The text of any exception, for the log lines that append it.
inline QString textoDeError(const std::exception& error)
{
    if (auto* propio = dynamic_cast<const Error*>(&error))
        return propio->texto();
    return QString::fromUtf8(error.what());
}

} // namespace arcavo
