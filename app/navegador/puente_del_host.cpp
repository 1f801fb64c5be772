/*
 * Relays frames both ways between the browser and Arcavo's local socket, with one reader for each
 * direction to gather partial frames. The socket is opened by the first well-formed message and
 * kept for the later ones. Every ending goes through _terminar, which acts once; after it,
 * delNavegador ignores further input.
 */
#include "navegador/puente_del_host.h"

#include <QLocalSocket>

namespace arcavo::navegador {

PuenteDelHost::PuenteDelHost(Escribir escribir, QString nombreDelConector, QObject* padre)
    : QObject(padre), _escribir(std::move(escribir)), _nombre(std::move(nombreDelConector))
{
}

void PuenteDelHost::delNavegador(const QByteArray& bytes)
{
    if (_terminado)
        return;
    _delNavegador.anadir(bytes);
    QByteArray mensaje;
    for (;;) {
        switch (_delNavegador.siguiente(mensaje)) {
        case LectorDeMarcos::Estado::incompleto: return;
        case LectorDeMarcos::Estado::demasiadoGrande: return _terminar(1, QStringLiteral("Mensaje demasiado grande"));
        case LectorDeMarcos::Estado::completo:
            _relevar(mensaje);
            // Relaying can end the bridge, for instance when the socket reports its disconnection,
            // and the frames still waiting must then not be sent.
            if (_terminado)
                return;
            break;
        }
    }
}

void PuenteDelHost::finDelNavegador()
{
    // Leftover bytes mean the input ended inside a frame, which gives exit code 1; a clean end
    // gives 0.
    if (_delNavegador.pendientes() > 0)
        return _terminar(1, QStringLiteral("Mensaje incompleto"));
    _terminar(0);
}

void PuenteDelHost::_relevar(const QByteArray& mensaje)
{
    const MensajeLeido leido = leerMensaje(mensaje);
    if (leido.error)
        return _escribir(enmarcar(respuestaDeError(*leido.error)));
    if (!_socket) {
        auto* socket = new QLocalSocket(this);
        socket->connectToServer(_nombre);
        // Blocks for up to 2 seconds. On failure the message is answered with an error and not
        // kept for later.
        if (!socket->waitForConnected(2000)) {
            delete socket;
            // Asked again at the next message: Arcavo may be started meanwhile.
            return _escribir(enmarcar(respuestaDeError(QStringLiteral("Arcavo no está abierto"))));
        }
        // Stored and connected to the slots only once the connection stands, so a failed attempt
        // does not end the host.
        _socket = socket;
        connect(_socket, &QLocalSocket::readyRead, this, &PuenteDelHost::_deArcavo);
        // Arcavo closed the connection (locked, or quit): the browser's port
        // ends with us, and the extension starts again.
        connect(_socket, &QLocalSocket::disconnected, this, [this] { _terminar(0); });
    }
    // The message as the browser sent it: checked, not rewritten.
    _socket->write(enmarcar(mensaje));
}

void PuenteDelHost::_deArcavo()
{
    _deArcavoLector.anadir(_socket->readAll());
    QByteArray mensaje;
    for (;;) {
        switch (_deArcavoLector.siguiente(mensaje)) {
        case LectorDeMarcos::Estado::incompleto: return;
        case LectorDeMarcos::Estado::demasiadoGrande: return _terminar(1, QStringLiteral("Respuesta demasiado grande"));
        case LectorDeMarcos::Estado::completo: _escribir(enmarcar(mensaje)); break;
        }
    }
}

void PuenteDelHost::_terminar(int codigo, const QString& error)
{
    if (_terminado)
        return;
    // Set first, so that a call arriving during the steps below returns at once and terminado is
    // emitted only once.
    _terminado = true;
    if (!error.isEmpty())
        _escribir(enmarcar(respuestaDeError(error)));
    // Stops the socket's signals from reaching this object once it has ended.
    if (_socket)
        _socket->disconnect(this);
    emit terminado(codigo);
}

} // namespace arcavo::navegador
