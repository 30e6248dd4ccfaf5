// Host input turned into window messages: hit testing, capture, activation on click, double
// clicks, key routing to the focus window, and the key state that GetKeyState reads.
#pragma once

#include "platform/core/Backend.h"

namespace plat {

// Queues an event as if the back end had delivered it; tests drive the program with these.
void InjectInput(const InputEvent& event);

// Appends the back end's input to the pending input without routing it: no message is sent and
// no window procedure runs, so clock reads may call it.
void CollectHostInput();

// Collects the back end's input and the injected events, and routes each into the queue as
// messages. Called by the queue before it looks for input messages.
void RoutePendingInput();

// True when injected or host input waits to be routed.
bool HasPendingInput();

// The character a WM_KEYDOWN of this key types, for TranslateMessage; 0 for none.
char CharacterForKey(int virtualKey);

void ResetInput();

}
