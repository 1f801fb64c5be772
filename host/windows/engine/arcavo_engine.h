// The UI engine's Windows library (arcavo_engine.dll) as the host program
// drives it, and what it expects of the application's code image.
//
// How the code image is run. The engine loads the code image (data\app.so,
// resolved against the host program's folder, never the working directory)
// when a view controller is created, looks up its entry point
//
//     extern "C" int arcavo_app_main(int argc, char** argv, void* parent_window);
//
// and calls it once, on the UI thread, before ArcavoViewControllerCreate
// returns. argv holds the entry-point arguments as UTF-8 (argv[argc] is null;
// the strings stay valid until the view controller is destroyed) and
// parent_window is the view's child window (HWND), still without its final
// parent. The entry point sets the application up in that window (it may
// subclass it, create child windows and timers) and returns promptly: 0 when
// the application started, anything else when it could not, which fails the
// view controller. The host's message loop drives everything afterwards.
//
// Frames. The engine owns the view's painting. Whenever a frame is due (a
// forced redraw, WM_PAINT, a size change) it sends WM_PRINTCLIENT to the
// view's window procedure with the device context of an off-screen frame,
// the application draws its whole client area there, and the engine puts the
// frame on screen when the view is visible. A frame is rendered even while
// the host keeps its window hidden; the next-frame callback comes after it.
//
// Top-level messages. A message the host offers is sent to the view as the
// registered message named ARCAVO_TOP_LEVEL_MESSAGE_NAME with lParam pointing
// to an ArcavoTopLevelMessage; a window procedure that handles it fills in
// `result` and returns non-zero. Unknown to the application, it stays
// unhandled.
//
// Font changes. A system font reload sends WM_FONTCHANGE to the view and
// schedules a frame.
//
// On destruction the view window is destroyed first (the application gets
// its WM_DESTROY there and must release everything it set up) and the code
// image is unloaded after.
#pragma once

#include <windows.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef ARCAVO_ENGINE_BUILD
#define ARCAVO_ENGINE_API __declspec(dllexport)
#else
#define ARCAVO_ENGINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The entry point looked up when ArcavoEngineProperties::entryPoint is empty.
#define ARCAVO_APP_ENTRY_POINT "arcavo_app_main"
typedef int (*ArcavoAppMain)(int argc, char** argv, void* parentWindow);

#define ARCAVO_TOP_LEVEL_MESSAGE_NAME L"ArcavoTopLevelMessage"
typedef struct ArcavoTopLevelMessage {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result;
} ArcavoTopLevelMessage;

typedef struct ArcavoEngine ArcavoEngine;
typedef struct ArcavoViewController ArcavoViewController;
typedef struct ArcavoView ArcavoView;

// Relative paths are taken from the host program's folder.
typedef struct ArcavoEngineProperties {
    const wchar_t* assetsPath;
    const wchar_t* icuDataPath;
    const wchar_t* codeImagePath;
    // Null or empty: ARCAVO_APP_ENTRY_POINT.
    const char* entryPoint;
    int entryPointArgumentCount;
    // Null when the count is 0.
    const char** entryPointArguments;
} ArcavoEngineProperties;

typedef void (*ArcavoFrameCallback)(void* userData);

// 1. Dots per inch of a monitor; 96 where the system cannot tell.
ARCAVO_ENGINE_API UINT ArcavoGetDpiForMonitor(HMONITOR monitor);

// 2. After the host opened a console: the engine's own output streams follow
// the process's new standard output and error.
ARCAVO_ENGINE_API void ArcavoResyncOutputStreams(void);

// 3. An engine from the project's paths, entry point and arguments (all
// copied). Nothing is loaded yet. Null when properties or the code image
// path are missing.
ARCAVO_ENGINE_API ArcavoEngine* ArcavoEngineCreate(const ArcavoEngineProperties* properties);

// 4. A view controller with a view of width x height physical pixels. It
// takes over the engine, also when it fails, and runs the code image. On
// failure it writes "Failed to create view controller." to standard error and
// gives null.
ARCAVO_ENGINE_API ArcavoViewController* ArcavoViewControllerCreate(int width, int height, ArcavoEngine* engine);

// 5. View access.
ARCAVO_ENGINE_API ArcavoEngine* ArcavoViewControllerGetEngine(ArcavoViewController* controller);
ARCAVO_ENGINE_API ArcavoView* ArcavoViewControllerGetView(ArcavoViewController* controller);
ARCAVO_ENGINE_API HWND ArcavoViewGetWindow(ArcavoView* view);

// 6. Offers a message of the top-level window; true when it was handled, with
// the result to return in *result.
ARCAVO_ENGINE_API bool ArcavoViewControllerHandleTopLevelMessage(ArcavoViewController* controller, HWND window,
                                                                 UINT message, WPARAM wparam, LPARAM lparam,
                                                                 LRESULT* result);

// 7. The system fonts changed.
ARCAVO_ENGINE_API void ArcavoEngineReloadSystemFonts(ArcavoEngine* engine);

// 8. Calls `callback(userData)` once, after the next frame has been rendered.
// A later registration replaces one not yet called.
ARCAVO_ENGINE_API void ArcavoEngineSetNextFrameCallback(ArcavoEngine* engine, ArcavoFrameCallback callback,
                                                        void* userData);

// 9. Schedules a frame even if the view has nothing new to show.
ARCAVO_ENGINE_API void ArcavoViewControllerForceRedraw(ArcavoViewController* controller);

// 10. Destroys the view, unloads the code image and shuts the engine down.
ARCAVO_ENGINE_API void ArcavoViewControllerDestroy(ArcavoViewController* controller);

#ifdef __cplusplus
}
#endif
