// A code image for the engine's tests: records what the engine gives it and
// does with its view.
#include "probe_app.h"
#include "windows/engine/arcavo_engine.h"

#include <cstring>

namespace {

ProbeRecord record;
WNDPROC viewProcedure = nullptr;
HBRUSH probeBrush = CreateSolidBrush(kProbeColour);

LRESULT CALLBACK ProbeProcedure(HWND view, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The registered number belongs to the name, so it is looked up once, at the first message,
    // and kept.
    static const UINT topLevelMessage = RegisterWindowMessageW(ARCAVO_TOP_LEVEL_MESSAGE_NAME);
    // For this message wparam carries the device context to draw in. Returning here keeps the
    // earlier procedure from painting over the fill.
    if (message == WM_PRINTCLIENT) {
        ++record.framesDrawn;
        RECT client;
        GetClientRect(view, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, probeBrush);
        return 0;
    }
    // Only counted: the message still goes on to the earlier procedure below.
    if (message == WM_FONTCHANGE) {
        ++record.fontChanges;
    }
    if (message == topLevelMessage) {
        // lparam points to the sender's structure, so the answer is written there and the 1 only
        // says that there is one. An offer with another message falls through.
        auto* offer = reinterpret_cast<ArcavoTopLevelMessage*>(lparam);
        if (offer->message == kProbeHandledMessage) {
            offer->result = kProbeAnswer;
            return 1;
        }
    }
    return CallWindowProcW(viewProcedure, view, message, wparam, lparam);
}

int Start(int argc, char** argv, void* parentWindow)
{
    // Clears what an earlier start left, and also gives each argument slot the final zero that the
    // 63-character copy below relies on.
    record = {};
    ++record.starts;
    record.argc = argc;
    // With ten arguments argc still records 10, while only the first eight are copied.
    for (int i = 0; i < argc && i < 8; ++i) {
        std::strncpy(record.arguments[i], argv[i], 63);
    }
    // Reads one entry past the arguments, so argv must have argc + 1 entries.
    record.argvEndsWithNull = argv[argc] == nullptr;
    auto view = static_cast<HWND>(parentWindow);
    record.parentWindow = view;
    GetClientRect(view, &record.parentClientAtStart);
    record.parentStyle = GetWindowLongPtrW(view, GWL_STYLE);
    // Keeps the replaced procedure, since ProbeProcedure hands it whatever it does not answer
    // itself.
    viewProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProbeProcedure)));
    return 0;
}

} // namespace

extern "C" __declspec(dllexport) int arcavo_app_main(int argc, char** argv, void* parentWindow)
{
    return Start(argc, argv, parentWindow);
}

// Starts as the default one does, then reports that the application could not start.
extern "C" __declspec(dllexport) int probe_failing_main(int argc, char** argv, void* parentWindow)
{
    Start(argc, argv, parentWindow);
    // Undoes the replacement made in Start, so the view's messages no longer reach ProbeProcedure.
    SetWindowLongPtrW(static_cast<HWND>(parentWindow), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(viewProcedure));
    return 3;
}

extern "C" __declspec(dllexport) ProbeRecord* arcavo_probe_record()
{
    // Points to the live record, so later frames and font changes show through the same pointer.
    return &record;
}
