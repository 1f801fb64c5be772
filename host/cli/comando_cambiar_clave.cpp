// cambiar-clave: a new master password for the vault, in the format it has.
#include "cli/clave_maestra_nueva.h"
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/texto.h"

namespace arcavo::cli {

void cambiarClave(Contexto& contexto)
{
    const QString actual = contexto.claveMaestra(QStringLiteral("Contraseña maestra actual: "));
    // Read before the vault is opened: its lock is not held while a person
    // types. A wrong current password is then told after the new one.
    const QString nueva = leerNuevaClaveMaestra(contexto.secretos);
    if (const std::optional<QString> mensaje = contexto.estadoParaCambiar().cambiarClaveMaestra(actual, nueva))
        throw Fallo(*mensaje);
    contexto.cambioGuardado = true;
    contexto.salida += aUtf8(QStringLiteral("Contraseña maestra cambiada.\n"));
}

} // namespace arcavo::cli
