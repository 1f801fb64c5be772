/*
 * Posts keyboard and mouse messages to a window and can copy its area of the screen to a BMP file.
 * Posting returns before the receiver has handled anything, so a caller has to wait for the effect
 * it expects. Messages posted from one thread to a window keep their order, which is what makes a
 * key's press, character and release arrive as a sequence.
 */
#include "window_input.h"

#include <cstdio>
#include <vector>

namespace {

// Packs the lParam of a key message: repeat count 1 in the low word and the scan code from bit 16.
// Tab, with scan code 0x0F, gives 0x000F0001 when pressed and 0xC00F0001 when released.
LPARAM KeyData(UINT virtualKey, bool release)
{
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    LPARAM data = 1 | (LPARAM(scanCode) << 16);
    if (release) {
        // Bit 30 says the key was down before, bit 31 that it is going up.
        data |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    }
    return data;
}

} // namespace

void TypeText(HWND window, const std::wstring& text)
{
    for (wchar_t c : text) {
        // A character outside the basic plane goes as two messages, one for each surrogate.
        PostMessageW(window, WM_CHAR, c, 1);
    }
}

void PressKey(HWND window, UINT virtualKey)
{
    PostMessageW(window, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
    // What TranslateMessage adds for a key with a character (Tab, Enter): the
    // receiver takes the WM_CHAR that follows a key down as that key's text,
    // so without it the next typed character would be taken instead.
    if (const UINT character = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR) & 0x7fffffff) {
        // The mask drops the top bit, which marks a dead key; a key without a character maps to 0
        // and gets no WM_CHAR.
        PostMessageW(window, WM_CHAR, character, KeyData(virtualKey, false));
    }
    PostMessageW(window, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
}

void Wheel(HWND window, POINT point, int notches)
{
    // The wheel message carries screen coordinates.
    ClientToScreen(window, &point);
    // The high word holds the distance, 120 for a notch, so -2 notches give -240.
    PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * notches), MAKELPARAM(point.x, point.y));
}

void Click(HWND window, POINT point)
{
    const LPARAM where = MAKELPARAM(point.x, point.y);
    // The move puts the pointer at the point before the button goes down. MK_LBUTTON is left out
    // of the release because the button is no longer held then.
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void SaveScreenshot(HWND window, const std::wstring& name)
{
    wchar_t folder[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"ARCAVO_SCREENSHOTS", folder, MAX_PATH)) {
        return;
    }
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // The copy is taken from the screen, so whatever covers the window is in the picture too.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, previous);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height; // bottom-up, as BMP files keep their rows
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(size_t(stride) * height);
    GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow both headers directly, at 14 + 40 = 54 bytes, since 24-bit images need no
    // colour table.
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + DWORD(pixels.size());
    const std::wstring path = std::wstring(folder) + L"\\" + name + L".bmp";
    if (FILE* out = _wfopen(path.c_str(), L"wb")) {
        std::fwrite(&file, sizeof(file), 1, out);
        std::fwrite(&header, sizeof(header), 1, out);
        std::fwrite(pixels.data(), 1, pixels.size(), out);
        std::fclose(out);
    }
}
