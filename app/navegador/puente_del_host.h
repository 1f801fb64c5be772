// The native-messaging host's work: messages from the browser (its standard
// input) checked and relayed to Arcavo's local socket, Arcavo's answers
// relayed back (its standard output). Whatever is malformed is answered
// with an error and never reaches Arcavo; a stream that cannot be trusted
// any more (a frame too long, a frame cut short) ends the host.
#pragma once

#include "navegador/marco.h"

#include <QObject>

#include <functional>

class QLocalSocket;

namespace arcavo::navegador {

class PuenteDelHost : public QObject {
    Q_OBJECT

public:
    using Escribir = std::function<void(const QByteArray&)>;
    // escribir gets whole frames for the browser.
    PuenteDelHost(Escribir escribir, QString nombreDelConector, QObject* padre = nullptr);

    // Bytes read from the browser, as they come.
    void delNavegador(const QByteArray& bytes);
    // The browser closed our standard input.
    void finDelNavegador();

signals:
    // The host should end with that exit code.
    void terminado(int codigo);

private:
    void _relevar(const QByteArray& mensaje);
    void _deArcavo();
    void _terminar(int codigo, const QString& error = {});

    Escribir _escribir;
    QString _nombre;
    LectorDeMarcos _delNavegador;
    LectorDeMarcos _deArcavoLector;
    QLocalSocket* _socket = nullptr;
    bool _terminado = false;
};

} // namespace arcavo::navegador
