// The engine itself: monitor DPI, output streams, what the engine is made
// from, the font reload and the next-frame callback.
#include "windows/engine/engine_state.h"
#include "windows/engine/view_window.h"

#include <shellscalingapi.h>
#include <shlwapi.h>

#include <iostream>
#include <utility>

namespace {

constexpr UINT kDefaultDpi = 96;

std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The bundle's files are found beside the program, wherever it was started from.
std::wstring FromProgramFolder(const wchar_t* path)
{
    if (!path) {
        return {};
    }
    if (!PathIsRelativeW(path)) {
        return path;
    }
    return ProgramFolder() + path;
}

} // namespace

void ArcavoEngine::FrameRendered()
{
    if (ArcavoFrameCallback callback = std::exchange(nextFrame, nullptr)) {
        callback(std::exchange(nextFrameUserData, nullptr));
    }
}

extern "C" {

UINT ArcavoGetDpiForMonitor(HMONITOR monitor)
{
    // Looked up at run time: Windows 7 and 8 have no GetDpiForMonitor.
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    static const auto getDpiForMonitor = [] {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        FARPROC function = shcore ? GetProcAddress(shcore, "GetDpiForMonitor") : nullptr;
        return reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void*>(function));
    }();
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) {
        return dpiX;
    }
    return kDefaultDpi;
}

void ArcavoResyncOutputStreams(void)
{
    // The engine has its own C++ runtime: its streams may have failed while the
    // process had no console and must be tied to the reopened ones again.
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
    std::wcout.clear();
    std::wcerr.clear();
}

ArcavoEngine* ArcavoEngineCreate(const ArcavoEngineProperties* properties)
{
    if (!properties || !properties->codeImagePath) {
        return nullptr;
    }
    auto* engine = new ArcavoEngine;
    engine->assetsPath = FromProgramFolder(properties->assetsPath);
    engine->icuDataPath = FromProgramFolder(properties->icuDataPath);
    engine->codeImagePath = FromProgramFolder(properties->codeImagePath);
    engine->entryPoint = properties->entryPoint ? properties->entryPoint : "";
    for (int i = 0; i < properties->entryPointArgumentCount; ++i) {
        engine->arguments.emplace_back(properties->entryPointArguments[i]);
    }
    return engine;
}

void ArcavoEngineReloadSystemFonts(ArcavoEngine* engine)
{
    if (!engine || !engine->controller) {
        return;
    }
    SendMessageW(engine->controller->view.window, WM_FONTCHANGE, 0, 0);
    ScheduleFrame(*engine->controller);
}

void ArcavoEngineSetNextFrameCallback(ArcavoEngine* engine, ArcavoFrameCallback callback, void* userData)
{
    if (!engine) {
        return;
    }
    engine->nextFrame = callback;
    engine->nextFrameUserData = userData;
}

} // extern "C"
