// Bounded message pumps for window tests: the calling thread's messages are
// pre-translated and dispatched as our loops do, until a condition holds or
// the time is up.
#pragma once

#include <windows.h>

#include <functional>

bool PumpMessagesUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 5000);
void PumpMessagesFor(DWORD dwMs);
