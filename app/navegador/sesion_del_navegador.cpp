/*
 * Runs one browser connection as a small state machine that recibir drives: clear messages pair a
 * profile or open a session, and while the session key is not empty only sealed messages are
 * accepted. A sealed message passes through _descifrar, which checks its counter and seal, then
 * _atender, which answers from the vault, then _enviarCifrado, which seals the answer. _abrir
 * needs a pair already stored, so a new profile must go through _emparejar first. The key, both
 * counters and the last search's credentials live and die together in cerrar. A pairing is
 * answered by a callback that may outlast the session.
 */
#include "navegador/sesion_del_navegador.h"

#include "navegador/cripto.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace arcavo::navegador {

namespace {

const QByteArray infoDePar = QByteArrayLiteral("arcavo emparejamiento");
const QByteArray infoDeSesion = QByteArrayLiteral("arcavo sesion");

QString texto(const QJsonObject& o, const char* clave)
{
    // A missing key or a value that is not a string gives an empty text, so callers test for empty
    // and not for absence.
    return o.value(QLatin1String(clave)).toString();
}

// Malformed base64 gives an empty array, the same as a missing field; callers catch it by checking
// the length or by failing to open the seal.
QByteArray base64(const QJsonObject& o, const char* clave)
{
    const auto decodificado = QByteArray::fromBase64Encoding(texto(o, clave).toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
    return decodificado ? *decodificado : QByteArray();
}

QString enBase64(const QByteArray& b)
{
    return QString::fromLatin1(b.toBase64());
}

// What the extension sends and what Arcavo sends are sealed apart, so that a
// message can never be sent back to its sender as if it were an answer.
QByteArray asociados(const char* emisor, qint64 contador)
{
    // Counter 7 gives "navegador 7" or "arcavo 7". Both ends must build these exact bytes, or the
    // seal does not open.
    return QByteArray(emisor) + ' ' + QByteArray::number(contador);
}

QJsonArray comoLista(const std::vector<CredencialDeSitio>& credenciales)
{
    // Passwords are left out on purpose: a list only names the entries, and a password leaves
    // solely through "rellenar".
    QJsonArray lista;
    for (const auto& c : credenciales)
        lista.append(QJsonObject{
            {QStringLiteral("id"), c.identificador},
            {QStringLiteral("titulo"), c.titulo},
            {QStringLiteral("usuario"), c.nombreDeUsuario},
            // The stored address's origin, in punycode for a look-alike name.
            {QStringLiteral("sitio"), Origen::deEntrada(c.url).texto()},
        });
    return lista;
}

} // namespace

// The browser's key is hashed first; with the keys swapped the two sides would show different
// digits.
QString codigoDeEmparejamiento(const QByteArray& publicaDelNavegador, const QByteArray& publicaDeArcavo)
{
    const QByteArray resumen = QCryptographicHash::hash(publicaDelNavegador + publicaDeArcavo,
                                                        QCryptographicHash::Sha256);
    // The first four bytes of the hash are read as a big-endian number: 00 0F 42 47 is 1000007,
    // whose remainder by 1000000 is 7, shown as "000 007".
    const quint32 n = (quint32(quint8(resumen[0])) << 24) | (quint32(quint8(resumen[1])) << 16)
        | (quint32(quint8(resumen[2])) << 8) | quint32(quint8(resumen[3]));
    const QString cifras = QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0'));
    return cifras.left(3) + QLatin1Char(' ') + cifras.mid(3);
}

SesionDelNavegador::SesionDelNavegador(BovedaDelNavegador& boveda, Emparejamientos& emparejamientos, Enviar enviar)
    : _boveda(boveda), _emparejamientos(emparejamientos), _enviar(std::move(enviar))
{
}

// The flag is lowered before anything is torn down, so a pairing answer that arrives from then on
// does not touch this object.
SesionDelNavegador::~SesionDelNavegador()
{
    *_viva = false;
    cerrar();
}

// Can be called at any time, also with no session open. It leaves _emparejando alone, because a
// pairing still waiting for the user is not part of the session.
void SesionDelNavegador::cerrar()
{
    // Overwritten before it is released, since clear alone would leave the key's bytes in freed
    // memory. The empty key is what makes abierta() false.
    _claveDeSesion.fill('\0');
    _claveDeSesion.clear();
    _perfil.clear();
    _recibidos = _enviados = 0;
    for (auto& c : _buscadas)
        c.clave.fill(QLatin1Char('\0'));
    _buscadas.clear();
}

void SesionDelNavegador::recibir(const QJsonObject& mensaje)
{
    // The order of the tests matters: sealed messages are settled first, then any clear message
    // inside a session ends it, even "desbloquear", and only then are the clear requests looked
    // at.
    const QString tipo = texto(mensaje, "tipo");
    if (tipo == QLatin1String("cifrado")) {
        if (!abierta())
            return _error(QStringLiteral("Sesión no iniciada"));
        return _descifrar(mensaje);
    }
    if (abierta()) {
        // Nothing travels in the clear inside a session.
        cerrar();
        return _error(QStringLiteral("Sesión no válida"));
    }
    if (tipo == QLatin1String("desbloquear")) {
        // Only brings the window forward, so it needs no session: with the
        // vault locked the pairs are sealed and no session can open.
        _boveda.mostrarVentana();
        return _enviar(
            QJsonObject{{QStringLiteral("tipo"), QStringLiteral("desbloquear")}, {QStringLiteral("hecho"), true}});
    }
    // The pairs are readable only while the vault is open.
    if ((tipo == QLatin1String("emparejar") || tipo == QLatin1String("sesion")) && !_emparejamientos.abiertos())
        return _error(QStringLiteral("Bóveda bloqueada"));
    if (tipo == QLatin1String("emparejar"))
        return _emparejar(mensaje);
    if (tipo == QLatin1String("sesion"))
        return _abrir(mensaje);
    _error(QStringLiteral("Sesión no iniciada"));
}

void SesionDelNavegador::_emparejar(const QJsonObject& mensaje)
{
    const QString perfil = texto(mensaje, "perfil");
    const QString navegador = texto(mensaje, "navegador").left(60);
    const QByteArray suya = base64(mensaje, "clave");
    if (perfil.isEmpty() || perfil.size() > 100 || navegador.isEmpty())
        return _error(QStringLiteral("Mensaje no válido"));
    // One question to the user at a time: a second request is refused and the first stays pending.
    if (_emparejando)
        return _error(QStringLiteral("Emparejamiento en curso"));
    ClaveEcdh nuestra;
    QByteArray secreto;
    try {
        secreto = nuestra.secretoCon(suya);
    } catch (const std::exception&) {
        return _error(QStringLiteral("Clave pública no válida"));
    }
    // The same order as in the code shown to the user, the browser's key first. The extension has
    // to derive its key from the same bytes.
    const QByteArray publicas = suya + nuestra.publica();
    const QString codigo = codigoDeEmparejamiento(suya, nuestra.publica());
    // Set before the user is asked: if the answer came at once, setting it afterwards would leave
    // it true and block later pairings.
    _emparejando = true;
    _enviar(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("emparejamiento")},
                        {QStringLiteral("estado"), QStringLiteral("pendiente")},
                        {QStringLiteral("clave"), enBase64(nuestra.publica())},
                        {QStringLiteral("codigo"), codigo}});
    // The callback holds only a weak reference, so it can tell whether the session still exists
    // before using this.
    std::weak_ptr<bool> viva = _viva;
    _boveda.pedirEmparejamiento(navegador, codigo, [this, viva, perfil, navegador, secreto, publicas](bool si) mutable {
        const auto sigue = viva.lock();
        const bool conectada = sigue && *sigue;
        if (conectada)
            _emparejando = false;
        QString estado = QStringLiteral("rechazado");
        // An approval that comes after the connection has gone stores nothing. The lasting key is
        // derived only here, so a refused pairing never has one.
        if (si && conectada) {
            const QDateTime ahora = QDateTime::currentDateTimeUtc();
            try {
                _emparejamientos.guardar({perfil, navegador, derivar(secreto, publicas, infoDePar), ahora, ahora});
                estado = QStringLiteral("aprobado");
            } catch (const std::exception&) {
                estado = QStringLiteral("fallido");
            }
        }
        secreto.fill('\0');
        if (conectada)
            _enviar(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("emparejamiento")},
                                {QStringLiteral("estado"), estado}});
    });
}

void SesionDelNavegador::_abrir(const QJsonObject& mensaje)
{
    const Emparejamiento* par = _emparejamientos.buscar(texto(mensaje, "perfil"));
    if (!par)
        return _error(QStringLiteral("Navegador no emparejado"));
    const QByteArray suyo = base64(mensaje, "nonce");
    // Also refuses a nonce that was missing or malformed, which decodes to zero bytes.
    if (suyo.size() != 16)
        return _error(QStringLiteral("Mensaje no válido"));
    const QByteArray nuestro = bytesAleatorios(16);
    _perfil = par->perfil;
    // Setting this key is what opens the session. With a fresh nonce of ours in it, an extension
    // that repeats its own nonce still gets a different key, and old messages do not open under
    // it.
    _claveDeSesion = derivar(par->clave, suyo + nuestro, infoDeSesion);
    _recibidos = _enviados = 0;
    _emparejamientos.usado(_perfil, QDateTime::currentDateTimeUtc());
    // Sent in the clear, because the extension cannot derive the session key until it has this
    // nonce.
    _enviar(
        QJsonObject{{QStringLiteral("tipo"), QStringLiteral("sesion")}, {QStringLiteral("nonce"), enBase64(nuestro)}});
}

void SesionDelNavegador::_descifrar(const QJsonObject& mensaje)
{
    const QJsonValue valor = mensaje.value(u"contador");
    // Anything but a number becomes -1, which is never above _recibidos, so it ends the session
    // below.
    const qint64 contador = valor.isDouble() ? qint64(valor.toDouble()) : -1;
    // The counter must grow but may skip: after 3, a 7 is accepted and a later 5 ends the session.
    // The first message needs at least 1.
    if (contador <= _recibidos) {
        cerrar();
        return _error(QStringLiteral("Mensaje repetido"));
    }
    QByteArray claro;
    if (!abrir(_claveDeSesion, base64(mensaje, "nonce"), base64(mensaje, "datos"), asociados("navegador", contador),
               claro)) {
        cerrar();
        return _error(QStringLiteral("Sesión no válida"));
    }
    // Recorded only once the seal has opened, because the counter is part of what the seal covers.
    _recibidos = contador;
    const QJsonDocument documento = QJsonDocument::fromJson(claro);
    claro.fill('\0');
    QJsonObject respuesta = documento.isObject()
        ? _atender(documento.object())
        : QJsonObject{{QStringLiteral("error"), QStringLiteral("JSON no válido")}};
    // Echoed on errors too, so that the extension can match each answer to its question.
    if (documento.isObject() && documento.object().contains(u"pregunta"))
        respuesta.insert(QStringLiteral("pregunta"), documento.object().value(u"pregunta"));
    _enviarCifrado(respuesta);
}

void SesionDelNavegador::_enviarCifrado(const QJsonObject& respuesta)
{
    if (!abierta())
        return _error(QStringLiteral("Sesión no válida")); // ended while answering
    QByteArray claro = QJsonDocument(respuesta).toJson(QJsonDocument::Compact);
    const QByteArray nonce = bytesAleatorios(12);
    // Raised before sealing, so the first answer carries 1 and the sealed counter equals the one
    // sent beside it.
    ++_enviados;
    const QByteArray sellado = sellar(_claveDeSesion, nonce, claro, asociados("arcavo", _enviados));
    claro.fill('\0');
    _enviar(QJsonObject{{QStringLiteral("tipo"), QStringLiteral("cifrado")},
                        {QStringLiteral("contador"), double(_enviados)},
                        {QStringLiteral("nonce"), enBase64(nonce)},
                        {QStringLiteral("datos"), enBase64(sellado)}});
}

QJsonObject SesionDelNavegador::_atender(const QJsonObject& pregunta)
{
    const QString op = texto(pregunta, "op");
    const auto error = [](const QString& t) { return QJsonObject{{QStringLiteral("error"), t}}; };
    // These two operations come before the lock check because they must work with the vault
    // locked; the rest need it open.
    if (op == QLatin1String("desbloquear")) {
        _boveda.mostrarVentana();
        return {{QStringLiteral("hecho"), true}};
    }
    if (op == QLatin1String("estado"))
        return {{QStringLiteral("bloqueada"), _boveda.bloqueada()}};
    if (_boveda.bloqueada())
        return error(QStringLiteral("Bóveda bloqueada"));

    const Origen pagina = Origen::dePagina(texto(pregunta, "url"));
    if (op == QLatin1String("entradas"))
        return {{QStringLiteral("entradas"), comoLista(_boveda.credencialesPara(pagina))}};
    if (op == QLatin1String("buscar")) {
        // The previous results are overwritten before the new search replaces them. From here on,
        // only the latest search's entries can be filled by identifier.
        for (auto& c : _buscadas)
            c.clave.fill(QLatin1Char('\0'));
        _buscadas = _boveda.buscar(texto(pregunta, "consulta"));
        return {{QStringLiteral("entradas"), comoLista(_buscadas)}};
    }
    if (op == QLatin1String("rellenar")) {
        if (!pagina.valido())
            return error(QStringLiteral("Página no válida"));
        const QString id = texto(pregunta, "id");
        auto credenciales = _boveda.credencialesPara(pagina);
        // Entries of the page's own site come first, then those of the user's last search, which
        // may belong to another site.
        credenciales.insert(credenciales.end(), _buscadas.begin(), _buscadas.end());
        for (const auto& c : credenciales)
            if (c.identificador == id)
                return {{QStringLiteral("usuario"), c.nombreDeUsuario}, {QStringLiteral("clave"), c.clave}};
        return error(QStringLiteral("Ninguna entrada para este sitio"));
    }
    if (op == QLatin1String("comprobar") || op == QLatin1String("guardar")) {
        const QString usuario = texto(pregunta, "usuario");
        const QString clave = texto(pregunta, "clave");
        if (!pagina.valido() || clave.isEmpty())
            return error(QStringLiteral("Página no válida"));
        bool mismoUsuario = false, mismaClave = false;
        for (const auto& c : _boveda.credencialesPara(pagina))
            if (c.nombreDeUsuario == usuario) {
                mismoUsuario = true;
                // One entry with this user and this password is enough, whatever the others hold.
                mismaClave = mismaClave || c.clave == clave;
            }
        // With ana/x stored, ana/x gives "ninguna", ana/y gives "actualizar" and luis/x gives
        // "guardar".
        const QString oferta = mismaClave ? QStringLiteral("ninguna")
            : mismoUsuario                ? QStringLiteral("actualizar")
                                          : QStringLiteral("guardar");
        if (op == QLatin1String("comprobar"))
            return {{QStringLiteral("oferta"), oferta}};
        // Already stored as it is: reported as saved without writing to the vault.
        if (oferta == QLatin1String("ninguna"))
            return {{QStringLiteral("guardado"), true}};
        const auto fallo = _boveda.guardar({pagina, texto(pregunta, "titulo"), usuario, clave});
        if (fallo)
            return error(*fallo);
        return {{QStringLiteral("guardado"), true}, {QStringLiteral("oferta"), oferta}};
    }
    return error(QStringLiteral("Operación desconocida"));
}

} // namespace arcavo::navegador
