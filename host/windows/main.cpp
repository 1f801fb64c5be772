// arcavo.exe: opens the window and runs the UI engine with the application
// from the folder "data" beside the program.
#include "windows/command_line.h"
#include "windows/debug_console.h"
#include "windows/engine_project.h"
#include "windows/engine_window.h"

#include <objbase.h>
#include <windows.h>

#include <memory>

namespace {

// Before any other DLL is loaded: later loads search only System32 and the
// program's folder, never the working directory or PATH, where anyone could
// plant a DLL of a system name. Looked up by name because Windows 7 has it
// only with update KB2533623; kernel32 itself is always loaded already.
void RestrictDllSearch()
{
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefaultDllDirectories
        || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR)) {
        // Without it, at least the working directory leaves the search.
        SetDllDirectoryW(L"");
    }
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    RestrictDllSearch();
    // Output goes to the console of whoever started us, or to a new one under a debugger.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        OpenDebugConsole();
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    project.entryPointArguments = CommandLineArguments();

    auto window = std::make_unique<EngineWindow>(project);
    if (!window->OpenWindow(L"Arcavo", {10, 10}, {500, 720})) {
        window.reset();
        return 1;
    }
    window->SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.reset();
    return 0;
}
