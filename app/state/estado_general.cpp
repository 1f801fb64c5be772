#include "estado_general.h"

#include "archivos.h"
#include "clave_maestra.h"
#include "errores.h"
#include "registro.h"
#include "rutas.h"

#include <QDir>

namespace arcavo {

namespace {

// As the operating system reports it: with backslashes on Windows, and with
// its trailing separator at a drive root.
QString directorioDeTrabajo()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

} // namespace

EstadoGeneral::EstadoGeneral(QObject* parent)
    // The path fields are declared before the configuration and the vault, so
    // they exist, and are filled here, before those two are made from them.
    : QObject(parent),
      _configuracion((_inicializarDirectorios(), _rutaDeConfiguracion)),
      _baseDeDatosActual(_rutaDeBaseDeDatosPrincipal)
{
    _mensajeDeError = _configuracion.mensajeDeError;
    _primerUso = _configuracion.archivoCreado || _configuracion.basesDeDatos.isEmpty();
}

void EstadoGeneral::_inicializarDirectorios()
{
    _rutaDeDirectorioActual = directorioDeTrabajo();
    const QString datos = _rutaDeDirectorioActual + separadorDeRuta + QStringLiteral("datos");
    _rutaDeDirectorioDeIconos = datos + separadorDeRuta + QStringLiteral("icn");
    _rutaDeConfiguracion = datos + separadorDeRuta + QStringLiteral("arcavo.arccf");
    _rutaDeBaseDeDatosPrincipal = datos + separadorDeRuta + QStringLiteral("principal.arcbd");
    // Folders and files written before they were made private are tightened
    // now, whatever umask they were made under.
    for (const QString& carpeta : {datos, _rutaDeDirectorioDeIconos})
        for (const QString& ruta : archivos::restringirPermisos(carpeta))
            qCDebug(registroArcavo).noquote() << "Permisos restringidos al propietario: " + ruta;
}

void EstadoGeneral::crearBaseDeDatosPrincipal(const QString& clave)
{
    _baseDeDatosApartada =
        _configuracion.crearBaseDeDatosPrincipal(_rutaDeConfiguracion, _rutaDeBaseDeDatosPrincipal, clave);
    _baseDeDatosActual.inicializar(_rutaDeDirectorioDeIconos);
    _primerUso = false;
    anunciarCambio();
}

std::optional<QString> EstadoGeneral::_cambiarBoveda(const char* accion,
                                                     const std::function<bool(std::vector<Elemento>&)>& cambio)
{
    try {
        bool cambiada = false;
        const bool releida = _baseDeDatosActual.aplicarCambio(
            _rutaDeDirectorioDeIconos, [&](std::vector<Elemento>& elementos) { cambiada = cambio(elementos); });
        if (cambiada || releida)
            anunciarCambio();
        return std::nullopt;
    } catch (const ErrorParaMostrar& error) {
        qCDebug(registroArcavo).noquote() << QStringLiteral("[5732045872] Error %1: ").arg(QLatin1StringView(accion)) + error.texto();
        return error.texto();
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << QStringLiteral("[5732045872] Error %1: ").arg(QLatin1StringView(accion)) + textoDeError(error);
        return QStringLiteral("[5732045872] Ocurrió un error");
    }
}

std::optional<QString> EstadoGeneral::guardarEntrada(const Entrada& entrada)
{
    try {
        _baseDeDatosActual.guardarEntrada(_rutaDeDirectorioDeIconos, entrada);
        anunciarCambio();
        return std::nullopt;
    } catch (const ErrorParaMostrar& error) {
        qCDebug(registroArcavo).noquote() << "[5732045872] Error guardando entrada: " + error.texto();
        return error.texto();
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[5732045872] Error guardando entrada: " + textoDeError(error);
        return QStringLiteral("[5732045872] Ocurrió un error");
    }
}

namespace {

bool esLaEntrada(const Elemento& elemento, const QString& identificador)
{
    return elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada
        && elemento.entrada->identificador == identificador;
}

} // namespace

std::optional<QString> EstadoGeneral::eliminarEntrada(const QString& identificador)
{
    return _cambiarBoveda("eliminando entrada", [&](std::vector<Elemento>& elementos) {
        const auto posicion = std::find_if(elementos.begin(), elementos.end(),
                                           [&](const Elemento& e) { return esLaEntrada(e, identificador); });
        if (posicion == elementos.end())
            return false;
        elementos.erase(posicion);
        return true;
    });
}

std::optional<QString> EstadoGeneral::restaurarEntrada(const Entrada& entrada, std::size_t posicion)
{
    return _cambiarBoveda("restaurando entrada", [&](std::vector<Elemento>& elementos) {
        if (std::any_of(elementos.begin(), elementos.end(),
                        [&](const Elemento& e) { return esLaEntrada(e, entrada.identificador); }))
            return false;
        const std::size_t donde = std::min(posicion, elementos.size());
        elementos.insert(elementos.begin() + std::ptrdiff_t(donde), Elemento::deEntrada(entrada.copia()));
        return true;
    });
}

void EstadoGeneral::bloquear()
{
    if (!_baseDeDatosActual.inicializada())
        return;
    _baseDeDatosActual.cerrar();
    if (claveMaestra.isDetached())
        claveMaestra.fill(QChar(0));
    claveMaestra = QString();
    anunciarCambio();
}

Entrada EstadoGeneral::nuevaEntrada() const
{
    return _baseDeDatosActual.nuevaEntrada(_rutaDeDirectorioDeIconos);
}

void EstadoGeneral::anunciarCambio()
{
    emit cambio();
}

} // namespace arcavo
