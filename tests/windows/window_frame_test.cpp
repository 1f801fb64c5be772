/*
 * Checks that the window frame follows the user's light or dark app theme. The theme is read from
 * the registry, so the fixture redirects HKEY_CURRENT_USER to a key of its own, and it replaces
 * setWindowAttribute with a function that only records. A test writes a theme value, opens a
 * window or sends it a message, and then looks at the recorded calls. Both replacements affect the
 * whole process and must be undone after each test.
 */
#include "fake_engine.h"
#include "message_pump.h"
#include "windows/win32_window.h"
#include "windows/window_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kThemesKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// One recorded call. The value is -1 when the size was not that of a BOOL, which matches neither
// TRUE nor FALSE.
struct AttributeCall {
    HWND window;
    DWORD attribute;
    DWORD size;
    BOOL value;
};

std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI RecordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    // The value is copied at once, since the caller's pointer need not outlive the call, and it is
    // read only when its size fits.
    attributeCalls.push_back({window, attribute, size, size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1});
    return S_OK;
}

// Creates the key if it is missing. The type is a parameter so that rows can store a value of the
// wrong kind.
void SetThemeValue(DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kThemesKey, L"AppsUseLightTheme", type, data, size), ERROR_SUCCESS);
}

void SetLight(DWORD light)
{
    SetThemeValue(REG_DWORD, &light, sizeof(light));
}

// Points this process's HKEY_CURRENT_USER at a key of its own, so the user's
// theme setting is neither read nor changed, and watches the attribute calls.
class FrameThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFake();
        attributeCalls.clear();
        // The process number keeps test programs running at the same time out of each other's
        // keys.
        userKeyPath = L"Software\\ArcavoTests\\FrameTheme" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, userKeyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &userKey, nullptr),
                  ERROR_SUCCESS);
        // Must come after the key is created, because from here on paths under HKEY_CURRENT_USER
        // lead into that key.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, userKey), ERROR_SUCCESS);
        savedSetter = setWindowAttribute;
        setWindowAttribute = RecordAttribute;
    }

    void TearDown() override
    {
        setWindowAttribute = savedSetter;
        // Lifted before the deletion below, whose path is relative to the user's real key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(userKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, userKeyPath.c_str());
        PumpWaitingMessages();
    }

    std::wstring userKeyPath;
    HKEY userKey = nullptr;
    WindowAttributeSetter savedSetter = nullptr;
};

// One registry state and the frame setting it should lead to. Without a value in dark, no
// attribute call at all is expected.
struct ThemeCase {
    const char* name;
    void (*setUp)();
    // The dark-mode value set, or nothing set at all.
    std::optional<BOOL> dark;
};

// Only a 32-bit number counts: 0 gives dark, while 1 and 2 both give light. A zero stored as text
// or as a 64-bit number is treated like a missing value, so the frame is left alone.
const ThemeCase kThemes[] = {
    {"apps use the dark theme", [] { SetLight(0); }, TRUE},
    {"apps use the light theme", [] { SetLight(1); }, FALSE},
    {"any other number is light", [] { SetLight(2); }, FALSE},
    {"value missing", [] {}, std::nullopt},
    {"value is text",
     [] {
         const wchar_t text[] = L"0";
         SetThemeValue(REG_SZ, text, sizeof(text));
     },
     std::nullopt},
    {"value is a 64-bit number",
     [] {
         const ULONGLONG zero = 0;
         SetThemeValue(REG_QWORD, &zero, sizeof(zero));
     },
     std::nullopt},
};

TEST_F(FrameThemeTest, OpeningTheWindowSetsTheFrameFromTheUsersAppTheme)
{
    for (const ThemeCase& row : kThemes) {
        SCOPED_TRACE(row.name);
        // The rows share one key, so the previous row's value has to go or the row with a missing
        // value would still find it. There is nothing to delete on the first turn, and the result
        // is not checked.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemesKey, L"AppsUseLightTheme");
        row.setUp();
        attributeCalls.clear();

        Win32Window window;
        ASSERT_TRUE(window.OpenWindow(L"Arcavo", {10, 10}, {500, 720}));

        if (!row.dark) {
            EXPECT_TRUE(attributeCalls.empty());
            continue;
        }
        // Exactly one call, so opening must not set the frame twice.
        ASSERT_EQ(attributeCalls.size(), 1u);
        EXPECT_EQ(attributeCalls[0].window, window.GetHandle());
        EXPECT_EQ(attributeCalls[0].attribute, 20u);
        EXPECT_EQ(attributeCalls[0].size, 4u);
        EXPECT_EQ(attributeCalls[0].value, *row.dark);
    }
}

TEST_F(FrameThemeTest, AChangeOfTheSystemColoursReadsTheThemeAgain)
{
    SetLight(1);
    Win32Window window;
    ASSERT_TRUE(window.OpenWindow(L"Arcavo", {10, 10}, {500, 720}));
    // Changed after opening, so a recorded TRUE can only come from reading the registry again. The
    // light value read at opening would give FALSE.
    SetLight(0);
    // Drops the call made by opening, which leaves only what the message causes.
    attributeCalls.clear();

    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);

    ASSERT_EQ(attributeCalls.size(), 1u);
    EXPECT_EQ(attributeCalls[0].window, window.GetHandle());
    EXPECT_EQ(attributeCalls[0].value, TRUE);
}

} // namespace
