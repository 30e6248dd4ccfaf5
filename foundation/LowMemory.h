// Guards against running out of memory: the start-up check of physical memory, an emergency
// reserve released the moment an allocation fails, and the one low-memory box.
#pragma once

#include <cstddef>

// Compares total physical memory with MinimumkRAM and, while it is smaller, shows message 1093
// with Abort/Retry/Ignore; Retry measures again.
void CheckMinimumMemory();

// Takes the 20,480-byte reserve (once per run) and installs the new-handler that calls
// OnOutOfMemory when operator new fails. With Retry the allocation is tried again; with Cancel
// it fails, so new (std::nothrow) answers null.
void InstallLowMemoryHandler();

// Releases the reserve and asks the user (message 1063, Retry/Cancel). Non-zero means try the
// allocation again. A call made while its own box is showing answers 0 and shows nothing.
int OnOutOfMemory(std::size_t size);

// Releases the reserve and shows message 1063 in an OK box, answering the box; 0 without a box
// while the low-memory box is already showing.
int ReportLowMemory();

// Releases the reserve when it is still held; called at shutdown.
void FreeMemoryReserve();

namespace zq {

// True while the emergency reserve is held.
bool HoldsMemoryReserve();

// Puts back the new-handler that was in place before InstallLowMemoryHandler.
void RemoveLowMemoryHandler();

}
