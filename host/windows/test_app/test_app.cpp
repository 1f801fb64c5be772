// A stand-in for the application's code image in the Windows bundle, which
// cannot carry the real one (see README): it paints its view in one colour
// and writes the arguments it received, one per line in UTF-8, to the file
// named by ARCAVO_ARGS_FILE when that is set.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The application's seed colour, 0xFF448AFF.
constexpr COLORREF kColour = RGB(0x44, 0x8A, 0xFF);

WNDPROC viewProcedure = nullptr;

LRESULT CALLBACK PaintInOneColour(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PRINTCLIENT) {
        RECT client;
        GetClientRect(view, &client);
        HBRUSH brush = CreateSolidBrush(kColour);
        FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
        DeleteObject(brush);
        return 0;
    }
    return CallWindowProcW(viewProcedure, view, message, wparam, lparam);
}

void WriteArguments(int argc, char** argv)
{
    const wchar_t* path = _wgetenv(L"ARCAVO_ARGS_FILE");
    if (!path || !*path) {
        return;
    }
    FILE* file = _wfopen(path, L"wb");
    if (!file) {
        return;
    }
    for (int i = 0; i < argc; ++i) {
        std::fputs(argv[i], file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

} // namespace

extern "C" __declspec(dllexport) int arcavo_app_main(int argc, char** argv, void* parent_window)
{
    WriteArguments(argc, argv);
    auto view = static_cast<HWND>(parent_window);
    viewProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintInOneColour)));
    return 0;
}
