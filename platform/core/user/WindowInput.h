// Host input turned into window messages: hit testing, capture, activation on click, double
// clicks, key routing to the focus window, and the key state that GetKeyState reads.
#pragma once

#include "platform/core/layer/Backend.h"

namespace plat {

struct KeyStateChange;

// Queues an event as if the back end had delivered it; tests drive the program with these.
void InjectInput(const InputEvent& event);

// Takes the input the back end holds (Backend::PollInput) into the pending input, in order,
// without routing it and without sending any message. Safe from clock reads and waits: it does
// nothing off the interface thread, outside Initialise/Shutdown, or inside itself.
void CollectHostInput();

// Collects the back end's input and routes each pending event into the queue as messages. Called
// by the queue before it looks for input messages; a call made while an event is routed (a
// procedure running a loop of its own) routes the events behind it.
void RoutePendingInput();

// The next button press starts a click of its own: it never makes a double click with the last
// one. Scripted answers click at one moment of the clock, where a user's clicks lie seconds apart.
void ForgetLastClick();

// True when injected or host input waits to be routed.
bool HasPendingInput();

// Makes an input message's key change the state GetKeyState reports; the queue calls it as the
// message is taken.
void ApplyKeyStateChange(const KeyStateChange& change);

// The character a WM_KEYDOWN of this key types, for TranslateMessage; 0 for none.
char CharacterForKey(int virtualKey);

}
