// crear: the first vault, with the first-use checks and messages; in the
// reinforced format, or in the original one with --original. --reforzada,
// once needed for the reinforced format, is still accepted.
#include "cli/clave_maestra_nueva.h"
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/texto.h"

#include <QFileInfo>

namespace arcavo::cli {

void crear(Contexto& contexto)
{
    const bool original = contexto.orden.bandera(QStringLiteral("original"));
    if (original && contexto.orden.bandera(QStringLiteral("reforzada")))
        throw ErrorDeUso(QStringLiteral("Las opciones «--original» y «--reforzada» no van juntas."),
                         contexto.orden.comando);
    Sesion& sesion = contexto.sesion();
    sesion.comprobarArranque();
    EstadoGeneral& estado = sesion.estado();
    if (!estado.primerUso())
        throw Fallo(QStringLiteral("Ya hay una base de datos registrada en este directorio; no se crea otra."));
    // Another vault's file whose registration was lost: its secrets are not
    // put at risk, not even by setting it aside.
    if (QFileInfo::exists(estado.rutaDeBaseDeDatosPrincipal()))
        throw Fallo(QStringLiteral("Ya existe el archivo de base de datos %1; no se crea otra.")
                        .arg(estado.rutaDeBaseDeDatosPrincipal()));

    const QString clave = leerClaveMaestraDePrimerUso(contexto.secretos);
    if (const std::optional<QString> mensaje = estado.crearBaseDeDatosPrincipal(clave, !original))
        throw Fallo(*mensaje);
    contexto.cambioGuardado = true;
    contexto.salida += aUtf8(QStringLiteral("Base de datos creada: %1\n").arg(estado.rutaDeBaseDeDatosPrincipal()));
}

} // namespace arcavo::cli
