/*
 * Creates the engine's child window and renders its frames off screen. TakeOverPainting puts
 * FrameProcedure in front of the application's procedure, with the controller kept as a window
 * property. Paint messages and the frame messages posted by ScheduleFrame both end in RenderFrame,
 * which has the application draw into a bitmap, copies that to the screen where there is a target
 * and then reports the frame to the engine. Messages that FrameProcedure does not handle itself go
 * on to the application.
 */
#include "windows/engine/view_window.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr wchar_t kViewClassName[] = L"ArcavoEngineView";
constexpr wchar_t kControllerProperty[] = L"ArcavoEngineViewController";

// The address of __ImageBase is the handle of the module containing this code;
// GetModuleHandleW(nullptr) would give the executable's instead.
HINSTANCE EngineModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

UINT FrameMessageId()
{
    static const UINT id = RegisterWindowMessageW(L"ArcavoEngineFrame");
    return id;
}

// The view's own procedure, under the application's: a view whose
// application draws nothing shows the window colour.
LRESULT CALLBACK ViewProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(view, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_WINDOW));
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(view, message, wparam, lparam);
    }
}

// Renders one frame off screen through the application's procedure and puts
// it on `screen`, or on the view when it is visible; the frame counts either
// way, so a host that waits for it before showing its window gets it.
void RenderFrame(ArcavoViewController& controller, HDC screen)
{
    HWND view = controller.view.window;
    RECT client;
    GetClientRect(view, &client);
    if (client.right > 0 && client.bottom > 0) {
        HDC windowDc = GetDC(view);
        HDC frame = CreateCompatibleDC(windowDc);
        HBITMAP bitmap = CreateCompatibleBitmap(windowDc, client.right, client.bottom);
        HGDIOBJ previous = SelectObject(frame, bitmap);
        CallWindowProcW(controller.applicationProcedure, view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(frame),
                        PRF_CLIENT | PRF_ERASEBKGND);
        // WM_PAINT supplies its own device context, while a posted frame passes null and draws
        // straight to the view, or nowhere if it is hidden.
        HDC target = screen ? screen : (IsWindowVisible(view) ? windowDc : nullptr);
        if (target) {
            BitBlt(target, 0, 0, client.right, client.bottom, frame, 0, 0, SRCCOPY);
        }
        // The bitmap has to leave the device context before it is deleted, since GDI does not
        // delete a selected bitmap.
        SelectObject(frame, previous);
        DeleteObject(bitmap);
        DeleteDC(frame);
        ReleaseDC(view, windowDc);
    }
    // Outside the size check, so a view of 0 x 0 still triggers the callback.
    controller.engine->FrameRendered();
}

LRESULT CALLBACK FrameProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto* controller = static_cast<ArcavoViewController*>(GetPropW(view, kControllerProperty));
    if (!controller) {
        return DefWindowProcW(view, message, wparam, lparam);
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(view, &paint);
        RenderFrame(*controller, paint.hdc);
        EndPaint(view, &paint);
        return 0;
    }
    if (message == FrameMessageId()) {
        // Cleared before rendering, so a request made while the application draws posts another
        // frame instead of being lost.
        controller->framePending = false;
        RenderFrame(*controller, nullptr);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    WNDPROC application = controller->applicationProcedure;
    // This is the last message a window gets, so the property goes now; the application's
    // procedure was read beforehand and still receives the message.
    if (message == WM_NCDESTROY) {
        RemovePropW(view, kControllerProperty);
    }
    return CallWindowProcW(application, view, message, wparam, lparam);
}

bool RegisterViewClass()
{
    // Registering the same class twice fails, so a later view reuses the existing one.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(EngineModule(), kViewClassName, &existing)) {
        return true;
    }
    WNDCLASSEXW viewClass{};
    viewClass.cbSize = sizeof(viewClass);
    viewClass.style = CS_HREDRAW | CS_VREDRAW;
    viewClass.lpfnWndProc = ViewProcedure;
    viewClass.hInstance = EngineModule();
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.lpszClassName = kViewClassName;
    return RegisterClassExW(&viewClass) != 0;
}

} // namespace

HWND CreateViewWindow(int width, int height)
{
    if (!RegisterViewClass()) {
        return nullptr;
    }
    return CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                           HWND_MESSAGE, nullptr, EngineModule(), nullptr);
}

void TakeOverPainting(ArcavoViewController& controller)
{
    HWND view = controller.view.window;
    controller.applicationProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(view, GWLP_WNDPROC));
    // The property is set before the procedure is swapped, because FrameProcedure sends everything
    // to DefWindowProcW while it finds no controller.
    SetPropW(view, kControllerProperty, &controller);
    SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FrameProcedure));
}

void ScheduleFrame(ArcavoViewController& controller)
{
    // Three calls before the message is handled give one frame. If posting fails the flag stays
    // false, so the next call tries again.
    if (!controller.framePending && PostMessageW(controller.view.window, FrameMessageId(), 0, 0)) {
        controller.framePending = true;
    }
}

UINT TopLevelMessageId()
{
    static const UINT id = RegisterWindowMessageW(ARCAVO_TOP_LEVEL_MESSAGE_NAME);
    return id;
}
