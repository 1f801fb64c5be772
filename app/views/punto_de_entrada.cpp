// The application's one exported function, called by the program that loads
// data/app.so: it creates the Qt application and the window, runs until the
// window is closed and returns the exit code.
#include "storage/registro.h"
#include "views/crear_aplicacion.h"
#include "views/inicial.h"
#ifdef ARCAVO_CON_NAVEGADOR
#include "views/puente_del_navegador.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLayout>
#include <QLoggingCategory>
#include <QWindow>

#include <cstdio>

namespace {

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
            QMetaObject::invokeMethod(
                this,
                [this] {
                    qCDebug(registroArcavo) << "Primer fotograma de la ventana";
                    qCInfo(registroDeInicio) << "Primer fotograma de la ventana";
                    deleteLater();
                },
                Qt::QueuedConnection);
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
    const std::unique_ptr<QApplication> aplicacion = arcavo::crearAplicacion();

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
    aplicacion->installEventFilter(new PrimerFotograma(&ventana));
#ifdef ARCAVO_CON_NAVEGADOR
    // The browser's extension reaches the open vault through this window.
    arcavo::PuenteDelNavegador puente(ventana.estadoGeneral(), ventana);
#endif
    ventana.show();
    return aplicacion->exec();
}
