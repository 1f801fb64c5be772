#include "state/estado_general.h"

#include "storage/archivos.h"
#include "storage/bloqueo.h"
#include "storage/borrado.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"
#include "storage/memoria_de_reforzadas.h"
#include "storage/registro.h"
#include "storage/rutas.h"
#include "transfer/limites_de_importacion.h"
#include "transfer/reconocer_formato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace arcavo {

namespace {

// As the operating system reports it: with backslashes on Windows, and with
// its trailing separator at a drive root.
QString directorioDeTrabajo()
{
    return QDir::toNativeSeparators(QDir::currentPath());
}

// The path with the links in its folder resolved. The writer opens the
// folder without following a link, as our own data folder must be; the
// folder of an export is the user's choice, links included.
QString carpetaResuelta(const QString& ruta)
{
#ifdef Q_OS_UNIX
    const QFileInfo archivo(ruta);
    const QString carpeta = QFileInfo(archivo.absolutePath()).canonicalFilePath();
    if (!carpeta.isEmpty())
        return QDir(carpeta).filePath(archivo.fileName());
#endif
    return ruta;
}

} // namespace

EstadoGeneral::EstadoGeneral(QObject* parent)
    // The path fields are declared before the configuration and the vault, so
    // they exist, and are filled here, before those two are made from them.
    : QObject(parent), _configuracion(_inicializarDirectorios()), _baseDeDatosActual(_rutaDeBaseDeDatosPrincipal)
{
    if (!_mensajeDeError)
        _mensajeDeError = _configuracion.mensajeDeError;
    _primerUso = _configuracion.archivoCreado || _configuracion.basesDeDatos.isEmpty();
}

Configuracion EstadoGeneral::_inicializarDirectorios()
{
    _rutaDeDirectorioActual = directorioDeTrabajo();
    const QString datos = _rutaDeDirectorioActual + separadorDeRuta + QStringLiteral("datos");
    _rutaDeDirectorioDeIconos = datos + separadorDeRuta + QStringLiteral("icn");
    _rutaDeConfiguracion = datos + separadorDeRuta + QStringLiteral("arcavo.arccf");
    _rutaDeBaseDeDatosPrincipal = datos + separadorDeRuta + QStringLiteral("principal.arcbd");
    // Folders prepared by someone else are not used at all: nothing is read,
    // created or changed in them.
    try {
        for (const QString& carpeta : {datos, _rutaDeDirectorioDeIconos})
            archivos::comprobarCarpetaPropia(carpeta);
    } catch (const std::exception& error) {
        _mensajeDeError = mensajeDeFallo("revisando la carpeta de datos", error);
        return Configuracion();
    }
    // Folders and files written before they were made private are tightened
    // now, whatever umask they were made under.
    for (const QString& carpeta : {datos, _rutaDeDirectorioDeIconos})
        for (const QString& ruta : archivos::restringirPermisos(carpeta))
            qCDebug(registroArcavo).noquote() << "Permisos restringidos al propietario: " + ruta;
    _borrarTemporales();
    return Configuracion(_rutaDeConfiguracion);
}

QString EstadoGeneral::_rutaDeExportacionEnCurso() const
{
    return QFileInfo(_rutaDeConfiguracion).absolutePath() + separadorDeRuta + QStringLiteral("exportacion-en-curso");
}

void EstadoGeneral::_borrarTemporales()
{
    // A program killed between naming its new vault, or an export, and
    // renaming it leaves that copy behind. Under the vault's lock no save or
    // export is under way, so what is left now is nobody's; a lock held
    // elsewhere leaves it for later.
    const QString exportacion = _rutaDeExportacionEnCurso();
    if (archivos::temporales(_rutaDeBaseDeDatosPrincipal).isEmpty()
        && archivos::temporales(_rutaDeConfiguracion).isEmpty() && !QFileInfo::exists(exportacion))
        return;
    try {
        Bloqueo bloqueo(_rutaDeBaseDeDatosPrincipal, std::chrono::milliseconds(0));
        QStringList destinos{_rutaDeBaseDeDatosPrincipal, _rutaDeConfiguracion};
        if (QFileInfo::exists(exportacion))
            destinos << QString::fromUtf8(archivos::leer(exportacion));
        for (const QString& ruta : destinos)
            for (const QString& borrado : archivos::borrarTemporales(ruta))
                qCDebug(registroArcavo).noquote() << "Archivo temporal abandonado borrado: " + borrado;
        QFile::remove(exportacion);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "Archivos temporales no revisados: " + textoDeError(error);
    }
}

namespace {

// The keys of a new reinforced vault; none for the original format.
std::optional<reforzado::Claves> clavesDeCreacion(const QString& clave, bool reforzada)
{
    if (!reforzada)
        return std::nullopt;
    return reforzado::nuevas(clave, parametrosParaEstaMaquina());
}

} // namespace

std::optional<QString> EstadoGeneral::crearBaseDeDatosPrincipal(const QString& clave, bool reforzada)
{
    auto derivar = [&] { return clavesDeCreacion(clave, reforzada); };
    auto intento = intentar<std::optional<reforzado::Claves>>(derivar);
    return _terminarCreacion(clave, intento);
}

void EstadoGeneral::crearBaseDeDatosPrincipalSinEsperar(const QString& clave, bool reforzada,
                                                        std::function<void(std::optional<QString>)> alTerminar)
{
    enSegundoPlano<std::optional<reforzado::Claves>>(
        this, [clave, reforzada] { return clavesDeCreacion(clave, reforzada); },
        [this, clave, alTerminar = std::move(alTerminar)](Intento<std::optional<reforzado::Claves>>& intento) {
            alTerminar(_terminarCreacion(clave, intento));
        });
}

std::optional<QString> EstadoGeneral::_terminarCreacion(const QString& clave,
                                                        Intento<std::optional<reforzado::Claves>>& intento)
{
    std::optional<QString> apartada;
    // Held from the first step to the read-back, and through any taking
    // back: no other program writes the vault meanwhile, so what is taken
    // back is what this creation wrote.
    std::optional<Bloqueo> bloqueo;
    try {
        std::optional<reforzado::Claves> claves = std::move(intento.obtener());
        const bool reforzada = claves.has_value();
        bloqueo.emplace(_rutaDeBaseDeDatosPrincipal);
        // The read-back below opens the new file with the same keys.
        if (claves)
            _baseDeDatosActual.usarClaves(claves->copia());
        apartada = _configuracion.crearBaseDeDatosPrincipal(_rutaDeConfiguracion, _rutaDeBaseDeDatosPrincipal, clave,
                                                            std::move(claves));
        // A vault made in the original format on purpose takes the place of
        // whatever this machine remembered there.
        if (!reforzada)
            memoriaDeReforzadas::olvidar(_rutaDeBaseDeDatosPrincipal);
    } catch (const std::exception& error) {
        // The configuration has taken back its own steps already.
        qCDebug(registroArcavo).noquote() << "[579203561] " + textoDeError(error);
        return QStringLiteral("[579203561] Ocurrió un error inesperado.");
    }
    try {
        _baseDeDatosActual.inicializar(_rutaDeDirectorioDeIconos);
    } catch (const std::exception& error) {
        // A vault that cannot be read back is no vault: the registration goes
        // too, so a retry starts from where this one did.
        qCDebug(registroArcavo).noquote() << "[579203561] " + textoDeError(error);
        _configuracion.deshacerCreacion(_rutaDeConfiguracion, _rutaDeBaseDeDatosPrincipal, apartada);
        return QStringLiteral("[579203561] Ocurrió un error inesperado.");
    }
    _baseDeDatosApartada = apartada;
    _primerUso = false;
    anunciarCambio();
    return std::nullopt;
}

QString EstadoGeneral::mensajeDeFallo(const char* accion, const std::exception& error)
{
    qCDebug(registroArcavo).noquote() << QStringLiteral("[5732045872] Error %1: ").arg(QString::fromUtf8(accion))
            + textoDeError(error);
    // Another program holds the vault, or changed it beyond reading.
    if (auto* paraMostrar = dynamic_cast<const ErrorParaMostrar*>(&error))
        return paraMostrar->texto();
    return QStringLiteral("[5732045872] Ocurrió un error");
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
    } catch (const std::exception& error) {
        return mensajeDeFallo(accion, error);
    }
}

std::optional<QString> EstadoGeneral::guardarEntrada(const Entrada& entrada)
{
    try {
        _baseDeDatosActual.guardarEntrada(_rutaDeDirectorioDeIconos, entrada);
        anunciarCambio();
        return std::nullopt;
    } catch (const std::exception& error) {
        return mensajeDeFallo("guardando entrada", error);
    }
}

Resultado<ResumenDeImportacion> EstadoGeneral::importar(const std::vector<EntradaTransferida>& importadas)
{
    ResumenDeImportacion resumen;
    try {
        resumen = arcavo::importar(_baseDeDatosActual, _rutaDeDirectorioDeIconos, importadas);
    } catch (const std::exception& error) {
        return Resultado<ResumenDeImportacion>::fallo(mensajeDeFallo("importando", error));
    }
    anunciarCambio();
    return Resultado<ResumenDeImportacion>::exito(resumen);
}

Resultado<ResumenDeImportacion> EstadoGeneral::importarArchivo(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return Resultado<ResumenDeImportacion>::fallo(QStringLiteral("No se pudo leer el archivo: ")
                                                      + archivo.errorString());
    std::vector<EntradaTransferida> importadas;
    try {
        // The file's bytes are the passwords in the clear.
        QByteArray bytes = leerParaImportar(archivo);
        BorrarAlSalir borrarBytes(bytes);
        importadas = leerArchivoDeImportacion(bytes);
    } catch (const ErrorDeImportacion& error) {
        return Resultado<ResumenDeImportacion>::fallo(error.texto());
    }
    return importar(importadas);
}

QByteArray EstadoGeneral::exportacion(FormatoDeExportacion formato) const
{
    return escribirExportacion(entradasParaExportar(_baseDeDatosActual.elementos()), formato);
}

Resultado<int> EstadoGeneral::exportar(const QString& ruta, FormatoDeExportacion formato) const
{
    const std::vector<EntradaTransferida> entradas = entradasParaExportar(_baseDeDatosActual.elementos());
    const QString destino = carpetaResuelta(ruta);
    const QString enCurso = _rutaDeExportacionEnCurso();
    try {
        // Under the vault's lock, with the destination noted in the data
        // folder: where the file system has no nameless temporary files, a
        // kill before the rename leaves a plain-text copy under a temporary
        // name beside the destination, and the next start finds and removes
        // it there.
        Bloqueo bloqueo(_rutaDeBaseDeDatosPrincipal);
        archivos::reemplazar(enCurso, destino.toUtf8(), false);
        // Owner-only (0600) and atomic, as every file the program writes.
        QByteArray texto = escribirExportacion(entradas, formato);
        BorrarAlSalir borrarTexto(texto);
        archivos::reemplazar(destino, texto, false);
        QFile::remove(enCurso);
    } catch (const std::exception& error) {
        QFile::remove(enCurso);
        return Resultado<int>::fallo(QStringLiteral("No se pudo escribir el archivo: ") + textoDeError(error));
    }
    return Resultado<int>::exito(int(entradas.size()));
}

void EstadoGeneral::bloquear()
{
    if (!_baseDeDatosActual.inicializada())
        return;
    // The worker lets go of the records' texts before they are overwritten.
    _indiceDeBusqueda.descartar();
    _baseDeDatosActual.cerrar();
    borrarClaveMaestra();
    anunciarCambio();
}

Entrada EstadoGeneral::nuevaEntrada() const
{
    return _baseDeDatosActual.nuevaEntrada(_rutaDeDirectorioDeIconos);
}

const std::vector<int>& EstadoGeneral::buscar(const QString& consulta)
{
    // A list read without an announcement is followed now rather than
    // answered from another list's index.
    const auto& elementos = _baseDeDatosActual.elementos();
    if (_indiceDeBusqueda.seguidos() != int(elementos.size()))
        _indiceDeBusqueda.seguir(elementos);
    return _indiceDeBusqueda.filtrar(consulta);
}

void EstadoGeneral::anunciarCambio()
{
    _indiceDeSitios.invalidar();
    if (_indexarEnSegundoPlano && _baseDeDatosActual.inicializada())
        _indiceDeBusqueda.seguir(_baseDeDatosActual.elementos());
    else
        _indiceDeBusqueda.descartar();
    emit cambio();
}

} // namespace arcavo
