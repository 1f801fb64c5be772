#include "navegador/servidor_del_navegador.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace arcavo::navegador {

ServidorDelNavegador::ServidorDelNavegador(BovedaDelNavegador& boveda, const QString& rutaDeEmparejamientos,
                                           QObject* padre)
    : QObject(padre), _boveda(boveda), _emparejamientos(rutaDeEmparejamientos), _servidor(new QLocalServer(this))
{
    // Only this user's processes may connect: the socket file (a pipe's
    // security descriptor on Windows) is the owner's alone.
    _servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_servidor, &QLocalServer::newConnection, this, &ServidorDelNavegador::_aceptar);
}

ServidorDelNavegador::~ServidorDelNavegador()
{
    cerrarSesiones();
}

bool ServidorDelNavegador::escuchar(const QString& nombre)
{
    if (_servidor->listen(nombre))
        return true;
    if (_servidor->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalSocket prueba;
    prueba.connectToServer(nombre);
    if (prueba.waitForConnected(500))
        return false; // another Arcavo of this user answers there
    QLocalServer::removeServer(nombre);
    return _servidor->listen(nombre);
}

void ServidorDelNavegador::_aceptar()
{
    while (QLocalSocket* socket = _servidor->nextPendingConnection()) {
        auto conexion = std::make_unique<Conexion>();
        conexion->socket = socket;
        conexion->sesion = std::make_unique<SesionDelNavegador>(
            _boveda, _emparejamientos, [socket](const QJsonObject& respuesta) { socket->write(enmarcar(respuesta)); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { _leer(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { _olvidar(socket); });
        _conexiones.push_back(std::move(conexion));
    }
}

void ServidorDelNavegador::_leer(QLocalSocket* socket)
{
    // Looked up again after each message: answering one may end every
    // session (a save that announces a lock), and this connection with them.
    const auto buscar = [this, socket]() -> Conexion* {
        for (const auto& c : _conexiones)
            if (c->socket == socket)
                return c.get();
        return nullptr;
    };
    if (Conexion* conexion = buscar())
        conexion->lector.anadir(socket->readAll());
    QByteArray mensaje;
    while (Conexion* conexion = buscar()) {
        switch (conexion->lector.siguiente(mensaje)) {
        case LectorDeMarcos::Estado::incompleto: return;
        case LectorDeMarcos::Estado::demasiadoGrande:
            socket->write(enmarcar(respuestaDeError(QStringLiteral("Mensaje demasiado grande"))));
            socket->disconnectFromServer();
            return;
        case LectorDeMarcos::Estado::completo: {
            const MensajeLeido leido = leerMensaje(mensaje);
            if (leido.error)
                socket->write(enmarcar(respuestaDeError(*leido.error)));
            else
                conexion->sesion->recibir(leido.objeto);
            break;
        }
        }
    }
}

void ServidorDelNavegador::_olvidar(QLocalSocket* socket)
{
    std::erase_if(_conexiones, [socket](const auto& c) { return c->socket == socket; });
    socket->deleteLater();
}

bool ServidorDelNavegador::desemparejar(const QString& perfil)
{
    // Collected first: a disconnection may be signalled at once and erase
    // its connection from the list.
    std::vector<QLocalSocket*> suyas;
    for (const auto& conexion : _conexiones)
        if (conexion->sesion->perfil() == perfil) {
            conexion->sesion->cerrar();
            suyas.push_back(conexion->socket);
        }
    for (QLocalSocket* socket : suyas)
        socket->disconnectFromServer();
    return _emparejamientos.quitar(perfil);
}

void ServidorDelNavegador::cerrarSesiones()
{
    // Taken out first: a disconnection signalled during the loop finds
    // nothing left to erase.
    auto conexiones = std::make_shared<std::vector<std::unique_ptr<Conexion>>>(std::move(_conexiones));
    _conexiones.clear();
    for (auto& conexion : *conexiones) {
        conexion->sesion->cerrar();
        conexion->socket->disconnect(this);
        conexion->socket->abort();
        conexion->socket->deleteLater();
    }
    // Freed once control is back in the event loop: a session may be in the
    // middle of answering when the lock comes.
    QMetaObject::invokeMethod(
        _servidor, [conexiones] {}, Qt::QueuedConnection);
}

} // namespace arcavo::navegador
