// The application's one exported function, called by the program that loads
// data/app.so: it creates the Qt application and the window, runs until the
// window is closed and returns the exit code.
#include "inicial.h"
#include "registro.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLayout>
#include <QLoggingCategory>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt ends the process when it cannot reach the display or load its platform
// plugin; the window then cannot be created, which the caller learns as
// exit code 1 with the reason on standard error.
void alFallarLaVentana(QtMsgType tipo, const QMessageLogContext&, const QString& mensaje)
{
    std::fprintf(stderr, "arcavo: %s\n", mensaje.toLocal8Bit().constData());
    if (tipo == QtFatalMsg) {
        std::fprintf(stderr, "arcavo: no se pudo crear la ventana\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// Start-up timing: silent unless "arcavo.inicio.info=true" is in the logging
// rules, and kept in release builds (only debug lines are compiled out), so the
// start benchmark can time the build that users run.
Q_LOGGING_CATEGORY(registroDeInicio, "arcavo.inicio", QtWarningMsg)

// Notes in the development log when the window has drawn its first frame:
// right after the first paint pass, which ends with the frame on screen.
class PrimerFotograma : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* observado, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && observado->isWidgetType()) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                qCDebug(registroArcavo) << "Primer fotograma de la ventana";
                qCInfo(registroDeInicio) << "Primer fotograma de la ventana";
                deleteLater();
            }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int arcavo_app_main(int argc, char** argv, void* parent_window)
{
    // The arguments are not used: Qt sees only the program's name.
    (void)argc;
    (void)argv;
    static int argumentos = 1;
    static char nombre[] = "arcavo";
    static char* vector[] = {nombre, nullptr};

    // The development log stays off unless ARCAVO_REGISTRO=1 asks for it, in
    // every build; when on, it goes to standard error, never to the system
    // journal where Qt would send it when standard error is no terminal.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    if (qEnvironmentVariable("ARCAVO_REGISTRO") != QLatin1String("1"))
        QLoggingCategory::setFilterRules(QStringLiteral("arcavo.debug=false"));

    const QtMessageHandler anterior = qInstallMessageHandler(alFallarLaVentana);
    QApplication aplicacion(argumentos, vector);
    qInstallMessageHandler(anterior);
    QApplication::setApplicationName(QStringLiteral("Arcavo"));

    arcavo::Inicial ventana;
    ventana.resize(500, 720);
    ventana.move(10, 10);
    if (parent_window) {
        // A native host window holds the application as its only child.
        QWindow* anfitrion = QWindow::fromWinId(WId(parent_window));
        if (!anfitrion) {
            std::fprintf(stderr, "arcavo: no se pudo usar la ventana anfitriona\n");
            return 1;
        }
        ventana.setWindowFlags(Qt::FramelessWindowHint);
        ventana.winId();
        ventana.windowHandle()->setParent(anfitrion);
        ventana.move(0, 0);
        ventana.resize(anfitrion->size());
    }
    // Laid out before it is shown, so its first frame is its content.
    ventana.ensurePolished();
    if (ventana.layout())
        ventana.layout()->activate();
    aplicacion.installEventFilter(new PrimerFotograma(&ventana));
    ventana.show();
    return aplicacion.exec();
}
