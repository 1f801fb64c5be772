/*
 * Ties a native top-level window to a C++ object, so that window messages reach virtual methods.
 * OpenWindow passes `this` through CreateWindowExW; WindowProcedure stores it in the window's user
 * data on WM_NCCREATE and sends later messages to that object's HandleMessage. The objects share
 * one window class, registered at the first opening and unregistered when no object is left. An
 * embedded child view is kept at the size of the client area and given the focus.
 */
#include "windows/win32_window.h"

#include "windows/engine/arcavo_engine.h"
#include "windows/window_frame.h"

#include <cstdint>

namespace {

constexpr wchar_t kWindowClassName[] = L"ArcavoHostWindow";
constexpr int kIconResource = 101;

// Counts Win32Window objects, whether or not they have a native window open. It is a plain
// integer, without locking.
std::int32_t liveWindowCount = 0;

class WindowClassRegistry {
public:
    // Made on first use and never freed.
    static WindowClassRegistry& Instance()
    {
        static auto* registry = new WindowClassRegistry;
        return *registry;
    }

    // `procedure` counts only when the class is not registered yet; later calls just give the
    // name.
    const wchar_t* WindowClass(WNDPROC procedure)
    {
        if (!registered) {
            WNDCLASSW windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = kWindowClassName;
            // A failed registration shows up as a failed window creation.
            RegisterClassW(&windowClass);
            registered = true;
        }
        return kWindowClassName;
    }

    void UnregisterWindowClass()
    {
        UnregisterClassW(kWindowClassName, nullptr);
        registered = false;
    }

private:
    bool registered = false;
};

// The fraction is dropped: 101 logical pixels at 1.25 give 126, not 126.25.
int Scale(unsigned int logical, double scale)
{
    return static_cast<int>(logical * scale);
}

} // namespace

Win32Window::Win32Window()
{
    ++liveWindowCount;
}

Win32Window::~Win32Window()
{
    // The count goes down first because DestroyNativeWindow unregisters the class only when it
    // finds zero.
    --liveWindowCount;
    DestroyNativeWindow();
}

bool Win32Window::OpenWindow(const std::wstring& title, const Point& origin, const Size& size)
{
    DestroyNativeWindow();
    const wchar_t* windowClass = WindowClassRegistry::Instance().WindowClass(WindowProcedure);

    POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is scale 1.0, so a monitor at 144 DPI gives 1.5 and a width of 800 becomes 1200.
    double scale = ArcavoGetDpiForMonitor(monitor) / 96.0;

    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
                                  Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale), nullptr,
                                  nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        return false;
    }
    ApplyFrameTheme(window);
    return OnWindowCreated();
}

bool Win32Window::ShowNormal()
{
    return ShowWindow(nativeWindow, SW_SHOWNORMAL);
}

void Win32Window::DestroyNativeWindow()
{
    // DestroyWindow sends WM_DESTROY before it returns, and HandleMessage calls this hook again.
    // OpenWindow also comes through here with no window open, so an override must bear repeated
    // calls and a null handle. From the destructor, only the base version runs.
    OnWindowDestroyed();
    if (nativeWindow) {
        DestroyWindow(nativeWindow);
        nativeWindow = nullptr;
    }
    if (liveWindowCount == 0) {
        WindowClassRegistry::Instance().UnregisterWindowClass();
    }
}

HWND Win32Window::GetHandle() const
{
    return nativeWindow;
}

RECT Win32Window::ClientRect() const
{
    RECT frame{};
    GetClientRect(nativeWindow, &frame);
    return frame;
}

void Win32Window::SetQuitWhenClosed(bool quit)
{
    quitWhenClosed = quit;
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        nativeWindow = nullptr;
        OnWindowDestroyed();
        if (liveWindowCount == 0) {
            WindowClassRegistry::Instance().UnregisterWindowClass();
        }
        if (quitWhenClosed) {
            PostQuitMessage(0);
        }
        return 0;

    case WM_DPICHANGED: {
        // The system proposes a rectangle already fitted to the new DPI.
        auto* suggested = reinterpret_cast<RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE:
        if (childView) {
            RECT frame = ClientRect();
            MoveWindow(childView, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;

    case WM_ACTIVATE:
        if (childView) {
            SetFocus(childView);
        }
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED: ApplyFrameTheme(window); return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed()
{
}

void Win32Window::EmbedChildView(HWND content)
{
    childView = content;
    // The parent is set before the move, because a child's position is relative to its parent's
    // client area.
    SetParent(content, nativeWindow);
    RECT frame = ClientRect();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // Messages that arrive before WM_NCCREATE find no object and get default handling. WM_NCCREATE
    // itself must also reach DefWindowProcW, since a zero result would cancel the creation.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableFrameDpiScaling(window);
        self->nativeWindow = window;
    } else if (Win32Window* self = WindowFromHandle(window)) {
        return self->HandleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Win32Window* Win32Window::WindowFromHandle(HWND window)
{
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
