/*
 * Runs the engine's view inside a top-level window. Creating the window starts a view controller
 * at the client area's size, embeds its view and requests a first frame, whose callback shows the
 * window. From then on messages are offered to the application first and reach Win32Window only if
 * it leaves them unhandled.
 */
#include "windows/engine_window.h"

#include <vector>

namespace {

ArcavoViewController* CreateViewController(int width, int height, const EngineProject& project)
{
    std::vector<const char*> arguments;
    for (const std::string& argument : project.entryPointArguments) {
        arguments.push_back(argument.c_str());
    }
    ArcavoEngineProperties properties{};
    properties.assetsPath = project.assetsPath.c_str();
    properties.icuDataPath = project.icuDataPath.c_str();
    properties.codeImagePath = project.codeImagePath.c_str();
    properties.entryPoint = project.entryPoint.c_str();
    properties.entryPointArgumentCount = static_cast<int>(arguments.size());
    properties.entryPointArguments = arguments.empty() ? nullptr : arguments.data();
    // The local array may end with this function because the engine copies the arguments. A null
    // engine simply yields a null controller.
    return ArcavoViewControllerCreate(width, height, ArcavoEngineCreate(&properties));
}

} // namespace

EngineWindow::EngineWindow(const EngineProject& project) : project(project)
{
}

EngineWindow::~EngineWindow() = default;

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (viewController) {
        LRESULT result = 0;
        if (ArcavoViewControllerHandleTopLevelMessage(viewController.get(), window, message, wparam, lparam, &result)) {
            return result;
        }
    }
    if (message == WM_FONTCHANGE && viewController) {
        ArcavoEngineReloadSystemFonts(ArcavoViewControllerGetEngine(viewController.get()));
    }
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

bool EngineWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated()) {
        return false;
    }
    RECT frame = ClientRect();
    viewController.reset(CreateViewController(frame.right - frame.left, frame.bottom - frame.top, project));
    // Both getters accept a null controller and return null, so the check below also covers a
    // failed start.
    ArcavoEngine* engine = ArcavoViewControllerGetEngine(viewController.get());
    ArcavoView* view = ArcavoViewControllerGetView(viewController.get());
    if (!engine || !view) {
        return false;
    }
    EmbedChildView(ArcavoViewGetWindow(view));
    // Hidden until the engine has something to show.
    ArcavoEngineSetNextFrameCallback(
        engine, [](void* self) { static_cast<EngineWindow*>(self)->ShowNormal(); }, this);
    // The window is still hidden and may get no paint message; without this request the callback
    // that shows it might not run.
    ArcavoViewControllerForceRedraw(viewController.get());
    return true;
}

void EngineWindow::OnWindowDestroyed()
{
    if (viewController) {
        // reset empties the pointer before deleting, so messages arriving during the destruction
        // skip the engine.
        viewController.reset();
    }
}
