// A top-level window bound to one native window, with the host's window
// class and message handling.
#pragma once

#include <windows.h>

#include <string>

class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden, at `origin` and `size` in logical
    // pixels scaled by the DPI of the monitor nearest `origin`; replaces an
    // earlier native window. Gives the result of OnWindowCreated().
    bool OpenWindow(const std::wstring& title, const Point& origin, const Size& size);

    // Shows the window in the normal state; true when it was visible before.
    bool ShowNormal();

    void DestroyNativeWindow();

    HWND GetHandle() const;
    RECT ClientRect() const;
    void SetQuitWhenClosed(bool quitWhenClosed);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool OnWindowCreated();
    virtual void OnWindowDestroyed();

    // Makes `content` the only child, covering the client area, with the focus.
    void EmbedChildView(HWND content);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window* WindowFromHandle(HWND window);

    bool quitWhenClosed = false;
    HWND nativeWindow = nullptr;
    HWND childView = nullptr;
};
