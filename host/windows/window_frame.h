// The top-level window's frame: light or dark as the user's apps are, and
// scaled with the monitor's DPI.
#pragma once

#include <windows.h>

// Dark frame exactly when the user's "AppsUseLightTheme" is 0; nothing is set
// when the value is missing or not a 32-bit number.
void ApplyFrameTheme(HWND window);

// Non-client DPI scaling where the system has it (Windows 10 1607 and later).
void EnableFrameDpiScaling(HWND window);

// Sets a desktop window manager attribute: DwmSetWindowAttribute, unless a
// test puts an observer in its place.
using WindowAttributeSetter = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
extern WindowAttributeSetter setWindowAttribute;
