// A program of the real bundle (arcavo.exe, arcavo-cli.exe) started in a
// working folder of the test's choosing, as a user would start it there.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

// The bundle that scripts/build-windows leaves.
std::filesystem::path ApplicationBundleFolder();

// What a command-line run gave back.
struct CommandResult {
    std::optional<DWORD> exitCode;
    std::string output;
    std::string error;
};

// Runs `program` of the bundle with `arguments` (UTF-16, quoted as the
// command line wants them) in `folder`, with `input` as its standard input
// through a pipe, and collects both output pipes.
CommandResult RunInFolder(const std::wstring& program, const std::wstring& arguments,
                          const std::filesystem::path& folder, const std::string& input);

// The desktop program started in `folder`; ended with TerminateProcess if it
// is still running when this goes away.
class DesktopProgram {
public:
    explicit DesktopProgram(const std::filesystem::path& folder);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    bool started() const { return process.hProcess != nullptr; }
    // The visible top-level window titled "Arcavo"; null after `patienceMs`.
    HWND WaitForWindow(DWORD patienceMs) const;
    // The native window Qt made inside the view: it receives the input.
    static HWND ApplicationWindow(HWND topLevel);
    // The exit code, or nothing if it is still running after `patienceMs`.
    std::optional<DWORD> WaitForExit(DWORD patienceMs) const;

private:
    PROCESS_INFORMATION process{};
};

// Waits for `done`, dispatching this thread's messages, for `patienceMs` at
// most; gives done() at the end.
template <typename Condition>
bool WaitUntil(Condition done, DWORD patienceMs)
{
    const ULONGLONG end = GetTickCount64() + patienceMs;
    while (!done() && GetTickCount64() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(50);
    }
    return done();
}
