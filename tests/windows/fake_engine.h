// An engine in place of arcavo_engine.dll for the host's tests: it answers
// as a test tells it and remembers what the host asked of it.
#pragma once

#include "windows/engine/arcavo_engine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FakeEngine {
    // Answers.
    UINT dpi = 96;
    bool failViewController = false;
    // Handles a top-level message when it gives a result.
    std::function<std::optional<LRESULT>(UINT message)> handleTopLevelMessage;

    // What the host asked.
    HMONITOR dpiMonitor = nullptr;
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring codeImagePath;
    std::string entryPoint;
    bool argumentArrayGiven = false;
    std::vector<std::string> arguments;
    int viewWidth = 0;
    int viewHeight = 0;
    HWND view = nullptr;
    std::vector<UINT> offeredMessages;
    int fontReloads = 0;
    int nextFrameRegistrations = 0;
    int redraws = 0;
    int destroyedViewControllers = 0;

    // Renders the next frame: calls the registered callback, once.
    void RenderFrame();

    ArcavoFrameCallback nextFrame = nullptr;
    void* nextFrameUserData = nullptr;
};

// The fake all engine calls go to; a fresh one for every test.
FakeEngine& Fake();
void ResetFake();
