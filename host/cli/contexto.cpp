#include "cli/comandos.h"

#include "cli/consola.h"
#include "cli/secretos.h"
#include "storage/borrado.h"

namespace arcavo::cli {

Contexto::~Contexto()
{
    // The vault's state keeps a copy of its own.
    if (_claveMaestra)
        borrar(*_claveMaestra);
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

} // namespace arcavo::cli
