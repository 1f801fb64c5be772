// The built program as a user runs it: a real X server (Xvfb, started here),
// keys and pointer from xdotool, the files on disk and the exit code.
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

const QString programa = QStringLiteral(ARCAVO_PROGRAMA);

bool esperar(const std::function<bool()>& condicion, int milisegundos = 15000)
{
    QElapsedTimer reloj;
    reloj.start();
    while (!condicion()) {
        if (reloj.elapsed() > milisegundos)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// An X server of our own on a display number nobody uses. Xvfb picks the
// number itself and writes it on the descriptor it is given once it accepts
// connections: choosing one here raced with another test process starting
// its own server at the same moment.
class ServidorX {
public:
    ServidorX()
    {
        _proceso.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!_proceso.waitForStarted(5000))
            return;
        QByteArray numero;
        esperar(
            [&] {
                _proceso.waitForReadyRead(50);
                numero += _proceso.readAllStandardOutput();
                return numero.contains('\n') || _proceso.state() == QProcess::NotRunning;
            },
            10000);
        if (numero.contains('\n') && _proceso.state() == QProcess::Running)
            pantalla = QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
    }
    ~ServidorX()
    {
        _proceso.terminate();
        if (!_proceso.waitForFinished(5000)) {
            _proceso.kill();
            _proceso.waitForFinished(2000);
        }
    }

    QString pantalla;

private:
    QProcess _proceso;
};

class ArcavoTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(x.pantalla.isEmpty()) << "Xvfb did not start"; }

    QProcessEnvironment entorno() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), x.pantalla);
        // The checks read the development log, which is off unless asked for.
        e.insert(QStringLiteral("ARCAVO_REGISTRO"), QStringLiteral("1"));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        e.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        e.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A test's own programs (a fake xdg-open) come first.
        e.insert(QStringLiteral("PATH"),
                 carpeta.filePath(QStringLiteral("bin")) + QLatin1Char(':') + e.value(QStringLiteral("PATH")));
        return e;
    }

    // Runs xdotool against our display and gives its output.
    QByteArray xdotool(const QStringList& argumentos)
    {
        QProcess p;
        p.setProcessEnvironment(entorno());
        p.start(QStringLiteral("xdotool"), argumentos);
        EXPECT_TRUE(p.waitForFinished(20000)) << argumentos.join(' ').toStdString();
        return p.readAllStandardOutput().trimmed();
    }

    void iniciar()
    {
        arcavo.setProcessEnvironment(entorno());
        arcavo.setWorkingDirectory(carpeta.path());
        arcavo.start(programa, {});
        ASSERT_TRUE(arcavo.waitForStarted(5000));
        ventana = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Arcavo$"}).split('\n').value(0);
        ASSERT_FALSE(ventana.isEmpty()) << "no window titled Arcavo";
        const QByteArray geometria = xdotool({"getwindowgeometry", ventana});
        EXPECT_TRUE(geometria.contains("Geometry: 500x720")) << geometria.toStdString();
        // No window manager: the keyboard goes where the pointer is.
        xdotool({"mousemove", "--window", ventana, "250", "200"});
        QThread::msleep(300);
    }

    void teclear(const QString& texto) { xdotool({"type", "--delay", "40", texto}); }
    void tecla(const QString& nombre) { xdotool({"key", nombre}); }

    // Asks the window to close as a window manager would.
    void cerrar()
    {
        xcb_connection_t* conexion = xcb_connect(x.pantalla.toLocal8Bit().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(conexion), 0);
        auto atomo = [&](const char* nombre) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
                conexion, xcb_intern_atom(conexion, 0, uint16_t(std::strlen(nombre)), nombre), nullptr);
            const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(r);
            return a;
        };
        xcb_client_message_event_t evento{};
        evento.response_type = XCB_CLIENT_MESSAGE;
        evento.format = 32;
        evento.window = xcb_window_t(ventana.toULong());
        evento.type = atomo("WM_PROTOCOLS");
        evento.data.data32[0] = atomo("WM_DELETE_WINDOW");
        evento.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conexion, 0, evento.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&evento));
        // A round trip before hanging up: a request still unread when the
        // connection closes may be dropped by the server.
        std::free(xcb_get_input_focus_reply(conexion, xcb_get_input_focus(conexion), nullptr));
        xcb_disconnect(conexion);
    }

    void esperarSalidaCorrecta()
    {
        ASSERT_TRUE(arcavo.waitForFinished(15000)) << arcavo.readAllStandardError().toStdString();
        EXPECT_EQ(arcavo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(arcavo.exitCode(), 0) << arcavo.readAllStandardError().toStdString();
    }

    // The X clipboard's text, read by this process as another program would.
    QString portapapeles()
    {
        static QGuiApplication* aplicacion = [this] {
            static int argc = 3;
            static QByteArray pantalla = x.pantalla.toLocal8Bit();
            static char* argv[] = {const_cast<char*>("prueba"), const_cast<char*>("-display"), pantalla.data(),
                                   nullptr};
            qputenv("QT_QPA_PLATFORM", "xcb");
            return new QGuiApplication(argc, argv);
        }();
        (void)aplicacion;
        QCoreApplication::processEvents();
        return QGuiApplication::clipboard()->text();
    }

    qint64 tamanoDe(const QString& nombre) const { return QFileInfo(carpeta.filePath("datos/" + nombre)).size(); }
    bool reforzada() const
    {
        QFile archivo(carpeta.filePath("datos/principal.arcbd"));
        return archivo.open(QIODevice::ReadOnly)
            && archivo.read(8) == QByteArray("\x89\x41\x52\x43\x42\x44\x0D\x0A", 8);
    }

    static ServidorX x;
    QTemporaryDir carpeta;
    QProcess arcavo;
    QString ventana;
};

ServidorX ArcavoTest::x;

TEST_F(ArcavoTest, FirstStartCreatesTheVaultAndTheNextOneUnlocksIt)
{
    iniciar();
    teclear(QStringLiteral("clave de prueba"));
    tecla(QStringLiteral("Tab"));
    teclear(QStringLiteral("clave de prueba"));
    tecla(QStringLiteral("Return"));
    // A reinforced vault, its key derived under this machine's parameters.
    EXPECT_TRUE(esperar([&] { return reforzada() && QFileInfo::exists(carpeta.filePath("datos/arcavo.arccf")); }))
        << tamanoDe("principal.arcbd");
    const qint64 vacia = tamanoDe("principal.arcbd");
    QThread::msleep(500);
    cerrar();
    esperarSalidaCorrecta();

    iniciar();
    teclear(QStringLiteral("otra clave"));
    tecla(QStringLiteral("Return"));
    QThread::msleep(2500);
    EXPECT_EQ(arcavo.state(), QProcess::Running) << "a wrong password leaves the window open";
    tecla(QStringLiteral("ctrl+a"));
    teclear(QStringLiteral("clave de prueba"));
    tecla(QStringLiteral("Return"));
    // Half a second of key derivation on an idle machine; more on a busy one.
    QThread::msleep(3000);

    // The open vault takes a new entry: the add button, a title, then Tab
    // to "Guardar" past the six other fields, the password's two buttons
    // and "Cancelar".
    xdotool({"mousemove", "--window", ventana, "456", "676", "click", "1"});
    QThread::msleep(800);
    xdotool({"mousemove", "--window", ventana, "250", "650"});
    teclear(QStringLiteral("Primera"));
    for (int i = 0; i < 10; ++i)
        tecla(QStringLiteral("Tab"));
    tecla(QStringLiteral("Return"));
    EXPECT_TRUE(esperar([&] { return tamanoDe("principal.arcbd") > vacia; })) << "the entry was not saved";
    cerrar();
    esperarSalidaCorrecta();
    EXPECT_TRUE(arcavo.readAllStandardError().contains("Guardando entrada... "));
}

// arcavo-cli with the lines as its standard input, in the test's folder.
QByteArray cli(const QString& carpeta, const QStringList& argumentos, const QByteArray& entrada)
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral(ARCAVO_CLI), argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << argumentos.join(' ').toStdString() << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

TEST_F(ArcavoTest, SearchCopyThroughTheKeyboardMenuAndDelete)
{
    const QByteArray maestra = "clave de prueba\n";
    // The original format opens at once: the keys typed after the password
    // reach the home view however busy the machine is.
    cli(carpeta.path(), {"crear", "--original"}, maestra + maestra);
    cli(carpeta.path(), {"agregar", "--titulo", "Correo", "--usuario", "jose"}, maestra);
    cli(carpeta.path(), {"agregar", "--titulo", "Banco Ñandú", "--clave"}, maestra + "secreto del banco\n");

    iniciar();
    teclear(QStringLiteral("clave de prueba"));
    tecla(QStringLiteral("Return"));
    QThread::msleep(800);
    // The search bar has the focus: the query filters the list to the bank,
    // Down goes to its row, Shift+F10 opens its menu on "Ver entrada", and
    // Down moves on to "Copiar contraseña".
    teclear(QStringLiteral("nandu"));
    tecla(QStringLiteral("Down"));
    tecla(QStringLiteral("shift+F10"));
    QThread::msleep(400);
    tecla(QStringLiteral("Down"));
    tecla(QStringLiteral("Return"));
    EXPECT_TRUE(esperar([&] { return portapapeles() == QStringLiteral("secreto del banco"); }, 5000))
        << portapapeles().toStdString();

    // The same menu's last option deletes the entry, saved at once.
    tecla(QStringLiteral("shift+F10"));
    QThread::msleep(400);
    tecla(QStringLiteral("End"));
    tecla(QStringLiteral("Return"));
    EXPECT_TRUE(esperar([&] { return !cli(carpeta.path(), {"listar"}, maestra).contains("Banco"); }, 5000));
    EXPECT_TRUE(cli(carpeta.path(), {"listar"}, maestra).contains("\tCorreo\n"));
    cerrar();
    esperarSalidaCorrecta();
    // Quitting cleared the clipboard of the copy.
    EXPECT_EQ(portapapeles(), QString());
}

TEST_F(ArcavoTest, TheListsKeysCopyTheFieldsAndOpenTheSiteInTheBrowser)
{
    const QByteArray maestra = "clave de prueba\n";
    // The original format: its unlock takes no time, so the keys come at once.
    cli(carpeta.path(), {"crear", "--original"}, maestra + maestra);
    cli(carpeta.path(),
        {"agregar", "--titulo", "Correo", "--usuario", "jose", "--url", "correo.example/entrar", "--clave"},
        maestra + "secreto del correo\n");
    // The browser the desktop starts: a script that notes the address.
    QDir().mkpath(carpeta.filePath(QStringLiteral("bin")));
    const QString anotadas = carpeta.filePath(QStringLiteral("abiertas.txt"));
    QFile lanzador(carpeta.filePath(QStringLiteral("bin/xdg-open")));
    ASSERT_TRUE(lanzador.open(QIODevice::WriteOnly));
    lanzador.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(anotadas).toUtf8());
    lanzador.close();
    lanzador.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    iniciar();
    teclear(QStringLiteral("clave de prueba"));
    tecla(QStringLiteral("Return"));
    QThread::msleep(800);
    tecla(QStringLiteral("Down"));
    const struct {
        const char* tecla;
        const char* texto;
    } copias[] = {{"ctrl+c", "secreto del correo"}, {"ctrl+b", "jose"}, {"ctrl+shift+u", "correo.example/entrar"}};
    for (const auto& copia : copias) {
        SCOPED_TRACE(copia.tecla);
        tecla(QString::fromUtf8(copia.tecla));
        EXPECT_TRUE(esperar([&] { return portapapeles() == QString::fromUtf8(copia.texto); }, 5000))
            << portapapeles().toStdString();
    }
    tecla(QStringLiteral("ctrl+u"));
    EXPECT_TRUE(esperar([&] { return QFile::exists(anotadas); }, 5000));
    QFile abiertas(anotadas);
    ASSERT_TRUE(abiertas.open(QIODevice::ReadOnly));
    EXPECT_EQ(abiertas.readAll(), QByteArray("https://correo.example/entrar\n"));
    // Ctrl+Q closes the window as the window manager's close does.
    tecla(QStringLiteral("ctrl+q"));
    esperarSalidaCorrecta();
}

TEST(ArcavoSinVentana, VersionIsTheProjectsAndNeedsNoLibraryOrDisplay)
{
    QTemporaryDir carpeta;
    const QString copia = carpeta.filePath(QStringLiteral("arcavo"));
    ASSERT_TRUE(QFile::copy(programa, copia));
    for (const QString& ejecutable : {programa, copia, QStringLiteral(ARCAVO_CLI)}) {
        SCOPED_TRACE(ejecutable.toStdString());
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(e);
        p.start(ejecutable, {QStringLiteral("--version")});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardOutput(), QFileInfo(ejecutable).fileName().toUtf8() + " " ARCAVO_VERSION "\n");
    }
}

TEST(ArcavoSinVentana, MissingApplicationLibraryFailsWithExitCodeOne)
{
    QTemporaryDir carpeta;
    const QString copia = carpeta.filePath(QStringLiteral("arcavo"));
    ASSERT_TRUE(QFile::copy(programa, copia));
    QProcess p;
    p.start(copia, {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("cannot load the application library"));
}

TEST(ArcavoSinVentana, NoDisplayFailsWithExitCodeOne)
{
    QTemporaryDir carpeta;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(carpeta.path());
    p.start(programa, {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("no se pudo crear la ventana"));
}

TEST(ArcavoRegistroTest, DevelopmentLogIsOffUnlessAskedFor)
{
    // Started as scripts/run starts it, with standard error a pipe: the log
    // appears only with ARCAVO_REGISTRO=1, and then on standard error.
    const auto ejecutar = [](bool registro, qint64 esperaMinima) {
        QTemporaryDir dir;
        QProcess proceso;
        proceso.setWorkingDirectory(dir.path());
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.remove(QStringLiteral("QT_LOGGING_RULES"));
        entorno.remove(QStringLiteral("ARCAVO_REGISTRO"));
        if (registro)
            entorno.insert(QStringLiteral("ARCAVO_REGISTRO"), QStringLiteral("1"));
        proceso.setProcessEnvironment(entorno);
        QElapsedTimer reloj;
        reloj.start();
        proceso.start(programa, {});
        EXPECT_TRUE(proceso.waitForStarted(10000));
        QByteArray error;
        esperar([&] {
            proceso.waitForReadyRead(50);
            error += proceso.readAllStandardError();
            return error.contains("Primer fotograma") || (!registro && reloj.elapsed() > esperaMinima)
                || proceso.state() == QProcess::NotRunning;
        });
        const qint64 duracion = reloj.elapsed();
        proceso.terminate();
        if (!proceso.waitForFinished(5000))
            proceso.kill(), proceso.waitForFinished(2000);
        error += proceso.readAllStandardError();
        return std::make_pair(error, duracion);
    };
    const auto [conRegistro, hastaElPrimerFotograma] = ejecutar(true, 0);
    EXPECT_TRUE(conRegistro.contains("Primer fotograma de la ventana")) << conRegistro.toStdString();
    // Twice as long as the first frame took with the log on.
    const auto [sinRegistro, duracion] = ejecutar(false, 2 * hastaElPrimerFotograma);
    EXPECT_FALSE(sinRegistro.contains("Primer fotograma")) << sinRegistro.toStdString();
}

} // namespace
