/*
 * Loads the JSON list of vault paths, creates it when it is missing, and registers a newly made
 * vault in it. The constructor runs inicializar, which tries leerDesdeArchivo and turns to
 * crearArchivo when the file is not found. basesDeDatos is the state they share: reading fills it,
 * toJson writes it out, and deshacerCreacion takes the last item back. Creating a vault follows a
 * fixed order of lock, set aside, write the vault and rewrite the list, so the list on disk names
 * the vault only after its file has been written.
 */
#include "storage/configuracion.h"

#include "storage/archivos.h"
#include "storage/base_de_datos.h"
#include "storage/bloqueo.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"
#include "storage/registro.h"

#include <QFile>
#include <QFileInfo>

namespace arcavo {

Configuracion::Configuracion(const QString& ruta)
{
    try {
        inicializar(ruta);
    } catch (const std::exception& error) {
        // The detail goes to the debug log; mensajeDeError carries the same code without it, so
        // the two can be matched.
        qCDebug(registroArcavo).noquote() << "[375230958] " + textoDeError(error);
        mensajeDeError = QStringLiteral("[375230958] Error inesperado.");
    }
}

void Configuracion::inicializar(const QString& ruta)
{
    try {
        leerDesdeArchivo(ruta);
    } catch (const ErrorArchivoNoEncontrado&) {
        crearArchivo(ruta);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote()
            << "[75230572] Error leyendo o creando archivo de configuración: " + textoDeError(error);
        // A file that exists but cannot be read or parsed is not replaced by a new one, so a
        // damaged list stays on disk as it was.
        throw;
    }
}

void Configuracion::leerDesdeArchivo(const QString& archivo)
{
    // simdjson rejects malformed UTF-8, so a file that is not UTF-8 fails here.
    const QByteArray bytes = archivos::leer(archivo);
    // simdjson reads past the end of its input and needs this padded copy. The copy and the parser
    // must outlive every value taken from the document.
    const simdjson::padded_string texto(bytes.constData(), size_t(bytes.size()));
    ondemand::parser parser;
    ondemand::document documento;
    json::comprobar(parser.iterate(texto).get(documento));
    ondemand::object raiz = json::objetoRaiz(documento);
    ondemand::array lista = json::comoLista(raiz.find_field_unordered("basesDeDatos"), "basesDeDatos");
    for (auto item : lista) {
        ondemand::object objeto = json::comoObjeto(item, "basesDeDatos");
        auto miembro = objeto.find_field_unordered("ruta");
        std::string_view ruta;
        // The lookup does not throw: a missing "ruta" and one that is not a string both arrive
        // here as an error code.
        const auto codigoRuta = miembro.get_string().get(ruta);
        if (codigoRuta != simdjson::SUCCESS) {
            json::exigirErrorDeTipo(codigoRuta);
            qCDebug(registroArcavo).noquote() << "[8762305236] tipo de dato inesperado: " + json::nombreDeTipo(miembro);
            throw Error(QStringLiteral("[8762305236]"));
        }
        if (ruta.empty())
            throw Error(QStringLiteral("[8762305235]"));
        // The text is copied because the view points into the parser's memory. Paths are appended
        // one by one, so if the third item is bad the first two are already in the list when the
        // error goes up.
        basesDeDatos.append({QString::fromUtf8(ruta.data(), qsizetype(ruta.size()))});
    }
}

void Configuracion::crearArchivo(const QString& archivo)
{
    // Coming from inicializar the list is still empty, since the read failed before any append,
    // and the new file holds {"basesDeDatos":[]}. archivoCreado is set only once the write has not
    // thrown.
    archivos::crearExclusivo(archivo, toJson());
    archivoCreado = true;
}

QByteArray Configuracion::toJson() const
{
    EscritorJson escritor;
    escritor.abrirObjeto();
    escritor.clave(QLatin1StringView("basesDeDatos"));
    escritor.abrirLista();
    for (const ConfiguracionBaseDeDatos& base : basesDeDatos) {
        escritor.abrirObjeto();
        escritor.miembro(QLatin1StringView("ruta"), base.ruta);
        escritor.cerrarObjeto();
    }
    escritor.cerrarLista();
    escritor.cerrarObjeto();
    return escritor.tomarResultado();
}

namespace {

// A failed creation puts the set-aside file back under its name, so the user
// finds the old vault where it was.
void devolverApartada(const QString& rutaDeBaseDeDatosPrincipal, const std::optional<QString>& apartado)
{
    if (!apartado)
        return;
    // Errors stop in the log because this runs while an earlier failure is being undone; a new
    // exception would hide the first one.
    try {
        archivos::devolver(*apartado, rutaDeBaseDeDatosPrincipal);
        qCDebug(registroArcavo).noquote() << "Base de datos apartada devuelta a: " + rutaDeBaseDeDatosPrincipal;
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << textoDeError(error);
    }
}

} // namespace

std::optional<QString> Configuracion::crearBaseDeDatosPrincipal(const QString& rutaDeConfiguracion,
                                                                const QString& rutaDeBaseDeDatosPrincipal,
                                                                const QString& clave,
                                                                std::optional<reforzado::Claves> claves)
{
    // Held from the check for an existing file to the registration, so that
    // no other program saves into the file being set aside or created.
    Bloqueo bloqueo(rutaDeBaseDeDatosPrincipal);
    // The BaseDeDatos made below is not handed the password, so it has to be set here, before
    // guardarEnDisco.
    fijarClaveMaestra(clave);

    // A vault file at this path holds secrets whose registration was lost:
    // it is set aside, never overwritten by the new empty vault.
    std::optional<QString> apartado;
    if (QFileInfo::exists(rutaDeBaseDeDatosPrincipal)) {
        apartado = archivos::apartar(rutaDeBaseDeDatosPrincipal, QDateTime::currentDateTime());
        qCDebug(registroArcavo).noquote() << "Base de datos existente apartada en: " + *apartado;
    }
    // Cleared first, so that a creation that fails half way leaves no fingerprint of an earlier
    // vault for deshacerCreacion to compare with.
    _bovedaCreada.reset();
    try {
        BaseDeDatos nueva(rutaDeBaseDeDatosPrincipal);
        nueva.usarClaves(std::move(claves));
        nueva.guardarEnDisco();
        _bovedaCreada = nueva.huella();
    } catch (...) {
        devolverApartada(rutaDeBaseDeDatosPrincipal, apartado);
        throw;
    }

    // Appended before the write because toJson reads the list; if the write fails,
    // deshacerCreacion removes the item again.
    basesDeDatos.append({rutaDeBaseDeDatosPrincipal});
    try {
        archivos::reemplazar(rutaDeConfiguracion, toJson(), false);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "Error escribiendo archivo de configuración: " + textoDeError(error);
        deshacerCreacion(rutaDeConfiguracion, rutaDeBaseDeDatosPrincipal, apartado);
        throw;
    }
    return apartado;
}

void Configuracion::deshacerCreacion(const QString& rutaDeConfiguracion, const QString& rutaDeBaseDeDatosPrincipal,
                                     const std::optional<QString>& apartado)
{
    // The new vault was appended last, so only the last item is compared; if it is another path,
    // the list stays as it is.
    if (!basesDeDatos.isEmpty() && basesDeDatos.last().ruta == rutaDeBaseDeDatosPrincipal)
        basesDeDatos.removeLast();
    // A failed rewrite is logged and the undo goes on, so the vault files are still put back.
    try {
        archivos::reemplazar(rutaDeConfiguracion, toJson(), false);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "Error escribiendo archivo de configuración: " + textoDeError(error);
    }
    try {
        Bloqueo bloqueo(rutaDeBaseDeDatosPrincipal);
        // Without a fingerprint nothing shows that this program wrote the file, so it is kept,
        // just like a changed one.
        if (!_bovedaCreada || archivos::cambiado(rutaDeBaseDeDatosPrincipal, _bovedaCreada)) {
            qCDebug(registroArcavo).noquote()
                << "Base de datos de otro programa conservada en: " + rutaDeBaseDeDatosPrincipal;
            return;
        }
        // The new file has to go before the set-aside one can take its name. With the fingerprint
        // cleared, a second undo stops at the test above and does not delete the returned vault.
        QFile::remove(rutaDeBaseDeDatosPrincipal);
        _bovedaCreada.reset();
        devolverApartada(rutaDeBaseDeDatosPrincipal, apartado);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << textoDeError(error);
    }
}

} // namespace arcavo
