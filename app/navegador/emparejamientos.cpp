/*
 * Holds the pairings in memory while a key is held, and saves them by sealing the whole list into
 * one file. abrir or seguirClave must supply the key first: a non-empty _clave is what counts as
 * open, and _escribir throws without one. _leidos tells whether list and file agree under that
 * key, which decides whether seguirClave seals again or reads again. guardar, quitar and
 * adoptarArchivoEnClaro change the list first, then write, and put the earlier list back when the
 * write throws.
 */
#include "navegador/emparejamientos.h"

#include "navegador/cripto.h"
#include "storage/archivos.h"
#include "storage/errores.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace arcavo::navegador {

namespace {

// The file: this magic, a 12-byte nonce, then the JSON list sealed with
// AES-256-GCM (the magic as associated data, the tag at the end).
const QByteArray magia = QByteArrayLiteral("ARCNAV1\n");
constexpr qsizetype longitudDeNonce = 12;

void borrar(QByteArray& bytes)
{
    // The zeros go in before clear: afterwards the size is 0 and fill would touch nothing.
    bytes.fill('\0');
    bytes.clear();
}

// Malformed JSON gives an empty list, not an error, since each Qt conversion falls back to an
// empty value. An item is dropped when its profile is empty or its key does not decode to exactly
// 32 bytes; an unreadable date is merely left invalid.
std::vector<Emparejamiento> leerLista(const QByteArray& json)
{
    std::vector<Emparejamiento> lista;
    const QJsonArray pares = QJsonDocument::fromJson(json).object().value(u"navegadores").toArray();
    for (const auto& valor : pares) {
        const QJsonObject o = valor.toObject();
        Emparejamiento e;
        e.perfil = o.value(u"perfil").toString();
        e.navegador = o.value(u"navegador").toString();
        e.clave = QByteArray::fromBase64(o.value(u"clave").toString().toLatin1());
        e.creado = QDateTime::fromString(o.value(u"creado").toString(), Qt::ISODate);
        e.ultimoUso = QDateTime::fromString(o.value(u"ultimoUso").toString(), Qt::ISODate);
        if (!e.perfil.isEmpty() && e.clave.size() == 32)
            lista.push_back(e);
    }
    return lista;
}

QByteArray escribirLista(const std::vector<Emparejamiento>& lista)
{
    QJsonArray pares;
    for (const auto& e : lista)
        pares.append(QJsonObject{
            {QStringLiteral("perfil"), e.perfil},
            {QStringLiteral("navegador"), e.navegador},
            {QStringLiteral("clave"), QString::fromLatin1(e.clave.toBase64())},
            {QStringLiteral("creado"), e.creado.toUTC().toString(Qt::ISODate)},
            {QStringLiteral("ultimoUso"), e.ultimoUso.toUTC().toString(Qt::ISODate)},
        });
    return QJsonDocument(QJsonObject{{QStringLiteral("navegadores"), pares}}).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray claveDeEmparejamientos(const QByteArray& materialDeLaBoveda)
{
    // The label is part of the derivation: with another one, files already written would no longer
    // open.
    return derivar(materialDeLaBoveda, {}, QByteArrayLiteral("arcavo navegadores"));
}

Emparejamientos::Emparejamientos(QString ruta) : _ruta(std::move(ruta))
{
}

Emparejamientos::~Emparejamientos()
{
    cerrar();
}

Emparejamientos::Apertura Emparejamientos::abrir(const QByteArray& clave)
{
    cerrar();
    // Kept whatever the read gives, so that with no file yet the pairs count as open and guardar
    // can create it.
    _clave = clave;
    QByteArray bytes;
    try {
        bytes = archivos::leer(_ruta);
    } catch (const ErrorArchivoNoEncontrado&) {
        return Apertura::ninguno;
    } catch (const std::exception&) {
        return Apertura::ilegibles;
    }
    QByteArray json;
    // The magic is 8 bytes, so the nonce is bytes 8 to 19 and the sealed part starts at 20;
    // anything shorter is refused before it is cut up. The qualified name is needed because the
    // member abrir hides the namespace's function.
    if (!bytes.startsWith(magia) || bytes.size() < magia.size() + longitudDeNonce
        || !navegador::abrir(_clave, bytes.mid(magia.size(), longitudDeNonce),
                             bytes.mid(magia.size() + longitudDeNonce), magia, json))
        return Apertura::ilegibles;
    _lista = leerLista(json);
    borrar(json);
    _leidos = true;
    return Apertura::abiertos;
}

void Emparejamientos::cerrar()
{
    _leidos = false;
    borrar(_clave);
    _olvidarLista();
}

void Emparejamientos::_olvidarLista()
{
    for (auto& e : _lista)
        borrar(e.clave);
    _lista.clear();
}

Emparejamientos::Apertura Emparejamientos::seguirClave(const QByteArray& clave)
{
    // If key A could not read the file and key B arrives, the file may be B's: it is read, not
    // overwritten with an empty list.
    if (!abiertos() || (!_leidos && _clave != clave))
        return abrir(clave);
    if (_clave == clave)
        return Apertura::abiertos;
    // The file stays sealed under the earlier key until _escribir succeeds, so that key must come
    // back if it throws.
    QByteArray anterior = _clave;
    _clave = clave;
    try {
        _escribir();
    } catch (...) {
        _clave = anterior;
        throw;
    }
    borrar(anterior);
    return Apertura::abiertos;
}

int Emparejamientos::adoptarArchivoEnClaro(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return 0;
    QByteArray json = archivo.readAll();
    archivo.close();
    auto adoptados = leerLista(json);
    borrar(json);
    const auto anterior = _lista;
    // A profile already in the list keeps its present key; among repeats in the file, the first is
    // taken.
    for (auto& e : adoptados)
        if (!buscar(e.perfil))
            _lista.push_back(e);
    try {
        _escribir();
    } catch (...) {
        _lista = anterior;
        throw;
    }
    // The keys in the clear go: overwritten first, for a file system that
    // writes in place, then removed.
    if (archivo.open(QIODevice::ReadWrite)) {
        archivo.write(QByteArray(archivo.size(), '\0'));
        archivo.flush();
        archivo.close();
    }
    archivo.remove();
    return int(adoptados.size());
}

// The pointer goes into _lista, so it must not be kept across a change to the list or cerrar.
const Emparejamiento* Emparejamientos::buscar(const QString& perfil) const
{
    for (const auto& e : _lista)
        if (e.perfil == perfil)
            return &e;
    return nullptr;
}

void Emparejamientos::guardar(const Emparejamiento& emparejamiento)
{
    if (!abiertos())
        throw Error(QStringLiteral("Bóveda bloqueada"));
    const auto anterior = _lista;
    std::erase_if(_lista, [&](const Emparejamiento& e) { return e.perfil == emparejamiento.perfil; });
    _lista.push_back(emparejamiento);
    try {
        _escribir();
    } catch (...) {
        _lista = anterior;
        throw;
    }
}

void Emparejamientos::usado(const QString& perfil, const QDateTime& cuando)
{
    for (auto& e : _lista)
        if (e.perfil == perfil) {
            const bool escribir = !e.ultimoUso.isValid() || e.ultimoUso.secsTo(cuando) >= 3600;
            e.ultimoUso = cuando;
            if (escribir) {
                try {
                    _escribir();
                } catch (const std::exception&) {
                    // The date of last use is a hint; the next use writes it again.
                }
            }
        }
}

bool Emparejamientos::quitar(const QString& perfil)
{
    const auto anterior = _lista;
    std::erase_if(_lista, [&](const Emparejamiento& e) { return e.perfil == perfil; });
    // An unknown profile ends here without a write, so it throws nothing even while the pairs are
    // closed.
    if (_lista.size() == anterior.size())
        return false;
    try {
        _escribir();
    } catch (...) {
        _lista = anterior;
        throw;
    }
    return true;
}

void Emparejamientos::_escribir() const
{
    if (!abiertos())
        throw Error(QStringLiteral("Bóveda bloqueada"));
    QByteArray json = escribirLista(_lista);
    // A fresh nonce for each write: GCM loses its protection when one nonce serves twice under the
    // same key.
    const QByteArray nonce = bytesAleatorios(longitudDeNonce);
    const QByteArray sellado = sellar(_clave, nonce, json, magia);
    borrar(json);
    // Private to the owner, written whole or not at all.
    archivos::reemplazar(_ruta, magia + nonce + sellado, true);
    _leidos = true;
}

} // namespace arcavo::navegador
