// One connection of a browser's extension, through our native-messaging
// host, to Arcavo. A profile that is not paired gets nothing but pairing,
// which the user approves in Arcavo's window. A paired profile opens a
// session: both sides add a fresh nonce to the pair's key, and every later
// message is sealed with AES-GCM under that session's key, with a counter
// that only grows in each direction, so a replayed, reordered or forged
// message ends the session.
//
// In the clear, before a session:
//   {"tipo":"emparejar","perfil","navegador","clave": P-256 public key}
//     -> {"tipo":"emparejamiento","estado":"pendiente","clave","codigo"},
//        then "aprobado" or "rechazado" once the user answered
//   {"tipo":"sesion","perfil","nonce"} -> {"tipo":"sesion","nonce"}
//   {"tipo":"desbloquear"} -> {"tipo":"desbloquear","hecho":true}, which
//     only brings Arcavo's window forward
// While the vault is locked the pairs are sealed: pairing and a session
// are answered {"error":"Bóveda bloqueada"}.
// Sealed, after it: {"tipo":"cifrado","contador","nonce","datos"}, whose
// datos hold {"op", "pregunta", ...}; the answer echoes "pregunta".
#pragma once

#include "navegador/boveda_del_navegador.h"
#include "navegador/emparejamientos.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace arcavo::navegador {

class SesionDelNavegador {
public:
    using Enviar = std::function<void(const QJsonObject&)>;
    SesionDelNavegador(BovedaDelNavegador& boveda, Emparejamientos& emparejamientos, Enviar enviar);
    ~SesionDelNavegador();

    // Handles one message; answers through enviar, now or later (pairing).
    void recibir(const QJsonObject& mensaje);
    // Whether a session with a paired profile is open.
    bool abierta() const { return !_claveDeSesion.isEmpty(); }
    // The profile of the open session; empty when there is none.
    const QString& perfil() const { return _perfil; }
    // Ends the session: its key and the credentials of its last search are
    // dropped; the extension must open a new one.
    void cerrar();

private:
    void _emparejar(const QJsonObject& mensaje);
    void _abrir(const QJsonObject& mensaje);
    void _descifrar(const QJsonObject& mensaje);
    QJsonObject _atender(const QJsonObject& pregunta);
    void _enviarCifrado(const QJsonObject& respuesta);
    void _error(const QString& texto) { _enviar(QJsonObject{{QStringLiteral("error"), texto}}); }

    BovedaDelNavegador& _boveda;
    Emparejamientos& _emparejamientos;
    Enviar _enviar;
    // Gone with the session: a pairing answered after it is dropped.
    std::shared_ptr<bool> _viva = std::make_shared<bool>(true);
    bool _emparejando = false;
    QString _perfil;
    QByteArray _claveDeSesion;
    qint64 _recibidos = 0;
    qint64 _enviados = 0;
    // The entries the user's last search found: a fill may take one of them.
    std::vector<CredencialDeSitio> _buscadas;
};

// The six digits both sides show while pairing, from both public keys.
QString codigoDeEmparejamiento(const QByteArray& publicaDelNavegador, const QByteArray& publicaDeArcavo);

} // namespace arcavo::navegador
