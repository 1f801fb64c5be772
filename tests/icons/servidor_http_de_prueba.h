// A small HTTP/1.1 server on 127.0.0.1 with a free port, on a thread of its
// own, answering each path as the test told it to and counting requests.
#pragma once

#include <QByteArray>
#include <QHash>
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

    ServidorHttpDePrueba();
    ~ServidorHttpDePrueba();
    ServidorHttpDePrueba(const ServidorHttpDePrueba&) = delete;
    ServidorHttpDePrueba& operator=(const ServidorHttpDePrueba&) = delete;

    // A path not set answers 404 with an empty body.
    void responder(const QByteArray& ruta, const Respuesta& respuesta);

    // "http://127.0.0.1:<port>".
    QString origen() const;
    quint16 puerto() const { return _puerto; }

    // Requests received for the path, and for all paths.
    int peticiones(const QByteArray& ruta = "/favicon.ico") const;
    int peticionesEnTotal() const;
    // The header lines of the first request received, as sent.
    QList<QByteArray> cabecerasDeLaPrimeraPeticion() const;

private:
    void _atender(QByteArray& pendiente, QTcpSocket* conexion);

    QThread _hilo;
    // Lives in _hilo, so that what is invoked on it runs there.
    std::unique_ptr<QObject> _contexto;
    QTcpServer* _servidor = nullptr;
    quint16 _puerto = 0;
    mutable QMutex _cerrojo;
    QHash<QByteArray, Respuesta> _respuestas;
    QHash<QByteArray, int> _peticiones;
    std::optional<QList<QByteArray>> _primerasCabeceras;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
quint16 puertoSinServidor();

} // namespace arcavo::pruebas
