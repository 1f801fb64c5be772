// The operations of the general state that take a master password: unlock,
// reinforce the cipher, change the password. Each derives its keys first (on
// a worker when the caller must not wait) and then acts on the vault here.
#include "state/estado_general.h"

#include "storage/clave_maestra.h"
#include "storage/errores.h"
#include "storage/registro.h"

namespace arcavo {

std::optional<QString> EstadoGeneral::desbloquear(const QString& clave)
{
    auto derivar = [&] { return BaseDeDatos::clavesPara(_rutaDeBaseDeDatosPrincipal, clave); };
    auto intento = intentar<std::optional<reforzado::Claves>>(derivar);
    return _terminarDesbloqueo(clave, intento);
}

void EstadoGeneral::desbloquearSinEsperar(const QString& clave, std::function<void(std::optional<QString>)> alTerminar)
{
    enSegundoPlano<std::optional<reforzado::Claves>>(
        this, [ruta = _rutaDeBaseDeDatosPrincipal, clave] { return BaseDeDatos::clavesPara(ruta, clave); },
        [this, clave, alTerminar = std::move(alTerminar)](Intento<std::optional<reforzado::Claves>>& intento) {
            alTerminar(_terminarDesbloqueo(clave, intento));
        });
}

std::optional<QString> EstadoGeneral::_terminarDesbloqueo(const QString& clave,
                                                          Intento<std::optional<reforzado::Claves>>& intento)
{
    try {
        _baseDeDatosActual.usarClaves(std::move(intento.obtener()));
        // Exactly as typed: only the key derivation trims.
        fijarClaveMaestra(clave);
        _baseDeDatosActual.inicializar(_rutaDeDirectorioDeIconos);
    } catch (const ErrorDeClave& error) {
        return error.texto();
    } catch (const ErrorParaMostrar& error) {
        // A vault of a newer format: said as it is, the file is left alone.
        return error.texto();
    } catch (const std::exception& error) {
        // Told apart by kind, never by words in the text: a damaged file's
        // own message ("... no válida: 33") is no wrong password.
        qCDebug(registroArcavo).noquote() << "[84579436] " + textoDeError(error);
        return QStringLiteral("[84579436] No se pudo descifrar");
    }
    _avisoDeCifradoOriginal = !_baseDeDatosActual.reforzada();
    _vaciarPapeleraCaducada();
    // The start page now shows the home view.
    anunciarCambio();
    return std::nullopt;
}

std::function<EstadoGeneral::ClavesNuevas()>
EstadoGeneral::_derivarClavesNuevas(const QString& claveActual, const QString& nuevaClave, bool reforzar) const
{
    // Only what the worker needs is copied: the header, never the vault.
    const std::optional<reforzado::Cabecera> cabecera = _baseDeDatosActual.cabecera();
    // The password the vault was opened with needs no derivation to be
    // recognised; another text (the same one with other spaces around it)
    // is checked by its keys.
    const bool comprobarConClaves = cabecera && !_baseDeDatosActual.esLaClaveMaestra(claveActual, std::nullopt);
    return [cabecera, claveActual, nuevaClave, reforzar, comprobarConClaves] {
        ClavesNuevas claves;
        if (comprobarConClaves)
            claves.actuales = reforzado::derivar(claveActual, *cabecera);
        const QString clave = nuevaClave.isEmpty() ? claveActual : nuevaClave;
        if (reforzar)
            claves.nuevas = reforzado::nuevas(clave, parametrosParaEstaMaquina());
        else if (cabecera)
            claves.nuevas = reforzado::nuevas(clave, cabecera->parametros, cabecera->identificador);
        return claves;
    };
}

std::optional<QString> EstadoGeneral::_terminarCambioDeCifrado(const char* accion, const QString& claveActual,
                                                               const QString& nuevaClave,
                                                               Intento<ClavesNuevas>& intento)
{
    try {
        ClavesNuevas& claves = intento.obtener();
        if (!_baseDeDatosActual.inicializada())
            throw Error(QStringLiteral("No hay una bóveda abierta"));
        if (!_baseDeDatosActual.esLaClaveMaestra(claveActual, claves.actuales))
            return QStringLiteral("Contraseña no válida");
        _baseDeDatosActual.cambiarCifrado(_rutaDeDirectorioDeIconos, nuevaClave.isEmpty() ? claveActual : nuevaClave,
                                          std::move(claves.nuevas));
    } catch (const std::exception& error) {
        return mensajeDeFallo(accion, error);
    }
    if (_baseDeDatosActual.reforzada())
        _avisoDeCifradoOriginal = false;
    anunciarCambio();
    return std::nullopt;
}

std::optional<QString> EstadoGeneral::reforzarCifrado(const QString& claveActual, const QString& nuevaClave)
{
    auto derivar = _derivarClavesNuevas(claveActual, nuevaClave, true);
    auto intento = intentar<ClavesNuevas>(derivar);
    return _terminarCambioDeCifrado("reforzando el cifrado", claveActual, nuevaClave, intento);
}

void EstadoGeneral::reforzarCifradoSinEsperar(const QString& claveActual, const QString& nuevaClave,
                                              std::function<void(std::optional<QString>)> alTerminar)
{
    enSegundoPlano<ClavesNuevas>(
        this, _derivarClavesNuevas(claveActual, nuevaClave, true), [=, this](Intento<ClavesNuevas>& intento) {
            alTerminar(_terminarCambioDeCifrado("reforzando el cifrado", claveActual, nuevaClave, intento));
        });
}

std::optional<QString> EstadoGeneral::cambiarClaveMaestra(const QString& claveActual, const QString& nuevaClave)
{
    auto derivar = _derivarClavesNuevas(claveActual, nuevaClave, false);
    auto intento = intentar<ClavesNuevas>(derivar);
    return _terminarCambioDeCifrado("cambiando la contraseña maestra", claveActual, nuevaClave, intento);
}

void EstadoGeneral::cambiarClaveMaestraSinEsperar(const QString& claveActual, const QString& nuevaClave,
                                                  std::function<void(std::optional<QString>)> alTerminar)
{
    enSegundoPlano<ClavesNuevas>(
        this, _derivarClavesNuevas(claveActual, nuevaClave, false), [=, this](Intento<ClavesNuevas>& intento) {
            alTerminar(_terminarCambioDeCifrado("cambiando la contraseña maestra", claveActual, nuevaClave, intento));
        });
}

} // namespace arcavo
