// The operations of the general state that merge other copies of the vault:
// one file the user names, and the conflict copies a sync service leaves in
// the data folder.
#include "state/estado_general.h"

#include "storage/archivos.h"
#include "storage/borrado.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"
#include "storage/registro.h"
#include "storage/rutas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace arcavo {

namespace {

// The names sync services give the copy they could not reconcile.
bool esCopiaEnConflicto(const QString& nombre)
{
    static const QRegularExpression patron(
        QStringLiteral(R"(^principal(\.sync-conflict-.+| \(conflicted copy .*\)| \(.+ conflicted copy.*\))\.arcbd$)"));
    return patron.match(nombre).hasMatch();
}

// A free name for the copy in the folder of merged copies: its own, or with
// "-2", "-3", ... before the extension when a copy of that name is there.
QString destinoLibre(const QString& carpeta, const QString& nombre)
{
    const QFileInfo info(nombre);
    QString destino = carpeta + separadorDeRuta + nombre;
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = carpeta + separadorDeRuta + info.completeBaseName() + QStringLiteral("-%1.").arg(n) + info.suffix();
    return destino;
}

// The copy's header, read alone, when it is a reinforced file.
std::optional<reforzado::Cabecera> cabeceraDe(const QString& copia)
{
    const QByteArray principio = archivos::leerPrincipio(copia,
                                                         reforzado::longitudDeCabecera + reforzado::longitudDeEtiqueta);
    if (!reforzado::esReforzado(principio))
        return std::nullopt;
    return reforzado::leerCabecera(principio);
}

// Why a conflict copy is not read by itself, if it is not: one far larger
// than the vault could be, or one whose header asks for other key
// parameters (which could ask for gigabytes and minutes, under the vault's
// lock) is merged only when the user names it. suya: its header, if read.
std::optional<QString> motivoParaDejarla(const QString& copia, const std::optional<reforzado::Cabecera>& suya,
                                         const reforzado::Cabecera& nuestra, qint64 tamanoDeLaBoveda)
{
    const qint64 maximo = 16 * tamanoDeLaBoveda + 16 * 1024 * 1024;
    if (QFileInfo(copia).size() > maximo)
        return QStringLiteral("es demasiado grande para ser una copia de esta bóveda; no se leyó.");
    if (suya && !(suya->parametros == nuestra.parametros))
        return QStringLiteral("se cifró con otros parámetros de clave y no se combinó sola; combínela con "
                              "«Combinar con otra copia…» si es suya.");
    return std::nullopt;
}

// The header of a copy, or none when it cannot be read: the merge reads it
// again and says what is wrong with it.
std::optional<reforzado::Cabecera> cabeceraSiSeLee(const QString& copia)
{
    try {
        return cabeceraDe(copia);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The keys of a copy that the keys in memory do not open (another salt: its
// password changed elsewhere), derived from clave as its header asks; none
// when those keys open it. Slow: for a worker.
std::optional<reforzado::Claves> clavesQueFaltan(const reforzado::Cabecera& suya, const reforzado::Cabecera& nuestra,
                                                 const QString& clave)
{
    if (suya.parametros == nuestra.parametros && suya.sal == nuestra.sal)
        return std::nullopt;
    return reforzado::derivar(clave, suya);
}

} // namespace

void EstadoGeneral::combinarCopiaSinEsperar(const QString& ruta, const std::optional<QString>& clave,
                                            std::function<void(Resultado<ResumenDeCombinacion>)> alTerminar)
{
    const std::optional<reforzado::Cabecera> nuestra = _baseDeDatosActual.cabecera();
    if (!nuestra) {
        alTerminar(combinarCopia(ruta));
        return;
    }
    // The copy the user names is derived as its header asks, however costly.
    auto derivar = [ruta, nuestra = *nuestra, compartida = copiaQueSeBorra(clave.value_or(claveMaestra))]() mutable {
        // Let go of when the work ends, however it ends, not when the thread
        // object goes.
        const std::shared_ptr<const QString> clave = std::move(compartida);
        std::vector<std::pair<QString, reforzado::Claves>> derivadas;
        if (const std::optional<reforzado::Cabecera> suya = cabeceraDe(ruta))
            if (std::optional<reforzado::Claves> claves = clavesQueFaltan(*suya, nuestra, *clave))
                derivadas.emplace_back(ruta, std::move(*claves));
        return derivadas;
    };
    enSegundoPlano<ClavesDeCopias>(
        this, std::move(derivar),
        [this, ruta, dada = clave.has_value(), alTerminar = std::move(alTerminar)](Intento<ClavesDeCopias>& intento) {
            if (!_baseDeDatosActual.inicializada())
                return; // locked meanwhile
            std::optional<reforzado::Claves> claves;
            if (intento.valor && !intento.valor->empty())
                claves = intento.valor->front().second.copia();
            Resultado<ResumenDeCombinacion> resultado = combinarCopia(ruta, claves);
            // The password typed for the copy did not open it.
            if (dada && !resultado.correcto() && resultado.mensaje() == mensajeDeOtraClave())
                resultado = Resultado<ResumenDeCombinacion>::fallo(QStringLiteral("Contraseña no válida"));
            alTerminar(std::move(resultado));
        });
}

QString EstadoGeneral::mensajeDeOtraClave()
{
    return QStringLiteral("La copia está cifrada con otra contraseña maestra; no se combinó nada.");
}

Resultado<ResumenDeCombinacion> EstadoGeneral::combinarCopia(const QString& ruta,
                                                             const std::optional<reforzado::Claves>& clavesDeCopia)
{
    using R = Resultado<ResumenDeCombinacion>;
    if (!QFileInfo(ruta).isFile())
        return R::fallo(QStringLiteral("No se pudo leer el archivo: ") + ruta);
    ResumenDeCombinacion resumen;
    try {
        resumen = _baseDeDatosActual.combinarCon(_rutaDeDirectorioDeIconos, ruta, clavesDeCopia);
    } catch (const ErrorDeClave&) {
        return R::fallo(mensajeDeOtraClave());
    } catch (const ErrorArchivoNoEncontrado& error) {
        return R::fallo(QStringLiteral("No se pudo leer el archivo: ") + error.texto());
    } catch (const std::exception& error) {
        return R::fallo(mensajeDeFallo("combinando otra copia", error));
    }
    qCDebug(registroArcavo).noquote() << "Copia combinada: " + textoDeResumen(resumen);
    if (!resumen.vacio())
        anunciarCambio();
    return R::exito(resumen);
}

QStringList EstadoGeneral::copiasEnConflicto() const
{
    const QString datos = QFileInfo(_rutaDeBaseDeDatosPrincipal).absolutePath();
    QStringList copias;
    const QStringList nombres = QDir(datos).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& nombre : nombres)
        if (esCopiaEnConflicto(nombre))
            copias << QDir::toNativeSeparators(datos + QLatin1Char('/') + nombre);
    return copias;
}

EstadoGeneral::CopiasEnConflicto EstadoGeneral::combinarCopiasEnConflicto()
{
    return _combinarCopiasEnConflicto({});
}

void EstadoGeneral::combinarCopiasEnConflictoSinEsperar(std::function<void(CopiasEnConflicto)> alTerminar)
{
    const QStringList copias = copiasEnConflicto();
    const std::optional<reforzado::Cabecera> nuestra = _baseDeDatosActual.cabecera();
    if (copias.isEmpty() || !nuestra) {
        alTerminar(combinarCopiasEnConflicto());
        return;
    }
    // A lock meanwhile overwrites claveMaestra; the worker has a copy of its
    // own, overwritten when it is done with it.
    auto derivar = [copias, nuestra = *nuestra, compartida = copiaQueSeBorra(claveMaestra),
                    tamano = QFileInfo(_rutaDeBaseDeDatosPrincipal).size()]() mutable {
        const std::shared_ptr<const QString> clave = std::move(compartida);
        ClavesDeCopias derivadas;
        for (const QString& copia : copias) {
            const std::optional<reforzado::Cabecera> suya = cabeceraSiSeLee(copia);
            if (!suya || motivoParaDejarla(copia, suya, nuestra, tamano))
                continue;
            try {
                if (std::optional<reforzado::Claves> claves = clavesQueFaltan(*suya, nuestra, *clave))
                    derivadas.emplace_back(copia, std::move(*claves));
            } catch (const std::exception&) {
                // Tried with the keys in memory, which says why it was left alone.
            }
        }
        return derivadas;
    };
    enSegundoPlano<ClavesDeCopias>(this, std::move(derivar),
                                   [this, alTerminar = std::move(alTerminar)](Intento<ClavesDeCopias>& intento) {
                                       if (!_baseDeDatosActual.inicializada())
                                           return; // locked meanwhile
                                       // A copy whose keys could not be derived is tried with those in
                                       // memory, and says why it was left alone.
                                       ClavesDeCopias derivadas;
                                       if (intento.valor)
                                           derivadas = std::move(*intento.valor);
                                       alTerminar(_combinarCopiasEnConflicto(derivadas));
                                   });
}

EstadoGeneral::CopiasEnConflicto EstadoGeneral::_combinarCopiasEnConflicto(const ClavesDeCopias& derivadas)
{
    CopiasEnConflicto hecho;
    const QStringList copias = copiasEnConflicto();
    if (copias.isEmpty())
        return hecho;
    if (!reforzada()) {
        hecho.avisos << ErrorSinReforzar().texto();
        return hecho;
    }
    const QString carpeta = QFileInfo(_rutaDeBaseDeDatosPrincipal).absolutePath() + separadorDeRuta
        + QStringLiteral("combinadas");
    const std::optional<reforzado::Cabecera> nuestra = _baseDeDatosActual.cabecera();
    const qint64 tamanoDeLaBoveda = QFileInfo(_rutaDeBaseDeDatosPrincipal).size();
    for (const QString& copia : copias) {
        const QString nombre = QFileInfo(copia).fileName();
        if (const std::optional<QString> motivo = motivoParaDejarla(copia, cabeceraSiSeLee(copia), *nuestra,
                                                                    tamanoDeLaBoveda)) {
            hecho.avisos << nombre + QStringLiteral(": ") + *motivo;
            continue;
        }
        std::optional<reforzado::Claves> claves;
        for (const auto& [ruta, derivada] : derivadas)
            if (ruta == copia)
                claves = derivada.copia();
        const Resultado<ResumenDeCombinacion> resultado = combinarCopia(copia, claves);
        if (!resultado.correcto()) {
            hecho.avisos << nombre + QStringLiteral(": ") + resultado.mensaje();
            continue;
        }
        hecho.resumen += resultado.resumen();
        ++hecho.combinadas;
        // Kept, never deleted: the user may want it back.
        try {
            archivos::crearCarpetas(carpeta);
        } catch (const std::exception& error) {
            qCDebug(registroArcavo).noquote() << "Carpeta de copias combinadas no creada: " + textoDeError(error);
        }
        const QString destino = destinoLibre(carpeta, nombre);
        if (QFile::rename(copia, destino))
            qCDebug(registroArcavo).noquote() << "Copia combinada movida a: " + destino;
        else
            hecho.avisos << nombre + QStringLiteral(": combinada, pero no se pudo mover a «combinadas».");
    }
    return hecho;
}

} // namespace arcavo
