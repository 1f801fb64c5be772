// The operations of the general state that merge other copies of the vault:
// one file the user names, and the conflict copies a sync service leaves in
// the data folder.
#include "state/estado_general.h"

#include "storage/archivos.h"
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

// The keys of each copy that the keys in memory do not open (another salt:
// its password changed elsewhere), derived from clave. Slow: for a worker,
// which gets copies of the paths, the vault's header and the password.
std::vector<std::pair<QString, reforzado::Claves>>
clavesQueFaltan(const QStringList& copias, const reforzado::Cabecera& nuestra, const QString& clave)
{
    std::vector<std::pair<QString, reforzado::Claves>> derivadas;
    for (const QString& copia : copias) {
        try {
            const QByteArray bytes = archivos::leer(copia);
            if (!reforzado::esReforzado(bytes))
                continue;
            const reforzado::Cabecera cabecera = reforzado::leerCabecera(bytes);
            if (cabecera.parametros == nuestra.parametros && cabecera.sal == nuestra.sal)
                continue; // the keys in memory open it
            derivadas.emplace_back(copia, reforzado::derivar(clave, cabecera));
        } catch (const std::exception&) {
            // The merge reads it again and says what is wrong with it.
        }
    }
    return derivadas;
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
    auto derivar = [ruta, nuestra = *nuestra, clave = clave.value_or(claveMaestra)] {
        return clavesQueFaltan({ruta}, nuestra, clave);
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
    auto derivar = [copias, nuestra = *nuestra, clave = claveMaestra] {
        return clavesQueFaltan(copias, nuestra, clave);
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
    for (const QString& copia : copias) {
        const QString nombre = QFileInfo(copia).fileName();
        std::optional<reforzado::Claves> claves;
        for (const auto& [ruta, derivada] : derivadas)
            if (ruta == copia)
                claves = derivada.copia();
        const Resultado<ResumenDeCombinacion> resultado = combinarCopia(copia, claves);
        if (!resultado.correcto()) {
            hecho.avisos << nombre + QStringLiteral(": ") + resultado.mensaje();
            continue;
        }
        hecho.resumen.nuevas += resultado.resumen().nuevas;
        hecho.resumen.modificadas += resultado.resumen().modificadas;
        hecho.resumen.eliminadas += resultado.resumen().eliminadas;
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
