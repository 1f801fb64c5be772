// A small HTTP/1.1 server on 127.0.0.1 (or another local address) with a free
// port, on a thread of its own, answering each path as the test told it to
// and counting connections and requests.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace arcavo::pruebas {

class ServidorHttpDePrueba {
public:
    struct Respuesta {
        Respuesta(int codigo = 200, QByteArray cuerpo = {}, QByteArray ubicacion = {})
            : codigo(codigo), cuerpo(std::move(cuerpo)), ubicacion(std::move(ubicacion))
        {
        }
        // Reads the request and never answers.
        static Respuesta silencio()
        {
            Respuesta respuesta;
            respuesta.callar = true;
            return respuesta;
        }

        // A 200 whose body never ends: bytes are sent for as long as the
        // client reads them (up to 256 MiB).
        static Respuesta sinFin()
        {
            Respuesta respuesta;
            respuesta.interminable = true;
            return respuesta;
        }

        int codigo;
        QByteArray cuerpo;
        // The Location header, for redirects.
        QByteArray ubicacion;
        // Keep the connection open without a word until the server stops.
        bool callar = false;
        bool interminable = false;
    };

    explicit ServidorHttpDePrueba(const QHostAddress& direccion = QHostAddress::LocalHost);
    ~ServidorHttpDePrueba();
    ServidorHttpDePrueba(const ServidorHttpDePrueba&) = delete;
    ServidorHttpDePrueba& operator=(const ServidorHttpDePrueba&) = delete;

    // A path not set answers 404 with an empty body.
    void responder(const QByteArray& ruta, const Respuesta& respuesta);

    // "http://127.0.0.1:<port>", or "http://[::1]:<port>" on that address.
    QString origen() const;
    quint16 puerto() const { return _puerto; }

    // Requests received for the path, and for all paths.
    int peticiones(const QByteArray& ruta = "/favicon.ico") const;
    int peticionesEnTotal() const;
    // Connections accepted, whether or not a request came on them.
    int conexiones() const;
    // The header lines of the first request received, as sent.
    QList<QByteArray> cabecerasDeLaPrimeraPeticion() const;

private:
    void _atender(QByteArray& pendiente, QTcpSocket* conexion);

    QHostAddress _direccion;
    QThread _hilo;
    // Lives in _hilo, so that what is invoked on it runs there.
    std::unique_ptr<QObject> _contexto;
    QTcpServer* _servidor = nullptr;
    quint16 _puerto = 0;
    mutable QMutex _cerrojo;
    QHash<QByteArray, Respuesta> _respuestas;
    QHash<QByteArray, int> _peticiones;
    int _conexiones = 0;
    std::optional<QList<QByteArray>> _primerasCabeceras;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
quint16 puertoSinServidor();

// Whether a server can listen on ::1 here (not where IPv6 is off).
bool hayIPv6Local();

} // namespace arcavo::pruebas
