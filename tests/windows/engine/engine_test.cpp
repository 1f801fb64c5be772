/*
 * Drives the engine through its exported functions with a probe application as the code image,
 * which records what it is given and what it draws. The tests create a view controller, act on it
 * and compare the probe's record, pumping messages where the result arrives through the queue. The
 * record is reached through the loaded probe, so it can be read only while a controller keeps that
 * loaded.
 */
#include "message_pump.h"
#include "probe_app.h"
#include "temporary_folder.h"
#include "test_files.h"
#include "windows/engine/arcavo_engine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Relative to the program's folder, not to the current one.
const std::wstring kProbe = L"probe\\app.so";

// GetModuleHandleW finds only modules already loaded and adds no reference, so asking does not
// keep the probe in memory.
bool ProbeLoaded()
{
    return GetModuleHandleW((ProgramFolder() / kProbe).c_str()) != nullptr;
}

// Looks the function up on each call, because the probe may have been unloaded and loaded again
// since. The probe must be loaded when this is called.
ProbeRecord& Record()
{
    HMODULE probe = GetModuleHandleW((ProgramFolder() / kProbe).c_str());
    auto record = reinterpret_cast<ProbeRecordFunction>(
        reinterpret_cast<void*>(GetProcAddress(probe, "arcavo_probe_record")));
    return *record();
}

// Collects what is written to the process's standard error meanwhile.
class CapturedStandardError {
public:
    CapturedStandardError()
    {
        // Sends text buffered earlier to the real standard error, not into the file.
        std::fflush(stderr);
        saved = _dup(2);
        // Binary mode keeps the line ends as they were written.
        int file = _wopen(path().c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
        _dup2(file, 2);
        // Descriptor 2 is now a duplicate that keeps the file open.
        _close(file);
    }
    ~CapturedStandardError() { Restore(); }

    // Restores first, which flushes the buffer and closes the file, so the text is complete when
    // it is read. Nothing is captured after this call.
    std::string Text()
    {
        Restore();
        return ReadWholeFile(path());
    }

private:
    std::filesystem::path path() const { return folder.path() / L"stderr.txt"; }

    // Setting saved to -1 turns a second call into nothing, so the destructor can follow Text().
    void Restore()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            _dup2(saved, 2);
            _close(saved);
            saved = -1;
        }
    }

    // The destructor's body runs before its members go, so the file is already closed when the
    // folder is destroyed.
    TemporaryFolder folder;
    int saved = -1;
};

class EngineTest : public ::testing::Test {
protected:
    // The controller goes first: once embedded, its view is a child of host, and destroying host
    // would take the view's window away from under it.
    void TearDown() override
    {
        if (controller) {
            ArcavoViewControllerDestroy(controller);
        }
        if (host) {
            DestroyWindow(host);
        }
        // Clears out what the destruction left in the queue, so the next test starts without it.
        PumpWaitingMessages();
    }

    // Gives the controller of a 320 by 240 view, or null if the application could not be started.
    // The properties and the argument array last only until this returns.
    static ArcavoViewController* Create(const std::wstring& codeImage, std::vector<const char*> arguments = {},
                                        const char* entryPoint = "")
    {
        ArcavoEngineProperties properties{};
        properties.assetsPath = L"probe\\assets";
        properties.icuDataPath = L"probe\\icudtl.dat";
        properties.codeImagePath = codeImage.c_str();
        properties.entryPoint = entryPoint;
        properties.entryPointArgumentCount = static_cast<int>(arguments.size());
        // No arguments are passed as a null pointer with a count of 0.
        properties.entryPointArguments = arguments.empty() ? nullptr : arguments.data();
        return ArcavoViewControllerCreate(320, 240, ArcavoEngineCreate(&properties));
    }

    HWND View() const { return ArcavoViewGetWindow(ArcavoViewControllerGetView(controller)); }

    // A hidden top-level window holding the view, as the host makes it.
    void Embed()
    {
        // Created without WS_VISIBLE, so the view inside stays hidden until a test shows this
        // window.
        host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
        SetParent(View(), host);
    }

    ArcavoViewController* controller = nullptr;
    HWND host = nullptr;
};

TEST_F(EngineTest, StartsTheCodeImageFromTheProgramFolderInItsView)
{
    TemporaryFolder elsewhere;
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // From an empty current folder the relative paths can be found only if the engine resolves
    // them against the program's folder.
    SetCurrentDirectoryW(elsewhere.path().c_str());
    controller = Create(kProbe, {"one", "two words"});
    // Put back before the assertions, which could leave the test early, and before `elsewhere` is
    // destroyed.
    SetCurrentDirectoryW(previous);

    ASSERT_NE(controller, nullptr);
    ASSERT_NE(View(), nullptr);
    ProbeRecord& record = Record();
    EXPECT_EQ(record.starts, 1);
    ASSERT_EQ(record.argc, 2);
    EXPECT_STREQ(record.arguments[0], "one");
    EXPECT_STREQ(record.arguments[1], "two words");
    EXPECT_TRUE(record.argvEndsWithNull);
    EXPECT_EQ(record.parentWindow, View());
    // A client rectangle starts at 0, so its right and bottom are the width and height.
    EXPECT_EQ(record.parentClientAtStart.right, 320);
    EXPECT_EQ(record.parentClientAtStart.bottom, 240);
    EXPECT_TRUE(record.parentStyle & WS_CHILD);
    EXPECT_NE(ArcavoViewControllerGetEngine(controller), nullptr);
}

TEST_F(EngineTest, WithoutArgumentsTheEntryPointGetsAnEmptyList)
{
    controller = Create(kProbe);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(Record().argc, 0);
    EXPECT_TRUE(Record().argvEndsWithNull);
}

struct FailureCase {
    const char* name;
    std::wstring codeImage;
    const char* entryPoint;
};

// The rows fail at successive stages: nothing to load, a library without the entry point, a probe
// without the named one, and an entry point that runs and reports failure. Each must give null and
// one failure line, and leave the probe unloaded.
TEST_F(EngineTest, WhenTheApplicationCannotBeStartedThereIsNoViewController)
{
    const FailureCase cases[] = {
        {"code image missing", L"probe\\missing.so", ""},
        {"code image without the entry point", L"arcavo_engine.dll", ""},
        {"named entry point missing", kProbe, "no_such_main"},
        {"entry point reports failure", kProbe, "probe_failing_main"},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        CapturedStandardError standardError;

        // The result is not kept in `controller`, which stays null for TearDown.
        EXPECT_EQ(Create(row.codeImage, {"one"}, row.entryPoint), nullptr);

        // Text() gives standard error back before the checks, so their own messages are not
        // captured.
        std::string text = standardError.Text();
        EXPECT_TRUE(IsViewControllerFailureLine(text)) << text;
        EXPECT_FALSE(ProbeLoaded());
    }
}

TEST_F(EngineTest, TheNextFrameCallbackComesOnceAfterAFrameEvenWhileHidden)
{
    controller = Create(kProbe);
    ASSERT_NE(controller, nullptr);
    Embed();
    ASSERT_FALSE(IsWindowVisible(View()));
    struct Calls {
        int count = 0;
        int framesBefore = 0;
    } calls;
    ArcavoEngineSetNextFrameCallback(
        ArcavoViewControllerGetEngine(controller),
        [](void* data) {
            auto* calls = static_cast<Calls*>(data);
            ++calls->count;
            calls->framesBefore = Record().framesDrawn;
        },
        &calls);
    PumpWaitingMessages();
    // Registering the callback must not itself cause a frame.
    EXPECT_EQ(calls.count, 0) << "no frame was asked for";

    ArcavoViewControllerForceRedraw(controller);
    ASSERT_TRUE(PumpMessagesUntil([&] { return calls.count > 0; }));
    // The callback looks at the record when it is called: 1 means that the frame had already been
    // drawn.
    EXPECT_EQ(calls.framesBefore, 1);

    ArcavoViewControllerForceRedraw(controller);
    // Waits for the second frame itself, so the count below shows that the callback was used up by
    // the first.
    ASSERT_TRUE(PumpMessagesUntil([] { return Record().framesDrawn == 2; }));
    EXPECT_EQ(calls.count, 1);
}

TEST_F(EngineTest, AVisibleViewShowsTheApplicationsFrame)
{
    controller = Create(kProbe);
    ASSERT_NE(controller, nullptr);
    Embed();
    MoveWindow(View(), 0, 0, 200, 100, FALSE);
    ShowWindow(host, SW_SHOWNORMAL);
    UpdateWindow(host);
    // Only after a frame has been drawn does the pixel read below mean anything.
    ASSERT_TRUE(PumpMessagesUntil([] { return Record().framesDrawn > 0; }));

    HDC view = GetDC(View());
    // The centre of the 200 by 100 view.
    COLORREF colour = GetPixel(view, 100, 50);
    ReleaseDC(View(), view);
    EXPECT_EQ(colour, kProbeColour);
}

TEST_F(EngineTest, TheApplicationAnswersTheTopLevelMessagesItKnows)
{
    controller = Create(kProbe);
    ASSERT_NE(controller, nullptr);
    LRESULT result = 0;

    EXPECT_TRUE(ArcavoViewControllerHandleTopLevelMessage(controller, nullptr, kProbeHandledMessage, 0, 0, &result));
    EXPECT_EQ(result, kProbeAnswer);

    // Cleared again so that the last check shows an unknown message leaves the result untouched.
    result = 0;
    EXPECT_FALSE(ArcavoViewControllerHandleTopLevelMessage(controller, nullptr, WM_SIZE, 0, 0, &result));
    EXPECT_EQ(result, 0);
}

TEST_F(EngineTest, AFontReloadReachesTheApplicationAndBringsAFrame)
{
    controller = Create(kProbe);
    ASSERT_NE(controller, nullptr);
    Embed();
    ArcavoEngineReloadSystemFonts(ArcavoViewControllerGetEngine(controller));

    // Checked without pumping: the application must have heard of the change by the time the call
    // returns, while the frame may come later through messages.
    EXPECT_EQ(Record().fontChanges, 1);
    EXPECT_TRUE(PumpMessagesUntil([] { return Record().framesDrawn == 1; }));
}

TEST_F(EngineTest, DestroyingTheViewControllerClosesTheViewAndUnloadsTheCodeImage)
{
    controller = Create(kProbe);
    ASSERT_NE(controller, nullptr);
    // Kept now, because View() needs a live controller.
    HWND view = View();
    ASSERT_TRUE(ProbeLoaded());

    ArcavoViewControllerDestroy(controller);
    // Keeps TearDown from destroying it a second time.
    controller = nullptr;

    EXPECT_FALSE(IsWindow(view));
    EXPECT_FALSE(ProbeLoaded());
}

TEST_F(EngineTest, MonitorDpiIsTheSystemsOr96WhenItCannotTell)
{
    HDC screen = GetDC(nullptr);
    // The screen's device context supplies the expected value, so the test holds whatever DPI the
    // system is set to.
    const UINT systemDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);

    EXPECT_EQ(ArcavoGetDpiForMonitor(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONEAREST)), systemDpi);
    EXPECT_EQ(ArcavoGetDpiForMonitor(nullptr), 96u);
}

} // namespace
