// Pairing and sessions with hostile and mistaken peers: an unpaired
// profile, a refused pairing, a replayed message, a message under another
// key, a locked vault; and what a paired browser gets.
#include "extension_de_prueba.h"
#include "navegador/sesion_del_navegador.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

namespace arcavo::navegador {
namespace {

using pruebas::BovedaEnMemoria;
using pruebas::ExtensionDePrueba;

// Every message the session sends lands in recibidos, which is where the tests read the replies.
// Each test gets a fresh vault, pairs file, session and extension, so nothing paired in one test
// is known in the next.
class Sesion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two entries on unrelated sites, so that a question about example.com can show both that
        // e1 is offered and that e2 is held back.
        boveda.credenciales = {
            {QStringLiteral("e1"), QStringLiteral("Ejemplo"), QStringLiteral("ana"), QStringLiteral("secreta"),
             QStringLiteral("https://example.com/login")},
            {QStringLiteral("e2"), QStringLiteral("Otro sitio"), QStringLiteral("bea"), QStringLiteral("otra"),
             QStringLiteral("https://other.org")},
        };
        // The vault is open: its key unseals the pairs.
        emparejamientos.abrir(claveDeLaBoveda);
    }
    // Clears earlier messages first, so what comes back is the last reply to this message alone. A
    // session that stays silent gives an empty object, which fails the caller's comparison instead
    // of calling back() on an empty vector.
    QJsonObject enviar(const QJsonObject& mensaje)
    {
        recibidos.clear();
        sesion.recibir(mensaje);
        return recibidos.empty() ? QJsonObject() : recibidos.back();
    }
    // Pairs the extension and opens a session.
    void emparejarYAbrir()
    {
        // Sent straight to recibir and not through enviar, because pairing yields two messages and
        // both are needed: the first goes to the extension, the second carries the decision. The
        // exact count of two also means that recibidos must be empty here, so call this before any
        // other exchange.
        sesion.recibir(extension.emparejar());
        ASSERT_EQ(recibidos.size(), 2u);
        extension.alEmparejar(recibidos[0]);
        ASSERT_EQ(recibidos[1].value(u"estado").toString(), QStringLiteral("aprobado"));
        const QJsonObject abierta = enviar(extension.sesion());
        ASSERT_EQ(abierta.value(u"tipo").toString(), QStringLiteral("sesion"));
        extension.alAbrir(abierta);
    }
    // Seals the question and opens the reply. A reply that does not open is returned as it came,
    // so an error sent in the clear can be read by the caller in the same way as one inside a
    // sealed answer.
    QJsonObject preguntar(const QJsonObject& pregunta)
    {
        const QJsonObject respuesta = enviar(extension.sellada(pregunta));
        const auto abierta = extension.abierta(respuesta);
        return abierta ? *abierta : respuesta;
    }

    // The order of these members matters, as they are built from top to bottom. The pairs file
    // needs the directory's path, and the session takes the vault, the pairs and a callback that
    // writes to recibidos. Destruction runs the other way, so the session goes before anything it
    // was given and the directory goes last.
    QTemporaryDir directorio;
    BovedaEnMemoria boveda;
    // Kept for the whole test because the pairs are closed and opened again, or read through a
    // second object, and only the same key unseals them.
    const QByteArray claveDeLaBoveda = bytesAleatorios(32);
    Emparejamientos emparejamientos{directorio.filePath(QStringLiteral("navegadores.sellado"))};
    std::vector<QJsonObject> recibidos;
    SesionDelNavegador sesion{boveda, emparejamientos, [this](const QJsonObject& m) { recibidos.push_back(m); }};
    ExtensionDePrueba extension;
};

TEST_F(Sesion, PairedBrowserGetsThePageEntriesAndFillsOnlyThose)
{
    emparejarYAbrir();
    EXPECT_EQ(boveda.codigoMostrado.size(), 7); // "123 456"

    // The page is /entrar while e1 was stored with /login, so the path does not have to match. The
    // number 7 must come back in the reply, which ties an answer to its question.
    const QJsonObject lista = preguntar({{"op", "entradas"}, {"url", "https://example.com/entrar"}, {"pregunta", 7}});
    EXPECT_EQ(lista.value(u"pregunta").toInt(), 7);
    const QJsonArray entradas = lista.value(u"entradas").toArray();
    ASSERT_EQ(entradas.size(), 1);
    EXPECT_EQ(entradas[0].toObject().value(u"usuario").toString(), QStringLiteral("ana"));
    // The list names the user but carries no password; that comes only in the reply to a fill.
    EXPECT_FALSE(entradas[0].toObject().contains(u"clave"));

    const QJsonObject relleno = preguntar({{"op", "rellenar"}, {"id", "e1"}, {"url", "https://example.com/"}});
    EXPECT_EQ(relleno.value(u"clave").toString(), QStringLiteral("secreta"));
    // Another site's entry is not filled into this page, nor this one into http.
    EXPECT_TRUE(preguntar({{"op", "rellenar"}, {"id", "e2"}, {"url", "https://example.com/"}}).contains(u"error"));
    EXPECT_TRUE(preguntar({{"op", "rellenar"}, {"id", "e1"}, {"url", "http://example.com/"}}).contains(u"error"));
    // Unless the user found it with a search.
    preguntar({{"op", "buscar"}, {"consulta", "otro"}});
    // This is the same question that was refused above. The search for "otro" in between matches
    // the title "Otro sitio", and that alone turns the refusal into the password, so the order of
    // these steps is the test.
    EXPECT_EQ(preguntar({{"op", "rellenar"}, {"id", "e2"}, {"url", "https://example.com/"}}).value(u"clave").toString(),
              QStringLiteral("otra"));

    // The pair outlives the connection: it is in the file, sealed.
    Emparejamientos leidos(directorio.filePath(QStringLiteral("navegadores.sellado")));
    // A second object reading the same file shows what reached the disk, not what the fixture's
    // own object holds in memory.
    ASSERT_EQ(leidos.abrir(claveDeLaBoveda), Emparejamientos::Apertura::abiertos);
    EXPECT_NE(leidos.buscar(extension.perfil), nullptr);
#ifndef Q_OS_WIN
    // An empty set of flags means that neither the group nor others may read the file. Windows is
    // left out because Qt does not check NTFS permissions there by default.
    EXPECT_EQ(QFile(directorio.filePath(QStringLiteral("navegadores.sellado"))).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
#endif
}

TEST_F(Sesion, UnpairedProfileGetsNothing)
{
    EXPECT_EQ(enviar(extension.sesion()).value(u"error").toString(), QStringLiteral("Navegador no emparejado"));
    // Nor do questions without a session, sealed or not.
    EXPECT_EQ(enviar({{"op", "entradas"}, {"url", "https://example.com/"}}).value(u"error").toString(),
              QStringLiteral("Sesión no iniciada"));
    // With a key of its own the extension can seal a message although no session exists. The
    // answer must still be that none was started, not that the message is invalid.
    extension.claveDeSesion = bytesAleatorios(32);
    EXPECT_EQ(
        enviar(extension.sellada({{"op", "entradas"}, {"url", "https://example.com/"}})).value(u"error").toString(),
        QStringLiteral("Sesión no iniciada"));
}

TEST_F(Sesion, RefusedPairingKeepsNoKey)
{
    // The vault answers no as soon as it is asked, so the decision is already the last message
    // received when recibir returns.
    boveda.respuestaAlEmparejar = false;
    sesion.recibir(extension.emparejar());
    EXPECT_EQ(recibidos.back().value(u"estado").toString(), QStringLiteral("rechazado"));
    // A refused profile gets the same error as one that never asked.
    EXPECT_EQ(enviar(extension.sesion()).value(u"error").toString(), QStringLiteral("Navegador no emparejado"));
}

TEST_F(Sesion, PairingAnsweredAfterTheConnectionEndedIsDropped)
{
    // With no value the vault leaves the pairing question open, and the test answers it later
    // through respuestaPendiente.
    boveda.respuestaAlEmparejar = std::nullopt;
    {
        std::vector<QJsonObject> otros;
        // The callback holds a reference to otros, which dies with this block just after the
        // session. An answer that still reached this session would write to a destroyed vector.
        SesionDelNavegador breve{boveda, emparejamientos, [&](const QJsonObject& m) { otros.push_back(m); }};
        breve.recibir(extension.emparejar());
        // One message so far: the decision, which would be the second, waits for the user.
        ASSERT_EQ(otros.size(), 1u);
    }
    // The user says yes, yet no pair may be stored, since the connection that asked is gone.
    boveda.respuestaPendiente(true);
    EXPECT_EQ(emparejamientos.buscar(extension.perfil), nullptr);
}

TEST_F(Sesion, ReplayedMessageEndsTheSession)
{
    emparejarYAbrir();
    // Kept in a variable so that the very same sealed message can be sent twice. The first sending
    // must be accepted, otherwise the second error would prove nothing about repetition.
    const QJsonObject pregunta = extension.sellada({{"op", "rellenar"}, {"id", "e1"}, {"url", "https://example.com/"}});
    ASSERT_TRUE(extension.abierta(enviar(pregunta)));
    EXPECT_EQ(enviar(pregunta).value(u"error").toString(), QStringLiteral("Mensaje repetido"));
    EXPECT_FALSE(sesion.abierta());
    // The next message, with a fresh counter, no longer opens anything.
    EXPECT_EQ(enviar(extension.sellada({{"op", "estado"}})).value(u"error").toString(),
              QStringLiteral("Sesión no iniciada"));
}

TEST_F(Sesion, MessageUnderAnotherKeyEndsTheSession)
{
    emparejarYAbrir();
    const QByteArray buena = extension.claveDeSesion;
    // Same nonce and label but another secret, so the message is well formed and only its key is
    // wrong.
    extension.claveDeSesion = derivar(bytesAleatorios(32), extension.nonce, "arcavo sesion");
    EXPECT_EQ(enviar(extension.sellada({{"op", "estado"}})).value(u"error").toString(),
              QStringLiteral("Sesión no válida"));
    // With the right key back, the error changes from an invalid session to one not started: the
    // single bad message had already closed it.
    extension.claveDeSesion = buena;
    EXPECT_EQ(enviar(extension.sellada({{"op", "estado"}})).value(u"error").toString(),
              QStringLiteral("Sesión no iniciada"));
}

TEST_F(Sesion, ChangedCiphertextIsRefused)
{
    emparejarYAbrir();
    QJsonObject pregunta = extension.sellada({{"op", "estado"}});
    QByteArray datos = QByteArray::fromBase64(pregunta.value(u"datos").toString().toLatin1());
    // The change is made on the decoded bytes, so the text stays valid base64 and exactly one bit
    // of the data differs.
    datos[0] = char(datos[0] ^ 1);
    pregunta.insert(QStringLiteral("datos"), QString::fromLatin1(datos.toBase64()));
    EXPECT_EQ(enviar(pregunta).value(u"error").toString(), QStringLiteral("Sesión no válida"));
}

TEST_F(Sesion, LockedVaultAnswersVaultLockedAndUnlockShowsTheWindow)
{
    emparejarYAbrir();
    // Only the vault is locked here. The session stays open and keeps answering: entries and fills
    // get the error, while the state question is still answered.
    boveda.estaBloqueada = true;
    EXPECT_EQ(preguntar({{"op", "entradas"}, {"url", "https://example.com/"}}).value(u"error").toString(),
              QStringLiteral("Bóveda bloqueada"));
    EXPECT_EQ(preguntar({{"op", "rellenar"}, {"id", "e1"}, {"url", "https://example.com/"}}).value(u"error").toString(),
              QStringLiteral("Bóveda bloqueada"));
    EXPECT_TRUE(preguntar({{"op", "estado"}}).value(u"bloqueada").toBool());
    preguntar({{"op", "desbloquear"}});
    EXPECT_EQ(boveda.ventanasMostradas, 1);
}

TEST_F(Sesion, WhileThePairsAreSealedNothingOpensButTheWindowComesForward)
{
    emparejarYAbrir();
    // The session and the pairs are both closed, so a new session would need a pair that cannot be
    // read. The reply is therefore that the vault is locked, not that the browser is unpaired.
    sesion.cerrar();
    emparejamientos.cerrar(); // the vault was locked
    EXPECT_EQ(enviar(extension.sesion()).value(u"error").toString(), QStringLiteral("Bóveda bloqueada"));
    EXPECT_EQ(enviar(extension.emparejar()).value(u"error").toString(), QStringLiteral("Bóveda bloqueada"));
    EXPECT_FALSE(sesion.abierta());
    // Sent in the clear, with tipo in place of op, because there is no session to seal it with.
    EXPECT_TRUE(enviar({{"tipo", "desbloquear"}}).value(u"hecho").toBool());
    EXPECT_EQ(boveda.ventanasMostradas, 1);
    // Unlocked again, the same pair opens a session.
    emparejamientos.abrir(claveDeLaBoveda);
    // The extension did not pair again; the pair came back from the file.
    EXPECT_EQ(enviar(extension.sesion()).value(u"tipo").toString(), QStringLiteral("sesion"));
}

TEST_F(Sesion, SubmittedLoginIsOfferedAsNewOrUpdateAndSaved)
{
    emparejarYAbrir();
    // Asks what the browser should offer after a login was submitted. With ana/secreta stored, the
    // same pair gives nothing to do, ana with another password gives an update, and the unknown
    // user carla gives a new entry.
    const auto oferta = [&](const char* usuario, const char* clave) {
        return preguntar(
                   {{"op", "comprobar"}, {"url", "https://example.com/x"}, {"usuario", usuario}, {"clave", clave}})
            .value(u"oferta")
            .toString();
    };
    EXPECT_EQ(oferta("ana", "secreta"), QStringLiteral("ninguna"));
    EXPECT_EQ(oferta("ana", "nueva"), QStringLiteral("actualizar"));
    EXPECT_EQ(oferta("carla", "nueva"), QStringLiteral("guardar"));
    const QJsonObject guardado = preguntar({{"op", "guardar"},
                                            {"url", "https://example.com/x"},
                                            {"titulo", "example.com"},
                                            {"usuario", "carla"},
                                            {"clave", "c1"}});
    EXPECT_TRUE(guardado.value(u"guardado").toBool());
    ASSERT_EQ(boveda.guardados.size(), 1u);
    EXPECT_EQ(boveda.guardados[0].pagina.texto(), QStringLiteral("https://example.com"));
    EXPECT_EQ(boveda.guardados[0].nombreDeUsuario, QStringLiteral("carla"));
}

TEST(CodigoDeEmparejamiento, DependsOnBothKeys)
{
    // The first check shows that the code is fixed for a given pair of keys; the second changes
    // one key and keeps the other.
    ClaveEcdh a, b, c;
    EXPECT_EQ(codigoDeEmparejamiento(a.publica(), b.publica()), codigoDeEmparejamiento(a.publica(), b.publica()));
    EXPECT_NE(codigoDeEmparejamiento(a.publica(), b.publica()), codigoDeEmparejamiento(a.publica(), c.publica()));
}

} // namespace
} // namespace arcavo::navegador
