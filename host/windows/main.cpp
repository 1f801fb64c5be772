// arcavo.exe: opens the window and runs the UI engine with the application
// from the folder "data" beside the program.
#include "command_line.h"
#include "debug_console.h"
#include "engine_project.h"
#include "engine_window.h"

#include <objbase.h>
#include <windows.h>

#include <memory>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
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
