// What the engine's opaque handles hold.
#pragma once

#include "windows/engine/arcavo_engine.h"

#include <memory>
#include <string>
#include <vector>

struct ArcavoEngine {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring codeImagePath;
    std::string entryPoint;
    std::vector<std::string> arguments;
    ArcavoFrameCallback nextFrame = nullptr;
    void* nextFrameUserData = nullptr;
    // The running view controller, once the code image has started.
    ArcavoViewController* controller = nullptr;

    // Calls the pending next-frame callback, at most once.
    void FrameRendered();
};

struct ArcavoView {
    HWND window = nullptr;
};

struct ArcavoViewController {
    ~ArcavoViewController();

    std::unique_ptr<ArcavoEngine> engine;
    ArcavoView view;
    HMODULE codeImage = nullptr;
    // The argv handed to the entry point; it points into engine->arguments and
    // must live as long as the application does.
    std::vector<char*> argv;
    // The view's window procedure as the application left it.
    WNDPROC applicationProcedure = nullptr;
    bool framePending = false;
};
