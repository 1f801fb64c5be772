// The browsers' native-messaging framing, used on the host's standard input
// and output and on the local socket to Arcavo alike: each message is a
// 32-bit length in the machine's byte order, then that many bytes of UTF-8
// JSON. A message holds at most one mebibyte.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace arcavo::navegador {

constexpr qsizetype maximoDeMarco = 1024 * 1024;

// The length prefix and the bytes.
QByteArray enmarcar(const QByteArray& json);
// An object as compact JSON in a frame.
QByteArray enmarcar(const QJsonObject& objeto);

// {"error": texto}: every refused or failed message is answered this way.
QJsonObject respuestaDeError(const QString& texto);

// Cuts a stream of bytes into messages. Bytes come as they arrive; a frame
// split across reads waits for its end.
class LectorDeMarcos {
public:
    enum class Estado { incompleto, completo, demasiadoGrande };

    void anadir(const QByteArray& bytes) { _pendiente += bytes; }
    // The next whole message into mensaje. demasiadoGrande when the length
    // announced passes the maximum: the stream cannot be trusted after that
    // and its reader should answer with an error and close it.
    Estado siguiente(QByteArray& mensaje);
    // Bytes received and not yet part of a whole message.
    qsizetype pendientes() const { return _pendiente.size(); }

private:
    QByteArray _pendiente;
};

// The message as a JSON object, or the reason it is not one ("JSON no
// válido", "Se esperaba un objeto JSON").
struct MensajeLeido {
    QJsonObject objeto;
    std::optional<QString> error;
};
MensajeLeido leerMensaje(const QByteArray& json);

} // namespace arcavo::navegador
