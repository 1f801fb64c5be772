#include "estado_general.h"

#include "archivos.h"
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

Entrada EstadoGeneral::nuevaEntrada() const
{
    return _baseDeDatosActual.nuevaEntrada(_rutaDeDirectorioDeIconos);
}

void EstadoGeneral::anunciarCambio()
{
    emit cambio();
}

} // namespace arcavo
