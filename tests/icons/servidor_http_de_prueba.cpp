/*
 * Runs a small HTTP server on its own thread so that a test can block or run its own event loop
 * while requests are answered. The constructor starts the thread and returns only once the port is
 * known; the destructor closes the server there before it stops the thread. Each connection
 * collects bytes until the request's headers are complete, then _atender counts the request and
 * sends the answer set for its path. Answers, counters and first headers are shared between both
 * threads under one mutex, so answers should be set before the request that needs them.
 */
#include "servidor_http_de_prueba.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace arcavo::pruebas {

namespace {

QByteArray razon(int codigo)
{
    switch (codigo) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

ServidorHttpDePrueba::ServidorHttpDePrueba(const QHostAddress& direccion)
    : _direccion(direccion), _contexto(std::make_unique<QObject>())
{
    // The context object must live in the new thread: calls invoked on it run there, and so the
    // server and its sockets are created in the thread that uses them.
    _contexto->moveToThread(&_hilo);
    _hilo.start();
    QMetaObject::invokeMethod(
        _contexto.get(),
        [this] {
            _servidor = new QTcpServer;
            // Port 0 lets the system choose a free one, so servers can run side by side. If
            // listening fails, _puerto stays 0 and the check after the call reports it.
            if (!_servidor->listen(_direccion, 0))
                return;
            _puerto = _servidor->serverPort();
            QObject::connect(_servidor, &QTcpServer::newConnection, _servidor, [this] {
                while (QTcpSocket* conexion = _servidor->nextPendingConnection()) {
                    {
                        QMutexLocker bloqueo(&_cerrojo);
                        ++_conexiones;
                    }
                    // One buffer for each connection, kept alive by the lambda, because a request
                    // may arrive in several pieces.
                    auto pendiente = std::make_shared<QByteArray>();
                    QObject::connect(conexion, &QTcpSocket::readyRead, conexion,
                                     [this, conexion, pendiente] { _atender(*pendiente, conexion); });
                }
            });
        },
        Qt::BlockingQueuedConnection);
    // The blocking call has ended, so _puerto is set and does not change again; it is read without
    // the lock.
    EXPECT_NE(_puerto, 0) << "the test server could not listen";
}

ServidorHttpDePrueba::~ServidorHttpDePrueba()
{
    // Connections are the server's children: deleting it closes them all,
    // also those it kept silent.
    QMetaObject::invokeMethod(
        _contexto.get(), [this] { delete _servidor; }, Qt::BlockingQueuedConnection);
    // Only now, with the server deleted in its own thread, may the event loop end; wait() keeps
    // the members alive until the thread is done.
    _hilo.quit();
    _hilo.wait();
}

void ServidorHttpDePrueba::responder(const QByteArray& ruta, const Respuesta& respuesta)
{
    QMutexLocker bloqueo(&_cerrojo);
    _respuestas.insert(ruta, respuesta);
}

QString ServidorHttpDePrueba::origen() const
{
    // An IPv6 address needs brackets, or its colons would run into the one before the port.
    if (_direccion.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("http://[%1]:%2").arg(_direccion.toString()).arg(_puerto);
    return QStringLiteral("http://%1:%2").arg(_direccion.toString()).arg(_puerto);
}

int ServidorHttpDePrueba::peticiones(const QByteArray& ruta) const
{
    QMutexLocker bloqueo(&_cerrojo);
    return _peticiones.value(ruta);
}

int ServidorHttpDePrueba::peticionesEnTotal() const
{
    QMutexLocker bloqueo(&_cerrojo);
    int total = 0;
    for (int n : _peticiones)
        total += n;
    return total;
}

int ServidorHttpDePrueba::conexiones() const
{
    QMutexLocker bloqueo(&_cerrojo);
    return _conexiones;
}

QList<QByteArray> ServidorHttpDePrueba::cabecerasDeLaPrimeraPeticion() const
{
    QMutexLocker bloqueo(&_cerrojo);
    return _primerasCabeceras.value_or(QList<QByteArray>());
}

void ServidorHttpDePrueba::_atender(QByteArray& pendiente, QTcpSocket* conexion)
{
    pendiente += conexion->readAll();
    // The blank line ends the headers. Until it is there, the bytes stay in the buffer for the
    // next readyRead.
    const qsizetype fin = pendiente.indexOf("\r\n\r\n");
    if (fin < 0)
        return;
    QList<QByteArray> lineas = pendiente.left(fin).split('\n');
    pendiente.clear();
    // Splitting at the line feed leaves a carriage return on each line; trimming removes it.
    for (QByteArray& linea : lineas)
        linea = linea.trimmed();
    // "GET /favicon.ico HTTP/1.1" gives "/favicon.ico". A query would stay part of the path, and
    // value(1) gives an empty path if the line has no second word.
    const QList<QByteArray> peticion = lineas.takeFirst().split(' ');
    const QByteArray ruta = peticion.value(1);

    Respuesta respuesta(404);
    {
        // The answer is copied under the lock and sent after it is released, so writing never
        // holds up the test's thread.
        QMutexLocker bloqueo(&_cerrojo);
        ++_peticiones[ruta];
        if (!_primerasCabeceras)
            _primerasCabeceras = lineas;
        respuesta = _respuestas.value(ruta, respuesta);
    }
    // The request is already counted, so a test can wait for it to arrive even though no answer
    // follows.
    if (respuesta.callar)
        return;
    if (respuesta.interminable) {
        conexion->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        auto enviados = std::make_shared<qint64>(0);
        const QByteArray trozo(64 * 1024, 'x');
        // The next piece goes out once the last has left, so memory stays flat.
        QObject::connect(conexion, &QTcpSocket::bytesWritten, conexion, [conexion, enviados, trozo](qint64 n) {
            *enviados += n;
            // Pieces of 64 KiB up to 256 MiB make 4096 at most, so a client that never stops
            // reading cannot keep this going forever.
            if (conexion->bytesToWrite() == 0 && *enviados < 256LL * 1024 * 1024)
                conexion->write(trozo);
        });
        conexion->write(trozo);
        return;
    }
    QByteArray salida = "HTTP/1.1 " + QByteArray::number(respuesta.codigo) + ' ' + razon(respuesta.codigo) + "\r\n";
    salida += "Content-Length: " + QByteArray::number(respuesta.cuerpo.size()) + "\r\n";
    if (!respuesta.ubicacion.isEmpty())
        salida += "Location: " + respuesta.ubicacion + "\r\n";
    salida += "Connection: close\r\n\r\n";
    salida += respuesta.cuerpo;
    conexion->write(salida);
    // Closes only after the bytes still waiting have been written, so the answer is not cut short.
    conexion->disconnectFromHost();
}

quint16 puertoSinServidor()
{
    // The system picks a free port, which is given back at once. Nothing reserves it afterwards,
    // so it should be used soon.
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    const quint16 puerto = servidor.serverPort();
    servidor.close();
    return puerto;
}

bool hayIPv6Local()
{
    QTcpServer servidor;
    return servidor.listen(QHostAddress::LocalHostIPv6, 0);
}

} // namespace arcavo::pruebas
