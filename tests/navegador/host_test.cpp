// The native-messaging host as the browser runs it, a process of its own:
// hostile frames on its standard input, and the relay to Arcavo's local
// socket, served here by the real server over a vault in memory.
#include "extension_de_prueba.h"
#include "navegador/marco.h"
#include "navegador/servidor_del_navegador.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arcavo::navegador {
namespace {

using pruebas::BovedaEnMemoria;
using pruebas::ExtensionDePrueba;

// Runs the host as a child process and talks to it through its standard input and output in frames
// with a length in front. The fixture points XDG_RUNTIME_DIR at a temporary folder, so that the
// socket the host looks for is the test's own. Where Arcavo is needed, the real server runs inside
// the test process, which is why waiting has to keep Qt's event loop turning. Tests send good or
// broken frames, read the answers and, where the host should end, check its exit code.
bool esperar(const std::function<bool()>& condicion, int milisegundos = 10000)
{
    QElapsedTimer reloj;
    reloj.start();
    // The condition is tested before the clock, so one that already holds returns at once, and it
    // gets a last try after each round of events.
    while (!condicion()) {
        if (reloj.elapsed() > milisegundos)
            return false;
        // Without this neither the server in this process nor the signals of the child process
        // would advance, and the wait would run to its limit.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The length is given apart from the body so that it can be false: marcoCrudo(100, ...) may carry
// only 12 bytes.
QByteArray marcoCrudo(quint32 longitud, const QByteArray& cuerpo)
{
    QByteArray marco(4, Qt::Uninitialized);
    // Copied in the machine's own byte order, which is what browsers use for native messages.
    std::memcpy(marco.data(), &longitud, 4);
    return marco + cuerpo;
}

class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Has to come before start(): a running process does not see later changes to its
        // environment.
        host.setProcessEnvironment(entorno);
        host.setProgram(QStringLiteral(ARCAVO_NAVEGADOR));
        host.start();
        // A fatal failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(host.waitForStarted());
    }
    void TearDown() override
    {
        host.kill();
        // Waits for the end, so that the QProcess is not destroyed with its child still running.
        host.waitForFinished();
    }
    QString conector() const { return runtime.path() + QStringLiteral("/arcavo-navegador"); }

    // The next message the host writes to the browser.
    QJsonObject respuesta()
    {
        QByteArray mensaje;
        // lector outlives the call and keeps what it has read past one frame. Two messages that
        // arrive together, such as "pendiente" and "aprobado", are thus handed out one per call.
        esperar([&] {
            lector.anadir(host.readAllStandardOutput());
            return lector.siguiente(mensaje) == LectorDeMarcos::Estado::completo;
        });
        return leerMensaje(mensaje).objeto;
    }
    QJsonObject preguntar(const QJsonObject& mensaje)
    {
        host.write(enmarcar(mensaje));
        return respuesta();
    }
    bool termina(int codigo)
    {
        // The state is polled through esperar because QProcess learns of the exit from the event
        // loop.
        return esperar([&] { return host.state() == QProcess::NotRunning; }) && host.exitCode() == codigo;
    }

    QTemporaryDir runtime;
    QProcess host;
    LectorDeMarcos lector;
};

TEST_F(Host, MalformedMessagesAreAnsweredAndTheHostGoesOn)
{
    struct Caso {
        const char* nombre;
        QByteArray marco;
        const char* error;
    };
    // All cases go to the same process, so each answer also shows that the previous message left
    // the framing intact. In the largest one, {"a":" takes 6 bytes and "} takes 2, so
    // maximoDeMarco - 8 letters fill the frame to the exact limit.
    const Caso casos[] = {
        {"bad JSON", enmarcar(QByteArray("{\"tipo\":")), "JSON no válido"},
        {"JSON that is not an object", enmarcar(QByteArray("[1,2]")), "Se esperaba un objeto JSON"},
        {"empty message", enmarcar(QByteArray()), "JSON no válido"},
        {"invalid UTF-8 in JSON", enmarcar(QByteArray("{\"a\":\"\xff\xfe\"")), "JSON no válido"},
        {"Arcavo not running", enmarcar(QJsonObject{{"tipo", "sesion"}}), "Arcavo no está abierto"},
        {"largest message, Arcavo not running", enmarcar("{\"a\":\"" + QByteArray(maximoDeMarco - 8, 'x') + "\"}"),
         "Arcavo no está abierto"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        host.write(caso.marco);
        EXPECT_EQ(respuesta().value(u"error").toString(), QString::fromUtf8(caso.error));
    }
    // Input that ends between two frames is a normal end, with code 0; in the middle of a frame it
    // gives 1.
    host.closeWriteChannel();
    EXPECT_TRUE(termina(0));
}

TEST_F(Host, OversizedFrameIsRefusedAndEndsTheHost)
{
    // Only two bytes follow the announced length, so the refusal has to come from the length
    // alone, without waiting for the body.
    host.write(marcoCrudo(quint32(maximoDeMarco) + 1, "{}"));
    EXPECT_EQ(respuesta().value(u"error").toString(), QStringLiteral("Mensaje demasiado grande"));
    EXPECT_TRUE(termina(1));
}

TEST_F(Host, LengthOfFourGibibytesIsRefused)
{
    // The largest 32-bit length, 4294967295. Read as a signed number it would be -1 and slip under
    // an upper limit.
    host.write(marcoCrudo(0xffffffffu, "{}"));
    EXPECT_EQ(respuesta().value(u"error").toString(), QStringLiteral("Mensaje demasiado grande"));
    EXPECT_TRUE(termina(1));
}

TEST_F(Host, TruncatedFrameIsAnsweredWhenInputEnds)
{
    host.write(marcoCrudo(100, "{\"tipo\":\"ses"));
    // The host has 12 of the 100 bytes announced; only the end of its input tells it that the
    // other 88 will not come.
    host.closeWriteChannel();
    EXPECT_EQ(respuesta().value(u"error").toString(), QStringLiteral("Mensaje incompleto"));
    EXPECT_TRUE(termina(1));
}

TEST_F(Host, RelaysPairingAndSessionToArcavoAndEndsWhenSessionsAreDropped)
{
    BovedaEnMemoria boveda;
    boveda.credenciales = {{QStringLiteral("e1"), QStringLiteral("Ejemplo"), QStringLiteral("ana"),
                            QStringLiteral("secreta"), QStringLiteral("https://example.com")}};
    QTemporaryDir datos;
    ServidorDelNavegador servidor(boveda, datos.filePath(QStringLiteral("navegadores.sellado")));
    // The pairs must be open before the browser asks to pair, since saving into closed pairs
    // throws.
    servidor.emparejamientos().abrir(bytesAleatorios(32));
    ASSERT_TRUE(servidor.escuchar(conector()));

    ExtensionDePrueba extension;
    const QJsonObject pendiente = preguntar(extension.emparejar());
    ASSERT_FALSE(pendiente.contains(u"error")) << QJsonDocument(pendiente).toJson().toStdString();
    ASSERT_EQ(pendiente.value(u"estado").toString(), QStringLiteral("pendiente"));
    EXPECT_EQ(pendiente.value(u"codigo").toString(), boveda.codigoMostrado);
    extension.alEmparejar(pendiente);
    // A second message to the same question: the vault in memory approves at once, so it is read
    // without sending anything.
    EXPECT_EQ(respuesta().value(u"estado").toString(), QStringLiteral("aprobado"));
    extension.alAbrir(preguntar(extension.sesion()));
    const auto relleno = extension.abierta(
        preguntar(extension.sellada({{"op", "rellenar"}, {"id", "e1"}, {"url", "https://example.com/"}})));
    ASSERT_TRUE(relleno);
    EXPECT_EQ(relleno->value(u"clave").toString(), QStringLiteral("secreta"));

    // Bad JSON on the way never reaches Arcavo and leaves the session open.
    host.write(enmarcar(QByteArray("no es JSON")));
    EXPECT_EQ(respuesta().value(u"error").toString(), QStringLiteral("JSON no válido"));
    // An answer that still opens shows that the session key and the counter were left as they
    // were.
    EXPECT_TRUE(extension.abierta(preguntar(extension.sellada({{"op", "estado"}}))));

    // The vault locked: every session is dropped, and the host ends.
    ASSERT_EQ(servidor.conexiones(), 1);
    servidor.cerrarSesiones();
    // Losing the connection to Arcavo counts as a regular end, hence code 0.
    EXPECT_TRUE(termina(0));
}

TEST_F(Host, AnotherUserCannotOpenTheSocket)
{
    // Only root can start a process that then becomes another user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    // The runtime folder is the owner's alone already; opened here to others
    // so that what refuses them is the socket's own rights.
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    BovedaEnMemoria boveda;
    QTemporaryDir datos;
    ServidorDelNavegador servidor(boveda, datos.filePath(QStringLiteral("navegadores.sellado")));
    // Under a umask that leaves a new socket open to everyone.
    const mode_t mascara = umask(0);
    const bool escucha = servidor.escuchar(conector());
    // The mask belongs to the whole process, so it is put back before the check below can leave
    // the test.
    umask(mascara);
    ASSERT_TRUE(escucha);

    // Tries the connection from a child process and returns its exit code: 0 connected, 1 refused
    // for lack of rights, 2 any other error, 3 the user could not be changed, and -1 when the
    // child did not exit normally.
    const auto conectarComo = [&](uid_t usuario) {
        const QByteArray ruta = QFile::encodeName(conector());
        const pid_t hijo = fork();
        if (hijo == 0) {
            // The group goes first: once the user is no longer root, setgid would be refused.
            if (usuario != 0 && (setgid(65534) != 0 || setuid(usuario) != 0))
                _exit(3);
            const int s = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un direccion{};
            direccion.sun_family = AF_UNIX;
            // The structure starts out zeroed and its last byte is never written, so the path
            // stays terminated.
            std::strncpy(direccion.sun_path, ruta.constData(), sizeof direccion.sun_path - 1);
            // EACCES is told apart so that a missing socket does not pass for a refusal. _exit
            // skips the parent's cleanup, which the child has inherited.
            _exit(::connect(s, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0 ? 0
                      : errno == EACCES                                                        ? 1
                                                                                               : 2);
        }
        int estado = 0;
        // This blocks the event loop, yet the owner's connection succeeds: the system completes it
        // on a listening socket before the server accepts it.
        waitpid(hijo, &estado, 0);
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    };
    EXPECT_EQ(conectarComo(65534), 1); // nobody: refused by the socket's rights
    EXPECT_EQ(conectarComo(0), 0);     // the owner gets in
}

} // namespace
} // namespace arcavo::navegador
