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
    auto it = std::find_if(_conexiones.begin(), _conexiones.end(),
                           [socket](const auto& c) { return c->socket == socket; });
    if (it == _conexiones.end())
        return;
    Conexion& conexion = **it;
    conexion.lector.anadir(socket->readAll());
    QByteArray mensaje;
    for (;;) {
        switch (conexion.lector.siguiente(mensaje)) {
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
                conexion.sesion->recibir(leido.objeto);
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

void ServidorDelNavegador::cerrarSesiones()
{
    // Taken out first: a disconnection signalled during the loop finds
    // nothing left to erase.
    auto conexiones = std::move(_conexiones);
    _conexiones.clear();
    for (auto& conexion : conexiones) {
        conexion->sesion->cerrar();
        conexion->socket->disconnect(this);
        conexion->socket->abort();
        conexion->socket->deleteLater();
    }
}

} // namespace arcavo::navegador
