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
    (void)claveMaestraComprobada(QStringLiteral("Contraseña de descifrado: "));
    return _sesion->estado();
}

QString Contexto::claveMaestraComprobada(const QString& indicacion)
{
    Sesion& actual = sesion();
    actual.comprobarArranque();
    actual.exigirBovedaRegistrada();
    return actual.desbloquear(secretos, indicacion);
}

} // namespace arcavo::cli
