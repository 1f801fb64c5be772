/*
 * Gives a window's frame the user's dark or light setting, read from the registry, and turns on
 * DPI scaling for its non-client area.
 */
#include "windows/window_frame.h"

#include <dwmapi.h>

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, missing from older SDK headers.
constexpr DWORD kUseImmersiveDarkMode = 20;

constexpr wchar_t kThemesKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

} // namespace

WindowAttributeSetter setWindowAttribute = DwmSetWindowAttribute;

void ApplyFrameTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    if (RegGetValueW(HKEY_CURRENT_USER, kThemesKey, kAppsUseLightTheme, RRF_RT_REG_DWORD, nullptr, &light, &size)
        != ERROR_SUCCESS) {
        return;
    }
    BOOL dark = light == 0;
    setWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

void EnableFrameDpiScaling(HWND window)
{
    // The function is looked up at run time: a direct import would keep the program from starting
    // on a Windows whose user32.dll lacks it. Without it, the frame simply stays unscaled.
    // FreeLibrary balances this load.
    HMODULE user32 = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!user32) {
        return;
    }
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) {
        enable(window);
    }
    FreeLibrary(user32);
}
