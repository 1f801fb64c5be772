// The top-level window that hosts the UI engine's view.
#pragma once

#include "windows/engine/arcavo_engine.h"
#include "windows/engine_project.h"
#include "windows/win32_window.h"

#include <memory>

// Holds a view controller only between OnWindowCreated and OnWindowDestroyed; while viewController
// is null, messages go straight to Win32Window.
class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    // Deletes through the engine's own function, so the library that allocated the controller also
    // frees it.
    struct ViewControllerDeleter {
        void operator()(ArcavoViewController* controller) const { ArcavoViewControllerDestroy(controller); }
    };

    EngineProject project;
    std::unique_ptr<ArcavoViewController, ViewControllerDeleter> viewController;
};
