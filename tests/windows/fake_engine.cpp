/*
 * Implements the engine's C functions on top of one replaceable FakeEngine, so the host can be
 * tested without a real engine. Calls from the host store their arguments or raise a counter
 * there, and answers such as the dpi or a refused controller are read from it. The handles given
 * out are fixed markers without state, so a handle kept from before ResetFake still works and then
 * reaches the new fake. The view is the one real thing, a native window that the host can move and
 * size.
 */
#include "fake_engine.h"

#include <utility>

// The handles are the fake itself, or a marker for the view.
struct ArcavoEngine {};
struct ArcavoViewController {};
struct ArcavoView {};

namespace {

FakeEngine* current = new FakeEngine;
ArcavoEngine engineHandle;
ArcavoViewController controllerHandle;
ArcavoView viewHandle;

} // namespace

FakeEngine& Fake()
{
    return *current;
}

// Replacing the whole object brings back the defaults of all its members. References obtained from
// Fake() earlier are invalid afterwards.
void ResetFake()
{
    // The view may already be gone along with its parent window, so its handle is checked before
    // use.
    if (current->view && IsWindow(current->view)) {
        DestroyWindow(current->view);
    }
    delete current;
    current = new FakeEngine;
}

void FakeEngine::RenderFrame()
{
    // The callback is cleared before it runs. One that registers itself again is thus kept for the
    // next frame, and a second call without a registration does nothing.
    if (ArcavoFrameCallback callback = std::exchange(nextFrame, nullptr)) {
        callback(nextFrameUserData);
    }
}

extern "C" {

UINT ArcavoGetDpiForMonitor(HMONITOR monitor)
{
    Fake().dpiMonitor = monitor;
    return Fake().dpi;
}

void ArcavoResyncOutputStreams(void)
{
}

ArcavoEngine* ArcavoEngineCreate(const ArcavoEngineProperties* properties)
{
    // The texts and arguments are copied, so tests can read them after the host's own are gone.
    FakeEngine& fake = Fake();
    fake.assetsPath = properties->assetsPath;
    fake.icuDataPath = properties->icuDataPath;
    fake.codeImagePath = properties->codeImagePath;
    fake.entryPoint = properties->entryPoint;
    fake.argumentArrayGiven = properties->entryPointArguments != nullptr;
    // With no arguments this is a null pointer plus zero, an empty range that leaves the list
    // empty.
    fake.arguments.assign(properties->entryPointArguments,
                          properties->entryPointArguments + properties->entryPointArgumentCount);
    return &engineHandle;
}

ArcavoViewController* ArcavoViewControllerCreate(int width, int height, ArcavoEngine*)
{
    FakeEngine& fake = Fake();
    // Recorded before the failure check, so the requested size is known even when no controller is
    // given.
    fake.viewWidth = width;
    fake.viewHeight = height;
    if (fake.failViewController) {
        return nullptr;
    }
    // Starts under the message-only parent, out of sight until the host gives it a parent of its
    // own.
    fake.view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
    return &controllerHandle;
}

ArcavoEngine* ArcavoViewControllerGetEngine(ArcavoViewController* controller)
{
    return controller ? &engineHandle : nullptr;
}

ArcavoView* ArcavoViewControllerGetView(ArcavoViewController* controller)
{
    return controller ? &viewHandle : nullptr;
}

HWND ArcavoViewGetWindow(ArcavoView*)
{
    return Fake().view;
}

bool ArcavoViewControllerHandleTopLevelMessage(ArcavoViewController*, HWND, UINT message, WPARAM, LPARAM,
                                               LRESULT* result)
{
    FakeEngine& fake = Fake();
    // Recorded before the handler is asked, so declined messages are listed too.
    fake.offeredMessages.push_back(message);
    if (!fake.handleTopLevelMessage) {
        return false;
    }
    std::optional<LRESULT> handled = fake.handleTopLevelMessage(message);
    // The result is written only for a handled message; otherwise the caller's value stays
    // untouched.
    if (handled) {
        *result = *handled;
    }
    return handled.has_value();
}

void ArcavoEngineReloadSystemFonts(ArcavoEngine*)
{
    ++Fake().fontReloads;
}

void ArcavoEngineSetNextFrameCallback(ArcavoEngine*, ArcavoFrameCallback callback, void* userData)
{
    FakeEngine& fake = Fake();
    // Counts each registration, though a new callback replaces one still waiting.
    ++fake.nextFrameRegistrations;
    fake.nextFrame = callback;
    fake.nextFrameUserData = userData;
}

void ArcavoViewControllerForceRedraw(ArcavoViewController*)
{
    ++Fake().redraws;
}

void ArcavoViewControllerDestroy(ArcavoViewController*)
{
    FakeEngine& fake = Fake();
    ++fake.destroyedViewControllers;
    // Destroying the host window takes its child along, so the view may no longer exist here. The
    // call is counted either way.
    if (fake.view && IsWindow(fake.view)) {
        DestroyWindow(fake.view);
    }
    fake.view = nullptr;
}

} // extern "C"
