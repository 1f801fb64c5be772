// The view's child window and the frames the engine renders into it.
#pragma once

#include "windows/engine/engine_state.h"

// A child window of the given size, parented to the message-only window until
// the host embeds it.
HWND CreateViewWindow(int width, int height);

// Puts the engine's frame handling in front of whatever window procedure the
// application installed while it started.
void TakeOverPainting(ArcavoViewController& controller);

// Posts one frame request; requests made before it is rendered add nothing.
void ScheduleFrame(ArcavoViewController& controller);

UINT TopLevelMessageId();
