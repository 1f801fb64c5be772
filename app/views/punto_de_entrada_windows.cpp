// The application's one exported function on Windows, called by the engine
// layer of arcavo.exe with the view's window. The application lives in a
// native child of that window; Qt's Windows event dispatcher runs from the
// host's message loop, so this returns as soon as the window is up. Without
// a window it runs its own loop, as on Linux.
#include "views/crear_aplicacion.h"
#include "views/fuentes_incluidas.h"
#include "views/inicial.h"
#include "views/material/theme.h"
#include "views/portapapeles_secreto.h"

#include <QLayout>
#include <QWindow>

#include <windows.h>

#include <cstdio>

namespace {

// What the application set up inside the host's view window; released when
// that window is destroyed, before the engine unloads this library.
struct EnLaVentana {
    HWND vista = nullptr;
    WNDPROC procedimientoAnterior = nullptr;
    QApplication* aplicacion = nullptr;
    QWindow* anfitrion = nullptr;
    arcavo::Inicial* raiz = nullptr;
};
EnLaVentana enLaVentana;

void ajustarAlTamanoDeLaVista()
{
    if (!enLaVentana.raiz)
        return;
    RECT cliente;
    GetClientRect(enLaVentana.vista, &cliente);
    // The child is moved by its native handle: Qt takes the new geometry
    // from the window's own messages, in its device-independent pixels.
    MoveWindow(reinterpret_cast<HWND>(enLaVentana.raiz->winId()), 0, 0, cliente.right, cliente.bottom, TRUE);
}

// The window procedure stays subclassed: the engine has put its own in front
// of it, and the last messages of the window still pass through here.
void liberar()
{
    // No exec() ends here, so nothing emits aboutToQuit: a secret still on
    // the clipboard is taken off it now, while the application owns it (Qt
    // would otherwise leave it there for good when it closes).
    if (enLaVentana.aplicacion)
        arcavo::PortapapelesSecreto::instancia().limpiar();
    delete enLaVentana.raiz;
    delete enLaVentana.anfitrion;
    delete enLaVentana.aplicacion;
    enLaVentana.raiz = nullptr;
    enLaVentana.anfitrion = nullptr;
    enLaVentana.aplicacion = nullptr;
}

LRESULT CALLBACK procedimientoDeLaVista(HWND vista, UINT mensaje, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC anterior = enLaVentana.procedimientoAnterior;
    switch (mensaje) {
    case WM_SIZE: ajustarAlTamanoDeLaVista(); break;
    case WM_PRINTCLIENT: {
        // The engine's frames of the view: the application's own window
        // covers them, and until it has painted they show its background
        // rather than the system's window colour.
        const QColor fondo = arcavo::material::colors().surface;
        RECT cliente;
        GetClientRect(vista, &cliente);
        HBRUSH pincel = CreateSolidBrush(RGB(fondo.red(), fondo.green(), fondo.blue()));
        FillRect(reinterpret_cast<HDC>(wparam), &cliente, pincel);
        DeleteObject(pincel);
        return 0;
    }
    case WM_SETFOCUS:
        // The host gives its view the keyboard when its window is activated;
        // the keys belong to the application's window inside it.
        if (enLaVentana.raiz)
            SetFocus(reinterpret_cast<HWND>(enLaVentana.raiz->winId()));
        break;
    case WM_DESTROY: liberar(); break;
    default: break;
    }
    return CallWindowProcW(anterior, vista, mensaje, wparam, lparam);
}

} // namespace

extern "C" __declspec(dllexport) int arcavo_app_main(int argc, char** argv, void* parent_window)
{
    // The arguments are not used: Qt sees only the program's name.
    (void)argc;
    (void)argv;

    // Text drawn by FreeType, as on Linux: the same glyph shapes and spacing
    // from the compiled-in Roboto, rather than the system's hinting of it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");

    QApplication* aplicacion = arcavo::crearAplicacion().release();
    arcavo::cargarFuentesIncluidas();

    if (!parent_window) {
        int codigo;
        {
            arcavo::Inicial ventana;
            ventana.resize(500, 720);
            ventana.show();
            codigo = aplicacion->exec();
        }
        delete aplicacion;
        return codigo;
    }

    const auto vista = static_cast<HWND>(parent_window);
    QWindow* anfitrion = QWindow::fromWinId(WId(vista));
    if (!anfitrion) {
        std::fprintf(stderr, "arcavo: no se pudo usar la ventana anfitriona\n");
        delete aplicacion;
        return 1;
    }
    auto* raiz = new arcavo::Inicial;
    raiz->setWindowFlags(Qt::FramelessWindowHint);
    raiz->winId();
    raiz->windowHandle()->setParent(anfitrion);

    enLaVentana = {vista, nullptr, aplicacion, anfitrion, raiz};
    enLaVentana.procedimientoAnterior = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(vista, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedimientoDeLaVista)));
    ajustarAlTamanoDeLaVista();
    // Laid out before it is shown, so its first frame is its content.
    raiz->ensurePolished();
    if (raiz->layout())
        raiz->layout()->activate();
    raiz->show();
    // Showing gives the native window the widget's own size; the view's
    // size wins.
    ajustarAlTamanoDeLaVista();
    return 0;
}
