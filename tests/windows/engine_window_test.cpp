/*
 * Checks how the host window and the engine work together, with FakeEngine answering the engine's
 * calls. A test sets the fake's answers, opens an EngineWindow, sends it real window messages and
 * then compares the native windows with what the fake recorded. The window stays hidden until
 * RenderFrame runs the callback the host registered, so tests that need it visible go through
 * OpenAndShow. The fake is shared by the whole program, which is why it is reset around each test
 * and between the rows of table tests.
 */
#include "fake_engine.h"
#include "message_pump.h"
#include "windows/engine_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child)
{
    RECT rect = WindowRect(child);
    // A null source window means screen coordinates. The rectangle is passed as its two corner
    // points, hence the 2.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The left and top of a client rectangle are zero, so right and bottom can be read as its width
// and height.
RECT ClientRectOf(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

// Compares edge by edge, so a failure names the edge that is off and the others are still checked.
void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

class EngineWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFake(); }

    void TearDown() override
    {
        // The window goes before the fake is replaced, so its last engine calls still reach the
        // fake of this test. Pumping then empties the queue, a leftover quit message included.
        window.reset();
        PumpWaitingMessages();
        ResetFake();
    }

    // Place and size are given for 96 dpi. The geometry cases derive their rectangles from these
    // same numbers.
    bool Open() { return window->OpenWindow(L"Arcavo", {10, 10}, {500, 720}); }

    // Opened and shown, as after the engine's first frame.
    void OpenAndShow()
    {
        ASSERT_TRUE(Open());
        Fake().RenderFrame();
        ASSERT_TRUE(IsWindowVisible(window->GetHandle()));
    }

    HWND Handle() const { return window->GetHandle(); }

    // Built but not opened, so a test can still change the fake's answers or put another window in
    // its place.
    std::unique_ptr<EngineWindow> window = std::make_unique<EngineWindow>(EngineProject(L"data"));
};

struct GeometryCase {
    UINT dpi;
    RECT expected;
};

// Place and size are each multiplied by dpi / 96 and truncated. At 120 dpi the factor is 1.25: 10
// becomes 12.5 and then 12, 500 becomes 625 and 720 becomes 900.
TEST_F(EngineWindowTest, SizeAndPlaceFollowTheDpiOfTheMonitorNearestTheOrigin)
{
    const GeometryCase cases[] = {
        {96, {10, 10, 10 + 500, 10 + 720}},
        {120, {12, 12, 12 + 625, 12 + 900}},
        {144, {15, 15, 15 + 750, 15 + 1080}},
        // 1.125 times: 11.25, 562.5 and 810, truncated toward zero.
        {108, {11, 11, 11 + 562, 11 + 810}},
    };
    for (const GeometryCase& row : cases) {
        SCOPED_TRACE(row.dpi);
        // The previous row's window lives until the assignment below, so whatever it calls while
        // going lands in this new fake. The values checked here are set afterwards, by Open.
        ResetFake();
        Fake().dpi = row.dpi;
        window = std::make_unique<EngineWindow>(EngineProject(L"data"));
        ASSERT_TRUE(Open());
        // The monitor is looked up from the unscaled origin, before any dpi is known.
        EXPECT_EQ(Fake().dpiMonitor, MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONEAREST));
        ExpectRect(WindowRect(Handle()), row.expected);
    }
}

TEST_F(EngineWindowTest, TheEngineStartsFromTheDataFolderWithTheProgramArguments)
{
    EngineProject project(L"data");
    project.entryPointArguments = {"one", "two words"};
    window = std::make_unique<EngineWindow>(project);
    ASSERT_TRUE(Open());

    EXPECT_EQ(Fake().assetsPath, L"data\\assets");
    EXPECT_EQ(Fake().icuDataPath, L"data\\icudtl.dat");
    EXPECT_EQ(Fake().codeImagePath, L"data\\app.so");
    EXPECT_EQ(Fake().entryPoint, "");
    EXPECT_EQ(Fake().arguments, (std::vector<std::string>{"one", "two words"}));
}

// No arguments means a null pointer, not a pointer to an empty list. The fake records the two
// apart.
TEST_F(EngineWindowTest, WithoutArgumentsTheEngineGetsNoArgumentArray)
{
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Fake().argumentArrayGiven);
    EXPECT_TRUE(Fake().arguments.empty());
}

TEST_F(EngineWindowTest, TheViewIsTheOnlyChildCoveringTheClientAreaWithTheFocus)
{
    ASSERT_TRUE(Open());
    HWND view = Fake().view;
    ASSERT_NE(view, nullptr);
    RECT client = ClientRectOf(Handle());
    EXPECT_EQ(Fake().viewWidth, client.right);
    EXPECT_EQ(Fake().viewHeight, client.bottom);
    // The fake creates its view under the message-only parent, so this holds only once the host
    // has taken the view over.
    EXPECT_EQ(GetParent(view), Handle());
    ExpectRect(ChildRect(view), client);
    EXPECT_EQ(GetFocus(), view);
    // No sibling before or after the view means it is the only child.
    EXPECT_EQ(GetWindow(view, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(view, GW_HWNDPREV), nullptr);
}

TEST_F(EngineWindowTest, StaysHiddenUntilTheNextFrameThenShowsInTheNormalState)
{
    ASSERT_TRUE(Open());
    EXPECT_FALSE(IsWindowVisible(Handle()));
    // Opening registers the callback and asks for one redraw, and showing is left to the callback.
    EXPECT_EQ(Fake().nextFrameRegistrations, 1);
    EXPECT_EQ(Fake().redraws, 1);

    Fake().RenderFrame();

    EXPECT_TRUE(IsWindowVisible(Handle()));
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(Handle(), &placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_FALSE(IsZoomed(Handle()));
    EXPECT_FALSE(IsIconic(Handle()));
    // Still one: the callback does not register itself for another frame.
    EXPECT_EQ(Fake().nextFrameRegistrations, 1);
}

// A failed open leaves a native window behind, hidden and without a frame callback. It lasts as
// long as the EngineWindow object.
TEST_F(EngineWindowTest, WhenTheViewCannotBeCreatedTheHiddenWindowGoesWithTheObject)
{
    Fake().failViewController = true;
    EXPECT_FALSE(Open());
    // Copied because the object can no longer be asked after the reset.
    HWND handle = Handle();
    ASSERT_TRUE(IsWindow(handle));
    EXPECT_FALSE(IsWindowVisible(handle));
    EXPECT_EQ(Fake().nextFrameRegistrations, 0);

    window.reset();

    EXPECT_FALSE(IsWindow(handle));
}

TEST_F(EngineWindowTest, ResizingKeepsTheViewCoveringTheClientArea)
{
    OpenAndShow();
    SetWindowPos(Handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    RECT client = ClientRectOf(Handle());
    ExpectRect(ChildRect(Fake().view), client);
    // The 640 is the outer width. A client area narrower than that shows that the view follows the
    // client area and not the window's size.
    EXPECT_GT(client.right, 0);
    EXPECT_LT(client.right, 640);
}

TEST_F(EngineWindowTest, ActivatingOrDeactivatingGivesTheViewTheFocus)
{
    OpenAndShow();
    for (WPARAM state : {WA_ACTIVE, WA_CLICKACTIVE, WA_INACTIVE}) {
        SCOPED_TRACE(state);
        // Moves the focus off the view first, otherwise the check below would hold even if the
        // message did nothing.
        SetFocus(Handle());
        ASSERT_EQ(GetFocus(), Handle());
        EXPECT_EQ(SendMessageW(Handle(), WM_ACTIVATE, state, 0), 0);
        EXPECT_EQ(GetFocus(), Fake().view);
    }
}

TEST_F(EngineWindowTest, ADpiChangeMovesAndSizesTheWindowToTheSuggestedRectangle)
{
    OpenAndShow();
    // The rectangle is what 144 dpi makes of the 500 by 720 window: 1.5 times gives 750 by 1080.
    // It is in screen coordinates and is expected to be used as it stands.
    RECT suggested{100, 50, 100 + 750, 50 + 1080};
    EXPECT_EQ(SendMessageW(Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    ExpectRect(WindowRect(Handle()), suggested);
    ExpectRect(ChildRect(Fake().view), ClientRectOf(Handle()));
}

TEST_F(EngineWindowTest, AFontChangeIsOfferedToTheEngineThenReloadsTheFontsOnce)
{
    OpenAndShow();
    // Drops the messages offered while the window was opened and shown.
    Fake().offeredMessages.clear();

    SendMessageW(Handle(), WM_FONTCHANGE, 0, 0);

    // The fake has no handler here and so declines the message, which lets the host go on and
    // reload the fonts.
    EXPECT_EQ(Fake().offeredMessages, std::vector<UINT>{WM_FONTCHANGE});
    EXPECT_EQ(Fake().fontReloads, 1);
    EXPECT_TRUE(IsWindow(Handle()));
}

// Without a controller there is nobody to offer the message to, so that list stays empty too.
TEST_F(EngineWindowTest, AFontChangeWithoutAViewControllerReloadsNothing)
{
    Fake().failViewController = true;
    EXPECT_FALSE(Open());

    SendMessageW(Handle(), WM_FONTCHANGE, 0, 0);

    EXPECT_EQ(Fake().fontReloads, 0);
    EXPECT_TRUE(Fake().offeredMessages.empty());
}

// One message and a way to provoke the host's own reaction to it. The test expects hostActed to
// give false, since the engine has taken the message.
struct HandledCase {
    const char* name;
    UINT message;
    // Sends the message its own way and tells whether the host did its part anyway.
    bool (*hostActed)(HWND window);
};

const HandledCase kHandledByEngine[] = {
    {"size", WM_SIZE,
     [](HWND window) {
         // The view is the host's only child, so the first child is the view.
         HWND view = GetWindow(window, GW_CHILD);
         RECT before = ChildRect(view);
         SetWindowPos(window, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
         RECT after = ChildRect(view);
         return after.right != before.right || after.bottom != before.bottom;
     }},
    {"font change", WM_FONTCHANGE,
     [](HWND window) {
         SendMessageW(window, WM_FONTCHANGE, 0, 0);
         return Fake().fontReloads != 0;
     }},
    {"close", WM_CLOSE,
     [](HWND window) {
         SendMessageW(window, WM_CLOSE, 0, 0);
         return !IsWindow(window);
     }},
    {"activate", WM_ACTIVATE,
     [](HWND window) {
         // With the focus on the host, any move away from it shows that the host reacted.
         SetFocus(window);
         SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
         return GetFocus() != window;
     }},
};

TEST_F(EngineWindowTest, AMessageTheEngineHandlesGoesNoFurther)
{
    for (const HandledCase& row : kHandledByEngine) {
        SCOPED_TRACE(row.name);
        ResetFake();
        window = std::make_unique<EngineWindow>(EngineProject(L"data"));
        OpenAndShow();
        UINT handled = row.message;
        // Set only after the window is shown, so that the messages of opening take their usual
        // way. The message is captured by value because the handler stays in the fake after this
        // turn of the loop.
        Fake().handleTopLevelMessage = [handled](UINT message) -> std::optional<LRESULT> {
            if (message == handled) {
                return 77;
            }
            return std::nullopt;
        };

        EXPECT_FALSE(row.hostActed(Handle()));
        // Sent directly to see the return value, which SetWindowPos would hide in the size row.
        // The window still exists in the close row because the engine kept the message from the
        // host.
        EXPECT_EQ(SendMessageW(Handle(), row.message, 0, 0), 77);
    }
}

TEST_F(EngineWindowTest, ClosingTheWindowShutsTheEngineDownAndEndsTheLoop)
{
    OpenAndShow();
    window->SetQuitWhenClosed(true);
    // Both handles are taken beforehand, since closing clears them in the window object and in the
    // fake.
    HWND handle = Handle();
    HWND view = Fake().view;

    SendMessageW(handle, WM_CLOSE, 0, 0);

    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(Fake().destroyedViewControllers, 1);
    EXPECT_EQ(window->GetHandle(), nullptr);
    MSG quit;
    // Takes the message out of the queue, so it cannot end a later message loop on this thread.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}

} // namespace
