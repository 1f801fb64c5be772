/*
 * Starts the bundle's programs with CreateProcessW and watches them from outside. RunInFolder
 * gives the child one end of each of three pipes, feeds the input, drains both outputs and returns
 * them with the exit code. DesktopProgram keeps its process handles for its whole lifetime
 * instead, and its waiting methods poll through WaitUntil, so this thread's messages keep flowing
 * meanwhile. Both take the program by its full quoted path and use the caller's folder only as the
 * working folder.
 */
#include "bundle_process.h"

#include "test_files.h"

#include <thread>
#include <vector>

namespace fs = std::filesystem;

// lexically_normal folds ".." steps in the text alone and never looks at the disk, so a missing
// bundle shows up only when a process fails to start.
fs::path ApplicationBundleFolder()
{
    // ARCAVO_APPLICATION_BUNDLE_RELATIVE: the bundle seen from this program's folder.
    return (ProgramFolder() / ARCAVO_APPLICATION_BUNDLE_RELATIVE).lexically_normal();
}

namespace {

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// A pipe whose `inheritedEnd` the child gets.
Pipe MakePipe(bool childReads)
{
    // TRUE makes both ends inheritable at first; one of them is taken back below.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    Pipe pipe;
    CreatePipe(&pipe.read, &pipe.write, &inheritable, 0);
    // The end kept here must not be inherited: a child holding a copy of the write end of its own
    // standard input would never see that input end.
    SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

std::string ReadAll(HANDLE handle)
{
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    // ReadFile fails once the last write handle is closed, which is the ordinary end of the loop.
    // Appending by count keeps zero bytes in the text.
    while (ReadFile(handle, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    return text;
}

} // namespace

CommandResult RunInFolder(const std::wstring& program, const std::wstring& arguments, const fs::path& folder,
                          const std::string& input)
{
    Pipe in = MakePipe(true);
    Pipe out = MakePipe(false);
    Pipe err = MakePipe(false);
    std::wstring commandLine = L"\"" + (ApplicationBundleFolder() / program).wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    CommandResult result;
    // With no application name given, the program is taken from the first quoted part of the
    // command line. data() is passed because CreateProcessW may write into that buffer.
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        folder.c_str(), &startup, &process);
    // The child has its own copies by now. An output write end left open here would keep ReadAll
    // from ever meeting the end of the pipe.
    CloseHandle(in.read);
    CloseHandle(out.write);
    CloseHandle(err.write);
    if (!started) {
        CloseHandle(in.write);
        CloseHandle(out.read);
        CloseHandle(err.read);
        // exitCode stays empty, as it does after a timeout, so comparing it with any number fails.
        return result;
    }
    // Both outputs drained at once, so neither pipe can fill up and stall it.
    std::thread errorReader([&] { result.error = ReadAll(err.read); });
    DWORD written = 0;
    WriteFile(in.write, input.data(), DWORD(input.size()), &written, nullptr);
    // Closing the write end is what gives the child end of file after the input.
    CloseHandle(in.write);
    result.output = ReadAll(out.read);
    // The thread writes into result, so it must be finished before result is returned.
    errorReader.join();
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = code;
    } else {
        // The 99 is not reported: exitCode stays empty.
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(out.read);
    CloseHandle(err.read);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return result;
}

DesktopProgram::DesktopProgram(const fs::path& folder)
{
    std::wstring commandLine = L"\"" + (ApplicationBundleFolder() / L"arcavo.exe").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &process)) {
        // Zeroed handles make started() false and let the destructor return early.
        process = {};
    }
}

DesktopProgram::~DesktopProgram()
{
    if (!process.hProcess) {
        return;
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess returns before the process is gone; the wait lets its open files be
        // released before the caller goes on.
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

HWND DesktopProgram::WaitForWindow(DWORD patienceMs) const
{
    struct Search {
        DWORD processId;
        HWND found;
    } search{process.dwProcessId, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                    auto* search = reinterpret_cast<Search*>(data);
                    DWORD owner = 0;
                    GetWindowThreadProcessId(window, &owner);
                    wchar_t title[64] = {};
                    GetWindowTextW(window, title, 64);
                    if (owner == search->processId && IsWindowVisible(window) && std::wstring(title) == L"Arcavo") {
                        search->found = window;
                    }
                    // Going on through every window means that the last match wins.
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        patienceMs);
    return search.found;
}

// EnumChildWindows also visits deeper descendants; the first whose class name begins with "Qt"
// ends the search, and without one the result is null.
HWND DesktopProgram::ApplicationWindow(HWND topLevel)
{
    HWND found = nullptr;
    EnumChildWindows(
        topLevel,
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (wcsncmp(name, L"Qt", 2) == 0) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::optional<DWORD> DesktopProgram::WaitForExit(DWORD patienceMs) const
{
    // WaitUntil tests the condition once more at the end, so even a patience of 0 notices a
    // process that has already exited.
    if (!WaitUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, patienceMs)) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
}
