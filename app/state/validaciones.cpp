/*
 * Checks typed form values without keeping state: each function returns the message to show, or
 * nullopt when it has no objection.
 */
#include "state/validaciones.h"

#include "storage/texto.h"

namespace arcavo {

namespace {
const QString noCoinciden = QStringLiteral("Las contraseñas no coinciden");
}

std::optional<QString> validarClavesDePrimerUso(const QString& clave, const QString& claveRepetida)
{
    if (clave.isEmpty() && claveRepetida.isEmpty())
        return QStringLiteral("Establezca una contraseña maestra para cifrar tu base de datos");
    // Compared untrimmed, so a trailing space in only one text counts as a difference.
    if (clave != claveRepetida)
        return noCoinciden;
    // Both texts are equal by now, so measuring one is enough; "  abcdef  " counts as 6 and is
    // refused.
    if (sinEspaciosAlrededor(clave).size() < 8)
        return QStringLiteral("Establezca una contraseña más segura, de al menos 8 caracteres");
    return std::nullopt;
}

std::optional<QString> prevalidarClavesDePrimerUso(const QString& clave, const QString& claveRepetida)
{
    // Passing here is not acceptance: two equal short texts give nullopt until
    // validarClavesDePrimerUso runs.
    if (!clave.isEmpty() && !claveRepetida.isEmpty() && clave != claveRepetida)
        return noCoinciden;
    return std::nullopt;
}

std::optional<QString> validarTitulo(const QString& titulo)
{
    if (recortarEspacios(titulo).isEmpty())
        return QStringLiteral("Se requiere un título para esta entrada");
    return std::nullopt;
}

std::optional<QString> validarClavesDeEntrada(const QString& clave, const QString& confirmacion)
{
    // Two empty texts are equal, so an entry may have no password.
    if (clave != confirmacion)
        return noCoinciden;
    return std::nullopt;
}

std::optional<QString> validarCorreoElectronico(const QString& correo)
{
    if (correo.isEmpty())
        return std::nullopt;
    if (correo.contains(QLatin1Char('@')) && correo.contains(QLatin1Char('.')) && correo.size() >= 6)
        return std::nullopt;
    return QStringLiteral("Dirección de correo electrónico no válida.");
}

} // namespace arcavo
