// Arcavo's end of the browser bridge: a local server that only this user
// can open, one SesionDelNavegador per connection of our native-messaging
// host, and every session dropped at once when the vault is locked.
#pragma once

#include "navegador/boveda_del_navegador.h"
#include "navegador/emparejamientos.h"
#include "navegador/marco.h"
#include "navegador/sesion_del_navegador.h"

#include <QObject>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace arcavo::navegador {

class ServidorDelNavegador : public QObject {
public:
    ServidorDelNavegador(BovedaDelNavegador& boveda, const QString& rutaDeEmparejamientos, QObject* padre = nullptr);
    ~ServidorDelNavegador() override;

    // Listens under that name with user-only access. A stale socket left by
    // a program that ended is replaced; one where another Arcavo answers is
    // left to it, and the result is false.
    bool escuchar(const QString& nombre);

    // Closes every connection: their sessions end and the extension must
    // open new ones.
    void cerrarSesiones();
    int conexiones() const { return int(_conexiones.size()); }

    Emparejamientos& emparejamientos() { return _emparejamientos; }
    // Removes the profile's pair and ends its sessions at once. Throws
    // Error when the pairs cannot be written; its sessions end anyway.
    bool desemparejar(const QString& perfil);

private:
    struct Conexion {
        QLocalSocket* socket;
        LectorDeMarcos lector;
        std::unique_ptr<SesionDelNavegador> sesion;
    };
    void _aceptar();
    void _leer(QLocalSocket* socket);
    void _olvidar(QLocalSocket* socket);

    BovedaDelNavegador& _boveda;
    Emparejamientos _emparejamientos;
    QLocalServer* _servidor;
    std::vector<std::unique_ptr<Conexion>> _conexiones;
};

} // namespace arcavo::navegador
