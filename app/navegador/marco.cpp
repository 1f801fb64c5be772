/*
 * Builds and cuts length-prefixed frames, and parses their contents as JSON objects. A reader adds
 * bytes with anadir, then calls siguiente until it stops giving completo, since one read may bring
 * several frames.
 */
#include "navegador/marco.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstring>

namespace arcavo::navegador {

QByteArray enmarcar(const QByteArray& json)
{
    const quint32 longitud = quint32(json.size());
    QByteArray marco(sizeof longitud, Qt::Uninitialized);
    // "{}" becomes 6 bytes: a 4-byte length of 2, then the text.
    std::memcpy(marco.data(), &longitud, sizeof longitud); // native byte order
    return marco + json;
}

QByteArray enmarcar(const QJsonObject& objeto)
{
    return enmarcar(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

QJsonObject respuestaDeError(const QString& texto)
{
    return QJsonObject{{QStringLiteral("error"), texto}};
}

LectorDeMarcos::Estado LectorDeMarcos::siguiente(QByteArray& mensaje)
{
    quint32 longitud = 0;
    if (_pendiente.size() < qsizetype(sizeof longitud))
        return Estado::incompleto;
    std::memcpy(&longitud, _pendiente.constData(), sizeof longitud);
    // Checked before waiting for the body, so a huge announced length is refused at once. Nothing
    // is consumed, so later calls give the same answer.
    if (longitud > quint32(maximoDeMarco))
        return Estado::demasiadoGrande;
    if (_pendiente.size() < qsizetype(sizeof longitud) + qsizetype(longitud))
        return Estado::incompleto;
    mensaje = _pendiente.mid(sizeof longitud, longitud);
    // With 10 bytes pending and a length of 5, 9 are removed and 1 stays for the next frame.
    _pendiente.remove(0, qsizetype(sizeof longitud) + qsizetype(longitud));
    return Estado::completo;
}

MensajeLeido leerMensaje(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument documento = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {{}, QStringLiteral("JSON no válido")};
    if (!documento.isObject())
        return {{}, QStringLiteral("Se esperaba un objeto JSON")};
    return {documento.object(), std::nullopt};
}

} // namespace arcavo::navegador
