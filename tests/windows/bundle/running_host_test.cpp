// arcavo.exe from the bundle, started as a user would start it, watched from
// outside through its window, its files and its exit code.
#include "bundle.h"
#include "message_pump.h"
#include "temporary_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An upper bound only: the wait ends as soon as the process does.
constexpr DWORD kExitPatienceMs = 20000;

// Holds the one process a test starts. Start fills `process`, the other methods find its windows
// and exit code through it, and TearDown ends it if need be. Start is meant to be called once in a
// test, since a second call would overwrite the handles of the first.
class RunningHostTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // After a failed assertion the program may still be running and has to be ended; after an
        // ordinary close only the handles are left.
        if (process.hProcess) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 99);
            }
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        // Removes the variable from this process, so programs started by later tests do not
        // inherit it.
        SetEnvironmentVariableW(L"ARCAVO_ARGS_FILE", nullptr);
    }

    // Starts `folder`\arcavo.exe with `arguments`, in a working folder of its own.
    void Start(const fs::path& folder, const std::wstring& arguments, HANDLE standardError = nullptr)
    {
        std::wstring commandLine = L"\"" + (folder / L"arcavo.exe").wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (standardError) {
            // The flag covers all three standard handles, so the child's input and output stay
            // null and only its errors go to the file.
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdError = standardError;
        }
        // Handles are inherited only when there is one to pass on.
        ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, standardError != nullptr, 0, nullptr,
                                   workingFolder.path().c_str(), &startup, &process));
    }

    // The visible top-level windows of the started process, now.
    std::vector<HWND> VisibleWindows() const
    {
        // The callback is a plain function pointer and cannot capture, so it gets its state
        // through the LPARAM.
        struct Search {
            DWORD processId;
            std::vector<HWND> found;
        } search{process.dwProcessId, {}};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* search = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == search->processId && IsWindowVisible(window)) {
                    search->found.push_back(window);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The started process's visible window titled "Arcavo".
    HWND WaitForWindow() const
    {
        HWND found = nullptr;
        // The window may take a while to appear and get its title, so the whole search is repeated
        // while messages are pumped. The result is null if it never turns up.
        PumpMessagesUntil([&] {
            for (HWND window : VisibleWindows()) {
                wchar_t title[64] = {};
                GetWindowTextW(window, title, 64);
                if (std::wstring(title) == L"Arcavo") {
                    found = window;
                }
            }
            return found != nullptr;
        });
        return found;
    }

    // The exit code; `visibleMeanwhile` collects the windows seen visible
    // while the process ran, looking as often as the system lets us.
    std::optional<DWORD> WaitForExit(std::set<HWND>* visibleMeanwhile = nullptr) const
    {
        const ULONGLONG end = GetTickCount64() + kExitPatienceMs;
        while (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT && GetTickCount64() < end) {
            if (visibleMeanwhile) {
                for (HWND window : VisibleWindows()) {
                    visibleMeanwhile->insert(window);
                }
            }
            PumpWaitingMessages();
            // Sleep(0) gives up only the rest of the time slice, so a window shown for a moment
            // has a good chance of being seen; without a set to fill, 10 ms between looks is
            // enough.
            Sleep(visibleMeanwhile ? 0 : 10);
        }
        // Tells an exit from a timeout, which may have ended the loop instead.
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    static RECT WindowRect(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    // Compares width and height rather than the right and bottom edges, so a wrong position does
    // not also show up as a wrong size.
    void ExpectWindowAt(HWND window, const RECT& expected)
    {
        RECT rect = WindowRect(window);
        EXPECT_EQ(rect.left, expected.left);
        EXPECT_EQ(rect.top, expected.top);
        EXPECT_EQ(rect.right - rect.left, expected.right - expected.left);
        EXPECT_EQ(rect.bottom - rect.top, expected.bottom - expected.top);
    }

    // Posting WM_CLOSE lets the program shut itself down. An empty result from WaitForExit is
    // unequal to 0, so a program that stays open fails here too.
    void CloseAndExpectExitCode0(HWND window)
    {
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForExit(), 0u);
    }

    TemporaryFolder workingFolder;
    PROCESS_INFORMATION process{};
};

TEST_F(RunningHostTest, TheWindowShowsTheApplicationWithTheArgumentsAndClosesWithExitCode0)
{
    const fs::path argumentsFile = workingFolder.path() / L"arguments.txt";
    // Has to come before Start: the child gets its copy of the environment when it is created.
    SetEnvironmentVariableW(L"ARCAVO_ARGS_FILE", argumentsFile.c_str());

    Start(BundleFolder(), L"one \"two words\"");
    HWND window = WaitForWindow();
    ASSERT_NE(window, nullptr);

    ExpectWindowAt(window, {10, 10, 10 + 500, 10 + 720});
    // The program path is left out, and the quoted words arrive as one argument without their
    // quotes.
    EXPECT_EQ(ReadWholeFile(argumentsFile), "one\ntwo words\n");

    // The application's one colour is what the window's client area shows.
    POINT centre{250, 360};
    // The point is half of 500 by 720 and lies inside the client area, even though the frame takes
    // some of that size.
    ClientToScreen(window, &centre);
    HDC screen = GetDC(nullptr);
    // The window can be visible before its first frame is drawn, so the pixel is polled.
    EXPECT_TRUE(PumpMessagesUntil([&] { return GetPixel(screen, centre.x, centre.y) == RGB(0x44, 0x8A, 0xFF); }));
    ReleaseDC(nullptr, screen);

    CloseAndExpectExitCode0(window);
}

TEST_F(RunningHostTest, WithoutTheCodeImageItReportsTheFailureAndShowsNoWindow)
{
    TemporaryFolder bundle;
    fs::copy_file(BundleFolder() / L"arcavo.exe", bundle.path() / L"arcavo.exe");
    fs::copy_file(BundleFolder() / L"arcavo_engine.dll", bundle.path() / L"arcavo_engine.dll");
    // The data folder exists but is empty, so the program and the engine load while the code image
    // is missing.
    fs::create_directory(bundle.path() / L"data");

    const fs::path errorFile = workingFolder.path() / L"stderr.txt";
    // The child can use the handle only if it is inheritable.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE standardError = CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(standardError, INVALID_HANDLE_VALUE);

    Start(bundle.path(), L"one", standardError);
    std::set<HWND> visible;
    // Looks for windows during the whole run, since one that opened and closed again would be gone
    // by the end.
    std::optional<DWORD> exitCode = WaitForExit(&visible);
    CloseHandle(standardError);

    // The program's own exit code; a process still running would give no value.
    EXPECT_EQ(exitCode, 1u);
    std::string text = ReadWholeFile(errorFile);
    EXPECT_TRUE(IsViewControllerFailureLine(text)) << text;
    EXPECT_TRUE(visible.empty());
}

// Changes the prefix-wide DPI for the processes started meanwhile.
class SystemDpi {
public:
    // Must be constructed before the process is started. It notes the present value, if there is
    // one, and then writes `dpi` over it.
    explicit SystemDpi(DWORD dpi)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        DWORD size = sizeof(saved);
        // Remembers whether the value existed at all, as a saved 0 could not tell that.
        hadValue = RegQueryValueExW(key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved), &size)
            == ERROR_SUCCESS;
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi));
    }
    // Runs even when an assertion leaves the test early, so the setting does not reach later
    // tests.
    ~SystemDpi()
    {
        if (hadValue) {
            RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved), sizeof(saved));
        } else {
            // There was no value before, so it is removed rather than set to something.
            RegDeleteValueW(key, L"LogPixels");
        }
        RegCloseKey(key);
    }

private:
    HKEY key = nullptr;
    DWORD saved = 0;
    bool hadValue = false;
};

TEST_F(RunningHostTest, At144DotsPerInchTheWindowIsOneAndAHalfTimesAsLarge)
{
    SystemDpi dpi(144);
    Start(BundleFolder(), L"");
    HWND window = WaitForWindow();
    ASSERT_NE(window, nullptr);

    // 144 / 96 = 1.5, applied to position and size alike: 10 becomes 15, 500 becomes 750 and 720
    // becomes 1080.
    ExpectWindowAt(window, {15, 15, 15 + 750, 15 + 1080});

    CloseAndExpectExitCode0(window);
}

} // namespace
