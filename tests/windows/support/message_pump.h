// Waiting in tests for things that happen through this thread's messages.
#pragma once

#include <functional>

// Dispatches this thread's messages until `done` holds, for ten seconds at
// most; gives done() at the end.
bool PumpMessagesUntil(const std::function<bool()>& done);

// Dispatches the messages already waiting.
void PumpWaitingMessages();
