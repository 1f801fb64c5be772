// The view controller: loads and starts the code image in its view, and
// passes the host's requests on to it.
#include "windows/engine/engine_state.h"
#include "windows/engine/view_window.h"

#include <iostream>

namespace {

ArcavoAppMain FindEntryPoint(HMODULE codeImage, const std::string& name)
{
    FARPROC function = GetProcAddress(codeImage, name.empty() ? ARCAVO_APP_ENTRY_POINT : name.c_str());
    return reinterpret_cast<ArcavoAppMain>(reinterpret_cast<void*>(function));
}

// Loads the image, finds the entry point, creates the view and runs the application, in that
// order, so an image without the entry point never gets a window. On false, whatever was already
// acquired stays in the controller for its destructor to release.
bool StartCodeImage(ArcavoViewController& controller, int width, int height)
{
    ArcavoEngine& engine = *controller.engine;
    // The code image finds its own DLLs in its folder and system ones in
    // System32 only. The path is always absolute (made from the program's folder).
    controller.codeImage = LoadLibraryExW(engine.codeImagePath.c_str(), nullptr,
                                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!controller.codeImage) {
        return false;
    }
    ArcavoAppMain entryPoint = FindEntryPoint(controller.codeImage, engine.entryPoint);
    if (!entryPoint) {
        return false;
    }
    controller.view.window = CreateViewWindow(width, height);
    if (!controller.view.window) {
        return false;
    }
    // These pointers refer to the engine's own strings, so engine.arguments must not change
    // afterwards. Two arguments give three entries, the last one null, with argc 2.
    for (std::string& argument : engine.arguments) {
        controller.argv.push_back(argument.data());
    }
    controller.argv.push_back(nullptr);
    if (entryPoint(static_cast<int>(engine.arguments.size()), controller.argv.data(), controller.view.window) != 0) {
        return false;
    }
    // Only after the entry point has returned: the procedure saved here must be the one the
    // application installed, or painting would bypass it.
    TakeOverPainting(controller);
    engine.controller = &controller;
    return true;
}

} // namespace

ArcavoViewController::~ArcavoViewController()
{
    // Cleared first, so that a font reload requested while the view is being destroyed finds no
    // controller. The engine and its argument strings are freed only after this body, with the
    // members.
    if (engine) {
        engine->controller = nullptr;
    }
    // The application's window procedure lives in the code image: the view goes first.
    if (view.window && IsWindow(view.window)) {
        // IsWindow is checked because a parent window destroys its children, so an embedded view
        // may already be gone.
        DestroyWindow(view.window);
    }
    if (codeImage) {
        FreeLibrary(codeImage);
    }
}

extern "C" {

ArcavoViewController* ArcavoViewControllerCreate(int width, int height, ArcavoEngine* engine)
{
    auto controller = std::make_unique<ArcavoViewController>();
    // Ownership is taken before anything can fail, so each early return frees the engine too.
    controller->engine.reset(engine);
    if (!engine || !StartCodeImage(*controller, width, height)) {
        std::cerr << "Failed to create view controller." << std::endl;
        return nullptr;
    }
    return controller.release();
}

ArcavoEngine* ArcavoViewControllerGetEngine(ArcavoViewController* controller)
{
    return controller ? controller->engine.get() : nullptr;
}

ArcavoView* ArcavoViewControllerGetView(ArcavoViewController* controller)
{
    return controller && controller->view.window ? &controller->view : nullptr;
}

HWND ArcavoViewGetWindow(ArcavoView* view)
{
    return view ? view->window : nullptr;
}

bool ArcavoViewControllerHandleTopLevelMessage(ArcavoViewController* controller, HWND window, UINT message,
                                               WPARAM wparam, LPARAM lparam, LRESULT* result)
{
    if (!controller || !IsWindow(controller->view.window)) {
        return false;
    }
    // The offer can live on the stack because SendMessageW returns only after the view's procedure
    // has handled it. A zero return means unhandled, and the caller's result is then left
    // untouched.
    ArcavoTopLevelMessage offer{window, message, wparam, lparam, 0};
    if (!SendMessageW(controller->view.window, TopLevelMessageId(), 0, reinterpret_cast<LPARAM>(&offer))) {
        return false;
    }
    if (result) {
        *result = offer.result;
    }
    return true;
}

void ArcavoViewControllerForceRedraw(ArcavoViewController* controller)
{
    if (controller) {
        ScheduleFrame(*controller);
    }
}

void ArcavoViewControllerDestroy(ArcavoViewController* controller)
{
    delete controller;
}

} // extern "C"
