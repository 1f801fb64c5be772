#include "cli/comandos.h"

namespace arcavo::cli {

Contexto::~Contexto()
{
    if (!liberarSesion)
        (void)_sesion.release();
}

Sesion& Contexto::sesion()
{
    if (!_sesion)
        _sesion = std::make_unique<Sesion>();
    return *_sesion;
}

EstadoGeneral& Contexto::estadoDesbloqueado()
{
    Sesion& actual = sesion();
    actual.comprobarArranque();
    actual.exigirBovedaRegistrada();
    actual.desbloquear(secretos);
    return actual.estado();
}

} // namespace arcavo::cli
