// What the probe code image saw, for the engine's tests (read through its
// exported arcavo_probe_record).
#pragma once

#include <windows.h>

struct ProbeRecord {
    int starts;
    int argc;
    char arguments[8][64];
    bool argvEndsWithNull;
    HWND parentWindow;
    RECT parentClientAtStart;
    LONG_PTR parentStyle;
    int framesDrawn;
    int fontChanges;
};

// The top-level message the probe handles, and its answer.
constexpr UINT kProbeHandledMessage = WM_APP + 7;
constexpr LRESULT kProbeAnswer = 4242;

// The colour the probe draws its frames in.
constexpr COLORREF kProbeColour = RGB(0x12, 0x9C, 0x56);

using ProbeRecordFunction = ProbeRecord* (*)();
