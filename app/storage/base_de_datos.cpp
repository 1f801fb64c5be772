#include "storage/base_de_datos.h"

#include "storage/aleatorio.h"
#include "storage/archivos.h"
#include "storage/bloqueo.h"
#include "storage/borrado.h"
#include "storage/cifrado.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"
#include "storage/escritor_json.h"
#include "storage/json_de_boveda.h"
#include "storage/marcas_de_tiempo.h"
#include "storage/memoria_de_reforzadas.h"
#include "storage/papelera.h"
#include "storage/registro.h"
#include "storage/texto.h"

#include <QDateTime>

#include <openssl/crypto.h>
#include <unordered_map>

namespace arcavo {

namespace {

// Texts of the working copy share their data with the originals until one is
// changed, so most comparisons end at the first check. Texts read together
// share one block, so it is the characters' address that tells, not the block.
bool mismoTexto(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool mismosTextos(const Entrada& a, const Entrada& b)
{
    return mismoTexto(a.identificador, b.identificador) && mismoTexto(a.grupo, b.grupo)
        && mismoTexto(a.titulo, b.titulo) && mismoTexto(a.nombreDeUsuario, b.nombreDeUsuario)
        && mismoTexto(a.clave, b.clave) && mismoTexto(a.correoElectronico, b.correoElectronico)
        && mismoTexto(a.url, b.url) && mismoTexto(a.notas, b.notas) && a.otrosMiembros == b.otrosMiembros
        && a.rutaDeDirectorioDeIconos() == b.rutaDeDirectorioDeIconos() && a.creado == b.creado
        && a.modificado == b.modificado && a.historial == b.historial;
}

} // namespace

BaseDeDatos::~BaseDeDatos()
{
    if (_clavePropia)
        borrar(*_clavePropia);
}

void BaseDeDatos::usarClaveMaestraPropia(const QString& clave)
{
    if (_clavePropia)
        borrar(*_clavePropia);
    _clavePropia = copiaPropia(clave);
}

const QString& BaseDeDatos::_claveMaestra() const
{
    return _clavePropia ? *_clavePropia : claveMaestra;
}

void BaseDeDatos::inicializar(const QString& rutaDeDirectorioDeIconos)
{
    if (_inicializada)
        return;
    Lectura lectura = _leer(_ruta, rutaDeDirectorioDeIconos);
    // This machine remembers its reinforced vaults across starts, so that an
    // original-format copy in one's place is refused before anything is
    // saved over it.
    if (lectura.claves)
        memoriaDeReforzadas::recordar(_ruta, lectura.claves->identificador);
    else if (memoriaDeReforzadas::identificador(_ruta)) {
        qCDebug(registroArcavo).noquote()
            << "[67201487] El archivo de una bóveda reforzada está en el formato original";
        throw ErrorDeCopiaOriginal();
    }
    _huella = lectura.huella;
    _claves = std::move(lectura.claves);
    _otrosMiembros = lectura.otrosMiembros;
    _eliminados = std::move(lectura.eliminados);
    std::vector<Elemento>& leidos = lectura.elementos;
    _elementos.insert(_elementos.end(), std::make_move_iterator(leidos.begin()), std::make_move_iterator(leidos.end()));
    _inicializada = true;
}

BaseDeDatos::Lectura BaseDeDatos::_leer(const QString& ruta, const QString& rutaDeDirectorioDeIconos,
                                        const std::optional<reforzado::Claves>& dadas) const
{
    Lectura lectura;
    QByteArray bytes = _leerSinResumen ? archivos::leerSinResumen(ruta, json::holguraDeLectura, lectura.huella)
                                       : archivos::leer(ruta, json::holguraDeLectura, &lectura.huella);
    QByteArray plano;
    std::optional<reforzado::Claves> claves;
    if (reforzado::esReforzado(bytes)) {
        const reforzado::Cabecera cabecera = reforzado::leerCabecera(bytes);
        // The keys in hand serve every save of this vault; a new salt (the
        // password changed in another program) needs a new derivation.
        if (dadas && dadas->sirvenPara(cabecera))
            claves = dadas->copia();
        else if (_claves && _claves->sirvenPara(cabecera))
            claves = _claves->copia();
        else
            claves = reforzado::derivar(_claveMaestra(), cabecera);
        plano = reforzado::abrir(*claves, bytes, json::holguraDeLectura);
        claves->identificador = cabecera.identificador;
    } else {
        try {
            plano = descifrarUtf8(_claveMaestra(), std::move(bytes));
        } catch (const ErrorDeRelleno&) {
            // A wrong key turns the last block into bytes that are not padding.
            throw ErrorDeClave(QStringLiteral("Contraseña no válida"));
        }
    }

    // The original format drops what it does not know; the reinforced one
    // keeps it for the version that wrote it.
    json::ContenidoDeBoveda contenido = json::leerBoveda(std::move(plano), rutaDeDirectorioDeIconos,
                                                         claves.has_value());
    lectura.elementos = std::move(contenido.elementos);
    lectura.eliminados = std::move(contenido.eliminados);
    lectura.claves = std::move(claves);
    lectura.otrosMiembros = std::move(contenido.otrosMiembros);
    return lectura;
}

std::optional<reforzado::Claves> BaseDeDatos::clavesPara(const QString& ruta, const QString& clave)
{
    // The header is all that is needed; the vault itself is read after.
    const QByteArray bytes = archivos::leerPrincipio(ruta,
                                                     reforzado::longitudDeCabecera + reforzado::longitudDeEtiqueta);
    if (!reforzado::esReforzado(bytes))
        return std::nullopt;
    return reforzado::derivar(clave, reforzado::leerCabecera(bytes));
}

std::optional<reforzado::Cabecera> BaseDeDatos::cabecera() const
{
    if (!_claves)
        return std::nullopt;
    return reforzado::Cabecera{_claves->parametros, _claves->sal, _claves->identificador};
}

bool BaseDeDatos::esLaClaveMaestra(const QString& clave, const std::optional<reforzado::Claves>& derivadas) const
{
    if (_claves && derivadas)
        return _claves->parametros == derivadas->parametros && _claves->sal == derivadas->sal
            && _claves->cabecera.igualA(derivadas->cabecera);
    if (_claves)
        return clave.size() == claveMaestra.size()
            && CRYPTO_memcmp(clave.constData(), claveMaestra.constData(), size_t(clave.size()) * sizeof(QChar)) == 0;
    const ClaveYVector dada = claveYVector(clave);
    const ClaveYVector maestra = claveYVector(claveMaestra);
    return dada.clave.igualA(maestra.clave) && dada.vector.igualA(maestra.vector);
}

QByteArray BaseDeDatos::toJson() const
{
    return json::jsonDeBoveda(_elementos, _eliminados, _otrosMiembros);
}

void BaseDeDatos::_escribir(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados,
                            const Sellador& sellador, const Sustitucion& sustitucion)
{
    // Only a reinforced vault's read fills the members of a later version.
    if (sellador) {
        Q_ASSERT(!sustitucion.elemento);
        QByteArray texto = json::jsonDeBoveda(elementos, eliminados, _otrosMiembros, _huella ? _huella->tamano : 0);
        BorrarAlSalir borrarTexto(texto);
        _huella = archivos::reemplazar(_ruta, sellador(texto), true);
        return;
    }
    // The text is encrypted and written piece by piece as it is made: the
    // whole plaintext is never in memory, and one small buffer, still in the
    // cache, serves every piece.
    constexpr qsizetype pieza = 256 * 1024;
    const auto producir = [&](const std::function<void(QByteArrayView)>& escribir) {
        std::optional<reforzado::SelladoPorPartes> sellado;
        std::unique_ptr<Cifrador> cifrador;
        if (_claves) {
            sellado.emplace(*_claves);
            escribir(sellado->cabecera());
        } else {
            cifrador = cifradorYVector(claveMaestra).cifrador;
        }
        qsizetype longitud = 0;
        EscritorJson escritor;
        escritor.entregarA(
            [&](char* datos, qsizetype n) {
                if (sellado)
                    sellado->cifrar(datos, datos, n);
                else
                    cifrador->aplicar(datos, n);
                longitud += n;
                escribir(QByteArrayView(datos, n));
            },
            pieza);
        json::escribirBoveda(escritor, elementos, eliminados, _otrosMiembros, sustitucion.elemento,
                             sustitucion.posicion);
        escritor.vaciar();
        if (sellado) {
            escribir(sellado->terminar());
        } else {
            QByteArray relleno = rellenoPara(longitud);
            cifrador->aplicar(relleno.data(), relleno.size());
            escribir(relleno);
        }
    };
    _huella = archivos::reemplazar(_ruta, producir, true, !_leerSinResumen);
}

void BaseDeDatos::guardarEnDisco()
{
    Bloqueo bloqueo(_ruta);
    _escribir(_elementos, _eliminados, nullptr);
}

bool BaseDeDatos::aplicarCambio(const QString& rutaDeDirectorioDeIconos,
                                const std::function<void(std::vector<Elemento>&)>& cambio)
{
    return _aplicarCambio(
        rutaDeDirectorioDeIconos, [&](std::vector<Elemento>& elementos, std::vector<Eliminado>&) { cambio(elementos); },
        true, nullptr);
}

ResumenDeCombinacion BaseDeDatos::combinarCon(const QString& rutaDeDirectorioDeIconos, const QString& rutaDeCopia,
                                              const std::optional<reforzado::Claves>& clavesDeCopia)
{
    if (!_claves)
        throw ErrorSinReforzar();
    Lectura copia = _leer(rutaDeCopia, rutaDeDirectorioDeIconos, clavesDeCopia);
    if (!copia.claves)
        throw ErrorSinReforzar();
    if (copia.claves->identificador != _claves->identificador)
        throw ErrorDeOtraBoveda();
    ResumenDeCombinacion resumen;
    _aplicarCambio(
        rutaDeDirectorioDeIconos,
        [&](std::vector<Elemento>& elementos, std::vector<Eliminado>& eliminados) {
            Combinacion combinacion = combinar(elementos, eliminados, copia.elementos, copia.eliminados);
            resumen = combinacion.resumen;
            elementos = std::move(combinacion.elementos);
            eliminados = std::move(combinacion.eliminados);
        },
        false, nullptr);
    return resumen;
}

bool BaseDeDatos::archivoCambiado() const
{
    return _inicializada && archivos::cambiado(_ruta, _huella);
}

BaseDeDatos::Relectura BaseDeDatos::_releerCambiado(const QString& rutaDeDirectorioDeIconos, const QString& siNoSeLee,
                                                    BaseDeDatos* leida) const
{
    Relectura relectura;
    Lectura& lectura = relectura.lectura;
    if (leida && leida->_inicializada && !archivos::cambiado(_ruta, leida->_huella)) {
        lectura.elementos = std::move(leida->_elementos);
        lectura.eliminados = std::move(leida->_eliminados);
        lectura.claves = std::move(leida->_claves);
        lectura.huella = *leida->_huella;
        lectura.otrosMiembros = leida->_otrosMiembros;
        leida->cerrar();
    } else {
        try {
            lectura = _leer(_ruta, rutaDeDirectorioDeIconos);
        } catch (const std::exception& error) {
            qCDebug(registroArcavo).noquote() << "[67201484] Error releyendo base de datos: " + textoDeError(error);
            throw ErrorParaMostrar(siNoSeLee);
        }
    }
    // A reinforced vault never turns into the original format by itself: a
    // copy of that format in its place (an old backup, a version a sync
    // service restored) would take its newest entries and its protection.
    if (_claves && !lectura.claves) {
        qCDebug(registroArcavo).noquote() << "[67201486] El archivo de la base de datos es una copia con el cifrado "
                                             "original";
        throw ErrorDeCopiaOriginal();
    }
    if (_claves && lectura.claves) {
        // Another vault put in this one's place is not merged into it.
        if (lectura.claves->identificador != _claves->identificador) {
            qCDebug(registroArcavo).noquote() << "[67201485] El archivo de la base de datos es otra bóveda";
            throw ErrorDeOtraBoveda();
        }
        Combinacion combinacion = combinar(_elementos, _eliminados, lectura.elementos, lectura.eliminados);
        // Written back whenever the merged vault holds anything the file
        // lacks: an entry, a group, a version, a time or a deletion.
        relectura.faltaEnElArchivo = combinacion.difiereDeSuyos;
        relectura.elementos = std::move(combinacion.elementos);
        relectura.eliminados = std::move(combinacion.eliminados);
        qCDebug(registroArcavo).noquote()
            << "Base de datos combinada con los cambios de otro programa: " + textoDeResumen(combinacion.resumen);
    } else {
        relectura.elementos = std::move(lectura.elementos);
        relectura.eliminados = std::move(lectura.eliminados);
        qCDebug(registroArcavo).noquote() << "Base de datos releída: la cambió otro programa";
    }
    return relectura;
}

QString BaseDeDatos::escribirSobreCopiaOriginal()
{
    if (!_inicializada || !_claves)
        throw Error(QStringLiteral("Solo una bóveda reforzada abierta se escribe en lugar de una copia"));
    Bloqueo bloqueo(_ruta);
    const QString apartada = archivos::apartar(_ruta, QDateTime::currentDateTime());
    try {
        _escribir(_elementos, _eliminados, nullptr);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[67201488] Error escribiendo base de datos: " + textoDeError(error);
        archivos::devolver(apartada, _ruta);
        throw;
    }
    qCDebug(registroArcavo).noquote() << "Bóveda abierta escrita; la copia sustituida queda en: " + apartada;
    return apartada;
}

bool BaseDeDatos::releer(const QString& rutaDeDirectorioDeIconos, BaseDeDatos* leida)
{
    if (!_inicializada)
        return false;
    Bloqueo bloqueo(_ruta);
    if (!archivos::cambiado(_ruta, _huella))
        return false;
    Relectura relectura = _releerCambiado(rutaDeDirectorioDeIconos,
                                          QStringLiteral("La base de datos cambió en otro programa y no se pudo "
                                                         "volver a leer (¿se cambió la contraseña maestra?)."),
                                          leida);
    Lectura& lectura = relectura.lectura;
    std::vector<Elemento>& trabajo = relectura.elementos;
    std::vector<Eliminado>& eliminados = relectura.eliminados;
    std::optional<reforzado::Claves> clavesAnteriores = _claves ? std::optional(_claves->copia()) : std::nullopt;
    const QByteArray otrosAnteriores = _otrosMiembros;
    _claves = std::move(lectura.claves);
    _otrosMiembros = lectura.otrosMiembros;
    try {
        // Written only when the file lacks something of ours, so that
        // nothing of ours is lost.
        if (relectura.faltaEnElArchivo)
            _escribir(trabajo, eliminados, nullptr);
        else
            _huella = lectura.huella;
    } catch (const std::exception& error) {
        _claves = std::move(clavesAnteriores);
        _otrosMiembros = otrosAnteriores;
        qCDebug(registroArcavo).noquote() << "[67201483] Error escribiendo base de datos: " + textoDeError(error);
        throw;
    }
    _conservarObjetos(trabajo);
    _elementos = std::move(trabajo);
    _eliminados = std::move(eliminados);
    return true;
}

void BaseDeDatos::cambiarCifrado(const QString& rutaDeDirectorioDeIconos, const QString& clave,
                                 std::optional<reforzado::Claves> claves)
{
    // The text is sealed as it is: elements of the original format keep no
    // times (0, older than any change) until they are changed.
    _aplicarCambio(
        rutaDeDirectorioDeIconos, [](std::vector<Elemento>&, std::vector<Eliminado>&) {}, false,
        [&](const QByteArray& texto) {
            QByteArray bytes = claves ? reforzado::sellar(*claves, texto) : cifrarUtf8(clave, texto);
            // What is written must open with what the user will type next time.
            QByteArray abierto = claves ? reforzado::abrir(*claves, bytes) : descifrarUtf8(clave, bytes);
            const bool igual = abierto == texto;
            borrar(abierto);
            if (!igual)
                throw Error(QStringLiteral("La bóveda cifrada de nuevo no se pudo volver a abrir"));
            return bytes;
        });
    if (claves)
        memoriaDeReforzadas::recordar(_ruta, claves->identificador);
    _claves = std::move(claves);
    fijarClaveMaestra(clave);
}

bool BaseDeDatos::_aplicarCambio(const QString& rutaDeDirectorioDeIconos, const Cambio& cambio, bool marcar,
                                 const Sellador& sellador)
{
    Bloqueo bloqueo(_ruta);
    std::vector<Elemento> trabajo;
    std::vector<Eliminado> eliminados = _eliminados;
    // The list the change starts from, when it is not _elementos.
    std::vector<Elemento> releidos;
    bool releida = false;
    const std::optional<archivos::Huella> huellaAnterior = _huella;
    std::optional<reforzado::Claves> clavesAnteriores = _claves ? std::optional(_claves->copia()) : std::nullopt;
    const QByteArray otrosAnteriores = _otrosMiembros;
    const auto deshacer = [&] {
        _huella = huellaAnterior;
        _claves = std::move(clavesAnteriores);
        _otrosMiembros = otrosAnteriores;
    };
    if (archivos::cambiado(_ruta, _huella)) {
        Relectura relectura = _releerCambiado(rutaDeDirectorioDeIconos,
                                              QStringLiteral("La base de datos cambió en otro programa y no se pudo "
                                                             "volver a leer (¿se cambió la contraseña maestra?); no "
                                                             "se guardó nada."));
        Lectura& lectura = relectura.lectura;
        trabajo = std::move(relectura.elementos);
        eliminados = std::move(relectura.eliminados);
        _huella = lectura.huella;
        _claves = std::move(lectura.claves);
        _otrosMiembros = lectura.otrosMiembros;
        releida = true;
        if (marcar && _claves) {
            releidos.reserve(trabajo.size());
            for (const Elemento& elemento : trabajo)
                releidos.push_back(elemento.copia());
        }
    } else {
        trabajo.reserve(_elementos.size() + 1);
        for (const Elemento& elemento : _elementos)
            trabajo.push_back(elemento.copia());
    }

    try {
        // The vault's own newest time before the change: deletions are
        // forgotten by it as well as by this machine's clock, which may be
        // far ahead.
        const qint64 masReciente = marcar && _claves ? momentoMasReciente(releida ? releidos : _elementos, eliminados)
                                                     : 0;
        cambio(trabajo, eliminados);
        if (marcar && _claves) {
            const qint64 ahora = milisegundosDesde1970();
            marcarCambios(releida ? releidos : _elementos, trabajo, eliminados, ahora);
            vaciarCaducadasDePapelera(trabajo, eliminados, ahora);
            olvidarEliminacionesAntiguas(eliminados, std::min(ahora, masReciente));
        }
        _escribir(trabajo, eliminados, sellador);
    } catch (const std::exception& error) {
        deshacer();
        qCDebug(registroArcavo).noquote() << "[67201483] Error escribiendo base de datos: " + textoDeError(error);
        throw;
    }
    _conservarObjetos(trabajo);
    _elementos = std::move(trabajo);
    _eliminados = std::move(eliminados);
    return releida;
}

void BaseDeDatos::_conservarObjetos(std::vector<Elemento>& nuevos)
{
    // Most changes touch one element and leave the others where they were, so
    // each is first compared with the element at its own position; the
    // others are looked up by identifier.
    std::unordered_map<QString, std::unique_ptr<Entrada>*> porIdentificador;
    bool indexado = false;
    for (size_t i = 0; i < nuevos.size(); ++i) {
        std::unique_ptr<Entrada>& nueva = nuevos[i].entrada;
        if (!nueva)
            continue;
        if (i < _elementos.size() && _elementos[i].entrada) {
            if (mismosTextos(*_elementos[i].entrada, *nueva)) {
                nueva = std::move(_elementos[i].entrada);
                continue;
            }
            // The entry changed where it stands: identifiers are unique, so
            // no other object is its own (and the list need not be indexed).
            if (_elementos[i].entrada->identificador == nueva->identificador)
                continue;
        }
        if (!indexado) {
            for (Elemento& elemento : _elementos)
                if (elemento.entrada)
                    porIdentificador.emplace(elemento.entrada->identificador, &elemento.entrada);
            indexado = true;
        }
        auto posicion = porIdentificador.find(nueva->identificador);
        if (posicion != porIdentificador.end() && *posicion->second && mismosTextos(**posicion->second, *nueva))
            nueva = std::move(*posicion->second);
    }
}

namespace {

std::vector<Elemento>::const_iterator buscarEntrada(const std::vector<Elemento>& elementos,
                                                    const QString& identificador)
{
    return std::find_if(elementos.begin(), elementos.end(), [&](const Elemento& elemento) {
        return elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada
            && elemento.entrada->identificador == identificador;
    });
}

} // namespace

bool BaseDeDatos::_guardarEntradaSinCopia(const QString& rutaDeDirectorioDeIconos, const Entrada& entrada)
{
    Bloqueo bloqueo(_ruta);
    // What has been in the trash too long goes with this save, which takes
    // the whole list then.
    if (archivos::cambiado(_ruta, _huella) || (_claves && hayCaducadasEnPapelera(_elementos, milisegundosDesde1970())))
        return false;
    const size_t posicion = size_t(buscarEntrada(_elementos, entrada.identificador) - _elementos.begin());
    const bool nueva = posicion == _elementos.size();
    // The element as it will be: the one it replaces keeps its kind and members.
    Elemento elemento = nueva ? Elemento(ElementoInicialTipo::entrada) : _elementos[posicion].copia();
    elemento.entrada = std::make_unique<Entrada>(entrada.copia());
    elemento.entrada->_rutaDeDirectorioDeIconos = rutaDeDirectorioDeIconos;
    std::vector<Eliminado> eliminados = _eliminados;
    try {
        if (_claves) {
            // Stamped against the element it replaces alone: nothing else
            // changes, so nothing is deleted.
            std::vector<Elemento> antes;
            if (!nueva)
                antes.push_back(_elementos[posicion].copia());
            std::vector<Elemento> despues;
            despues.push_back(std::move(elemento));
            const qint64 ahora = milisegundosDesde1970();
            const qint64 masReciente = momentoMasReciente(_elementos, _eliminados);
            marcarCambios(antes, despues, eliminados, ahora);
            olvidarEliminacionesAntiguas(eliminados, std::min(ahora, masReciente));
            elemento = std::move(despues.front());
        }
        if (nueva)
            _elementos.reserve(_elementos.size() + 1);
        _escribir(_elementos, eliminados, nullptr, {&elemento, posicion});
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[67201483] Error escribiendo base de datos: " + textoDeError(error);
        throw;
    }
    if (nueva)
        _elementos.push_back(std::move(elemento));
    else if (!mismosTextos(*_elementos[posicion].entrada, *elemento.entrada))
        _elementos[posicion].entrada = std::move(elemento.entrada);
    _eliminados = std::move(eliminados);
    return true;
}

void BaseDeDatos::guardarEntrada(const QString& rutaDeDirectorioDeIconos, const Entrada& entrada)
{
    // The usual case, the file as this object left it: the list is written
    // with the entry in its place, and changed only once the file is.
    if (_guardarEntradaSinCopia(rutaDeDirectorioDeIconos, entrada))
        return;
    aplicarCambio(rutaDeDirectorioDeIconos, [&](std::vector<Elemento>& elementos) {
        auto posicion = std::find_if(elementos.begin(), elementos.end(), [&](const Elemento& elemento) {
            return elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada
                && elemento.entrada->identificador == entrada.identificador;
        });
        auto guardada = std::make_unique<Entrada>(entrada.copia());
        guardada->_rutaDeDirectorioDeIconos = rutaDeDirectorioDeIconos;
        if (posicion == elementos.end())
            elementos.push_back(Elemento::deEntrada(std::move(*guardada)));
        else
            posicion->entrada = std::move(guardada);
    });
}

void BaseDeDatos::cerrar()
{
    // The records overwrite their own texts as they go (earlier versions too).
    _elementos.clear();
    _elementos.shrink_to_fit();
    _huella.reset();
    _claves.reset();
    borrar(_otrosMiembros);
    _eliminados.clear();
    _inicializada = false;
}

} // namespace arcavo
