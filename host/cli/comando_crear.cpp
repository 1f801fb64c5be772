// crear: the first vault, with the first-use checks and messages.
#include "archivos.h"
#include "comandos.h"
#include "consola.h"
#include "errores.h"
#include "registro.h"
#include "secretos.h"
#include "texto.h"
#include "validaciones.h"

#include <QFile>
#include <QFileInfo>

namespace arcavo::cli {

namespace {

// Puts the configuration file back as it was before a creation that failed
// after writing it, and removes the vault file it wrote.
void deshacerCreacion(const EstadoGeneral& estado, const QByteArray& configuracionAnterior)
{
    QFile::remove(estado.rutaDeBaseDeDatosPrincipal());
    try {
        if (archivos::leer(estado.rutaDeConfiguracion()) != configuracionAnterior)
            archivos::reemplazar(estado.rutaDeConfiguracion(), configuracionAnterior, false);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[579203561] " + textoDeError(error);
    }
}

} // namespace

void crear(Contexto& contexto)
{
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

    const std::optional<QString> clave = contexto.secretos.leer(QStringLiteral("Establezca una contraseña maestra: "));
    if (!clave)
        throw Fallo(QStringLiteral("No se leyó la contraseña maestra."));
    const std::optional<QString> repetida =
        contexto.secretos.leer(QStringLiteral("Escriba nuevamente la contraseña maestra: "));
    if (!repetida)
        throw Fallo(QStringLiteral("No se leyó la repetición de la contraseña maestra."));
    if (const std::optional<QString> mensaje = validarClavesDePrimerUso(*clave, *repetida))
        throw Fallo(*mensaje);

    const QByteArray configuracionAnterior = archivos::leer(estado.rutaDeConfiguracion());
    try {
        estado.crearBaseDeDatosPrincipal(*clave);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[579203561] " + textoDeError(error);
        deshacerCreacion(estado, configuracionAnterior);
        throw Fallo(QStringLiteral("[579203561] Ocurrió un error inesperado."));
    }
    contexto.salida += aUtf8(QStringLiteral("Base de datos creada: %1\n").arg(estado.rutaDeBaseDeDatosPrincipal()));
}

} // namespace arcavo::cli
