// The extension's side of pairing and sessions, written from the protocol
// with the same primitives, and a vault in memory, to drive a
// SesionDelNavegador as a browser would.
#pragma once

#include "navegador/boveda_del_navegador.h"
#include "navegador/cripto.h"
#include "navegador/reglas_de_sitio.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <vector>

namespace arcavo::navegador::pruebas {

// Plays both ends around a browser session: a vault in memory whose public fields a test sets and
// inspects, and an extension that builds messages and opens the answers. The calls follow the
// protocol: emparejar, alEmparejar with the pending answer, sesion, alAbrir with its answer, then
// sellada and abierta for each exchange. Each stage yields the key for the next, from the ECDH
// secret to the pair's key and from there, with both nonces, to the session's key. Skipping a
// stage leaves the following one with an empty key.
class BovedaEnMemoria : public BovedaDelNavegador {
public:
    bool estaBloqueada = false;
    std::optional<bool> respuestaAlEmparejar = true; // nullopt: the user has not answered yet
    // Filled only when a pairing is asked for while respuestaAlEmparejar is nullopt. The test
    // calls it later to play the user's late answer; before that it is empty and calling it
    // throws.
    std::function<void(bool)> respuestaPendiente;
    std::vector<CredencialDeSitio> credenciales;
    std::vector<InicioDeSesionEnviado> guardados;
    QString codigoMostrado;
    int ventanasMostradas = 0;

    bool bloqueada() const override { return estaBloqueada; }
    std::vector<CredencialDeSitio> credencialesPara(const Origen& pagina) override
    {
        std::vector<CredencialDeSitio> halladas;
        // Goes by the same rule as the site matching tests, and keeps the order of credenciales.
        for (const auto& c : credenciales)
            if (ofrecer(Origen::deEntrada(c.url), pagina))
                halladas.push_back(c);
        return halladas;
    }
    std::vector<CredencialDeSitio> buscar(const QString& consulta) override
    {
        std::vector<CredencialDeSitio> halladas;
        // An empty query has to be ruled out first: every title contains the empty string, so it
        // would return the whole vault.
        for (const auto& c : credenciales)
            if (!consulta.isEmpty() && c.titulo.contains(consulta, Qt::CaseInsensitive))
                halladas.push_back(c);
        return halladas;
    }
    std::optional<QString> guardar(const InicioDeSesionEnviado& enviado) override
    {
        guardados.push_back(enviado);
        return std::nullopt;
    }
    void mostrarVentana() override { ++ventanasMostradas; }
    void pedirEmparejamiento(const QString&, const QString& codigo, std::function<void(bool)> respuesta) override
    {
        // Stored before the answer is given, because with a value set the callback runs inside
        // this very call.
        codigoMostrado = codigo;
        if (respuestaAlEmparejar)
            respuesta(*respuestaAlEmparejar);
        else
            respuestaPendiente = std::move(respuesta);
    }
};

// What an extension keeps and sends.
class ExtensionDePrueba {
public:
    QString perfil = QStringLiteral("perfil-1");
    ClaveEcdh clave;
    QByteArray clavePar;
    // Drawn once per object, so calling sesion() again sends the same nonce.
    QByteArray nonce = bytesAleatorios(16);
    QByteArray claveDeSesion;
    // Counts messages sent. The first one carries 1, and alAbrir does not set it back.
    qint64 contador = 0;

    QJsonObject emparejar() const
    {
        return {{QStringLiteral("tipo"), QStringLiteral("emparejar")},
                {QStringLiteral("perfil"), perfil},
                {QStringLiteral("navegador"), QStringLiteral("Chromium")},
                {QStringLiteral("clave"), QString::fromLatin1(clave.publica().toBase64())}};
    }
    // From Arcavo's pending answer: the pair's key, as the extension derives it.
    void alEmparejar(const QJsonObject& pendiente)
    {
        const QByteArray suya = QByteArray::fromBase64(pendiente.value(u"clave").toString().toLatin1());
        // The order of the public keys matters: the extension's first, Arcavo's second. Swapped,
        // the two sides would derive different keys.
        clavePar = derivar(clave.secretoCon(suya), clave.publica() + suya, "arcavo emparejamiento");
    }
    QJsonObject sesion() const
    {
        return {{QStringLiteral("tipo"), QStringLiteral("sesion")},
                {QStringLiteral("perfil"), perfil},
                {QStringLiteral("nonce"), QString::fromLatin1(nonce.toBase64())}};
    }
    void alAbrir(const QJsonObject& respuesta)
    {
        const QByteArray suyo = QByteArray::fromBase64(respuesta.value(u"nonce").toString().toLatin1());
        // Again the extension's part comes first, then Arcavo's.
        claveDeSesion = derivar(clavePar, nonce + suyo, "arcavo sesion");
    }
    QJsonObject sellada(const QJsonObject& pregunta)
    {
        // Raised before sealing, so that the number in the sealed text and the one sent in the
        // clear agree: "navegador 1" goes with contador 1.
        ++contador;
        // The session key stays the same for many messages, so each one needs a nonce of its own.
        const QByteArray n = bytesAleatorios(12);
        const QByteArray datos = sellar(claveDeSesion, n, QJsonDocument(pregunta).toJson(QJsonDocument::Compact),
                                        "navegador " + QByteArray::number(contador));
        return {{QStringLiteral("tipo"), QStringLiteral("cifrado")},
                {QStringLiteral("contador"), double(contador)},
                {QStringLiteral("nonce"), QString::fromLatin1(n.toBase64())},
                {QStringLiteral("datos"), QString::fromLatin1(datos.toBase64())}};
    }
    // The answer inside a sealed message, or nothing when it does not open.
    std::optional<QJsonObject> abierta(const QJsonObject& mensaje) const
    {
        QByteArray claro;
        // The prefix "arcavo " differs from the "navegador " used in sellada, so one of the
        // extension's own messages, sent back, does not pass for an answer. The counter comes from
        // the message itself.
        if (!abrir(claveDeSesion, QByteArray::fromBase64(mensaje.value(u"nonce").toString().toLatin1()),
                   QByteArray::fromBase64(mensaje.value(u"datos").toString().toLatin1()),
                   "arcavo " + QByteArray::number(qint64(mensaje.value(u"contador").toDouble())), claro))
            return std::nullopt;
        // Content that is not a JSON object comes out as an empty object, not as nullopt.
        return QJsonDocument::fromJson(claro).object();
    }
};

} // namespace arcavo::navegador::pruebas
