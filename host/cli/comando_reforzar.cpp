// reforzar: the vault rewritten in the reinforced format (Argon2id and
// AES-256-GCM), under the same master password or a new one.
#include "cli/clave_maestra_nueva.h"
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/texto.h"

namespace arcavo::cli {

void reforzar(Contexto& contexto)
{
    const bool conNuevaClave = contexto.orden.bandera(QStringLiteral("nueva-clave"));
    const QString actual = contexto.claveMaestra(QStringLiteral("Contraseña maestra actual: "));
    // Read before the vault is opened: its lock is not held while a person
    // types. Empty keeps the password in use.
    const QString nueva = conNuevaClave ? leerNuevaClaveMaestra(contexto.secretos) : QString();
    EstadoGeneral& estado = contexto.estadoDesbloqueado();
    if (estado.reforzada()) {
        // What reforzar is for is done already, so a script that makes sure
        // of it goes on. A new password is not quietly set here instead: that
        // is cambiar-clave's change, and the user would not expect it.
        if (conNuevaClave)
            throw Fallo(QStringLiteral("La base de datos ya usa el cifrado reforzado; para cambiar la contraseña "
                                       "maestra use «arcavo-cli cambiar-clave». No se cambió nada."));
        contexto.salida += aUtf8(QStringLiteral("La base de datos ya usa el cifrado reforzado; no se cambió nada.\n"));
        return;
    }
    if (const std::optional<QString> mensaje = estado.reforzarCifrado(actual, nueva))
        throw Fallo(*mensaje);
    contexto.cambioGuardado = true;
    contexto.salida += aUtf8(conNuevaClave ? QStringLiteral("La base de datos usa ahora el cifrado reforzado y la "
                                                            "nueva contraseña maestra.\n")
                                           : QStringLiteral("La base de datos usa ahora el cifrado reforzado.\n"));
}

} // namespace arcavo::cli
