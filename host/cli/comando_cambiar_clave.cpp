// cambiar-clave: a new master password for the vault, in the format it has.
#include "cli/clave_maestra_nueva.h"
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/texto.h"

namespace arcavo::cli {

void cambiarClave(Contexto& contexto)
{
    const QString actual = contexto.claveMaestraComprobada(QStringLiteral("Contraseña maestra actual: "));
    const QString nueva = leerNuevaClaveMaestra(contexto.secretos);
    if (const std::optional<QString> mensaje = contexto.sesion().estado().cambiarClaveMaestra(actual, nueva))
        throw Fallo(*mensaje);
    contexto.salida += aUtf8(QStringLiteral("Contraseña maestra cambiada.\n"));
}

} // namespace arcavo::cli
