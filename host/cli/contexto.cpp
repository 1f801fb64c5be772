/*
 * Starts the core in stages, each on demand: session, master password, unlocked vault, merged
 * vault. Each stage calls the one before it, so a command may ask directly for the state it needs.
 */
#include "cli/comandos.h"

#include "cli/consola.h"
#include "cli/secretos.h"
#include "storage/borrado.h"
#include "storage/texto.h"

namespace arcavo::cli {

Contexto::~Contexto()
{
    // The vault's state keeps a copy of its own.
    if (_claveMaestra)
        borrar(*_claveMaestra);
    // Releasing the pointer without deleting it skips the session's destructor; the password above
    // is wiped either way.
    if (!liberarSesion)
        (void)_sesion.release();
}

Sesion& Contexto::sesion()
{
    if (!_sesion)
        _sesion = std::make_unique<Sesion>();
    return *_sesion;
}

const QString& Contexto::claveMaestra(const QString& indicacion)
{
    if (!_claveMaestra) {
        Sesion& actual = sesion();
        // Both checks come before the prompt, so nobody types a password for a start-up that
        // cannot go on.
        actual.comprobarArranque();
        actual.exigirBovedaRegistrada();
        _claveMaestra = secretos.leer(indicacion);
        if (!_claveMaestra)
            throw Fallo(QStringLiteral("No se leyó la contraseña maestra."));
    }
    return *_claveMaestra;
}

EstadoGeneral& Contexto::estadoDesbloqueado()
{
    sesion().desbloquear(claveMaestra());
    return _sesion->estado();
}

EstadoGeneral& Contexto::estadoParaCambiar()
{
    EstadoGeneral& estado = estadoDesbloqueado();
    // The original format cannot merge; «arcavo-cli combinar» says so.
    if (_copiasCombinadas || !estado.reforzada())
        return estado;
    // Set before the merge, so a later call in the same command does not repeat it.
    _copiasCombinadas = true;
    const EstadoGeneral::CopiasEnConflicto hecho = estado.combinarCopiasEnConflicto();
    if (hecho.combinadas > 0)
        aviso += aUtf8(QStringLiteral("Se combinaron los cambios de otra copia de la bóveda (%1).\n")
                           .arg(textoDeResumen(hecho.resumen)));
    for (const QString& linea : hecho.avisos)
        aviso += aUtf8(linea) + '\n';
    return estado;
}

} // namespace arcavo::cli
