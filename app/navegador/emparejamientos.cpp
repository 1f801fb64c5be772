#include "navegador/emparejamientos.h"

#include "storage/errores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace arcavo::navegador {

Emparejamientos::Emparejamientos(QString ruta) : _ruta(std::move(ruta))
{
    QFile archivo(_ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return;
    const QJsonArray lista = QJsonDocument::fromJson(archivo.readAll()).object().value(u"navegadores").toArray();
    for (const auto& valor : lista) {
        const QJsonObject o = valor.toObject();
        Emparejamiento e;
        e.perfil = o.value(u"perfil").toString();
        e.navegador = o.value(u"navegador").toString();
        e.clave = QByteArray::fromBase64(o.value(u"clave").toString().toLatin1());
        e.creado = QDateTime::fromString(o.value(u"creado").toString(), Qt::ISODate);
        e.ultimoUso = QDateTime::fromString(o.value(u"ultimoUso").toString(), Qt::ISODate);
        if (!e.perfil.isEmpty() && e.clave.size() == 32)
            _lista.push_back(e);
    }
}

const Emparejamiento* Emparejamientos::buscar(const QString& perfil) const
{
    for (const auto& e : _lista)
        if (e.perfil == perfil)
            return &e;
    return nullptr;
}

void Emparejamientos::guardar(const Emparejamiento& emparejamiento)
{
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
    const auto antes = _lista.size();
    std::erase_if(_lista, [&](const Emparejamiento& e) { return e.perfil == perfil; });
    if (_lista.size() == antes)
        return false;
    _escribir();
    return true;
}

void Emparejamientos::_escribir() const
{
    QJsonArray lista;
    for (const auto& e : _lista)
        lista.append(QJsonObject{
            {QStringLiteral("perfil"), e.perfil},
            {QStringLiteral("navegador"), e.navegador},
            {QStringLiteral("clave"), QString::fromLatin1(e.clave.toBase64())},
            {QStringLiteral("creado"), e.creado.toUTC().toString(Qt::ISODate)},
            {QStringLiteral("ultimoUso"), e.ultimoUso.toUTC().toString(Qt::ISODate)},
        });
    QDir().mkpath(QFileInfo(_ruta).absolutePath());
    // The keys let a browser read the vault's logins: the owner's only. The
    // file is made so first; a replacement keeps the permissions it finds.
    if (!QFile::exists(_ruta)) {
        QFile nuevo(_ruta);
        if (!nuevo.open(QIODevice::WriteOnly)
            || !nuevo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Error(QStringLiteral("No se pudo escribir el archivo: ") + nuevo.errorString());
    }
    QSaveFile archivo(_ruta);
    if (!archivo.open(QIODevice::WriteOnly)
        || archivo.write(
               QJsonDocument(QJsonObject{{QStringLiteral("navegadores"), lista}}).toJson(QJsonDocument::Compact))
            < 0
        || !archivo.commit())
        throw Error(QStringLiteral("No se pudo escribir el archivo: ") + archivo.errorString());
}

} // namespace arcavo::navegador
