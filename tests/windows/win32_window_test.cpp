/*
 * Checks Win32Window without an engine view: the lifetime of its window class, closing, showing
 * and opening again. The tests work on real native windows and look at them through the Windows
 * API. Windows and quit messages belong to the thread that all tests share, so each test has to
 * leave the queue empty.
 */
#include "fake_engine.h"
#include "message_pump.h"
#include "windows/win32_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFake(); }
    void TearDown() override
    {
        // Quit messages are taken out first and on their own, then the remaining ones are
        // dispatched.
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        PumpWaitingMessages();
    }

    static bool Open(Win32Window& window) { return window.OpenWindow(L"Arcavo", {10, 10}, {500, 720}); }

    static std::wstring ClassNameOf(HWND window)
    {
        wchar_t name[256] = {};
        GetClassNameW(window, name, 256);
        return name;
    }

    static bool ClassRegistered(const std::wstring& name)
    {
        WNDCLASSEXW info{};
        info.cbSize = sizeof(info);
        // Looks the name up for this program's module, where a class that has been unregistered is
        // no longer found.
        return GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &info);
    }
};

TEST_F(Win32WindowTest, TheClassIsUnregisteredWhenTheLastWindowObjectGoes)
{
    auto first = std::make_unique<Win32Window>();
    auto second = std::make_unique<Win32Window>();
    ASSERT_TRUE(Open(*first));
    ASSERT_TRUE(Open(*second));
    // Kept as text, because the class has to be looked up after its windows are gone.
    const std::wstring name = ClassNameOf(first->GetHandle());
    ASSERT_TRUE(ClassRegistered(name));

    first.reset();
    EXPECT_TRUE(ClassRegistered(name));

    // Only the native window goes here. The class is tied to the window objects, so it has to stay
    // until the second one is reset.
    second->DestroyNativeWindow();
    EXPECT_TRUE(ClassRegistered(name)) << "the object still exists";

    second.reset();
    EXPECT_FALSE(ClassRegistered(name));

    // A new object after the last one must be able to register the class under the same name
    // again.
    Win32Window again;
    ASSERT_TRUE(Open(again));
    EXPECT_TRUE(ClassRegistered(name));
}

TEST_F(Win32WindowTest, ClosingPostsTheQuitMessageOnlyWhenAskedTo)
{
    // The turn that posts a quit message comes first and removes it below, so the second turn
    // finds one only if closing posted it wrongly.
    for (bool quitWhenClosed : {true, false}) {
        SCOPED_TRACE(quitWhenClosed);
        Win32Window window;
        ASSERT_TRUE(Open(window));
        window.SetQuitWhenClosed(quitWhenClosed);

        SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);

        EXPECT_EQ(window.GetHandle(), nullptr);
        MSG quit;
        EXPECT_EQ(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, quitWhenClosed);
        if (quitWhenClosed) {
            EXPECT_EQ(quit.wParam, 0u);
        }
    }
}

TEST_F(Win32WindowTest, ShowNormalTellsWhetherTheWindowWasVisibleBefore)
{
    Win32Window window;
    ASSERT_TRUE(Open(window));
    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));

    // The return value tells the state before the call: false for the first call, which makes the
    // window visible, and true for the second.
    EXPECT_FALSE(window.ShowNormal());
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
    EXPECT_TRUE(window.ShowNormal());
}

TEST_F(Win32WindowTest, OpeningAgainReplacesTheEarlierNativeWindow)
{
    Win32Window window;
    ASSERT_TRUE(Open(window));
    // Remembered because GetHandle gives the new window after the second opening.
    HWND earlier = window.GetHandle();

    ASSERT_TRUE(window.OpenWindow(L"Arcavo", {20, 30}, {300, 200}));

    EXPECT_FALSE(IsWindow(earlier));
    ASSERT_TRUE(IsWindow(window.GetHandle()));
    RECT rect;
    GetWindowRect(window.GetHandle(), &rect);
    // The fake answers 96 dpi by default, so the numbers passed in appear unscaled as pixels.
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
}

} // namespace
