// Typing into and clicking on another process's window through its message
// queue, as the system would deliver the input to the focused window.
#pragma once

#include <windows.h>

#include <string>

// Each character as WM_CHAR.
void TypeText(HWND window, const std::wstring& text);
// A key (VK_TAB, VK_RETURN) as WM_KEYDOWN, its character if it has one, and
// WM_KEYUP.
void PressKey(HWND window, UINT virtualKey);
// The wheel turned by `notches` (negative: towards the user) over `point`,
// in the window's client coordinates.
void Wheel(HWND window, POINT point, int notches);
// A left click at `point`, in the window's client coordinates.
void Click(HWND window, POINT point);

// When ARCAVO_SCREENSHOTS names a folder: saves what the screen shows of
// `window` there as `name`.bmp.
void SaveScreenshot(HWND window, const std::wstring& name);
