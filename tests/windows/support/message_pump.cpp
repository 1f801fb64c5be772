/*
 * Runs the calling thread's message queue, either once until it is empty or repeatedly until a
 * condition holds.
 */
#include "message_pump.h"

#include <windows.h>

namespace {

constexpr ULONGLONG kPatienceMs = 10000;

void Dispatch()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

bool PumpMessagesUntil(const std::function<bool()>& done)
{
    const ULONGLONG end = GetTickCount64() + kPatienceMs;
    while (!done() && GetTickCount64() < end) {
        Dispatch();
        if (!done()) {
            // Wakes for new input, or after 50 ms to check conditions that no message announces.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    return done();
}

void PumpWaitingMessages()
{
    Dispatch();
}
