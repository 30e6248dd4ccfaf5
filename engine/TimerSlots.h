// The engine's fifteen timer slots: each slot that is taken is a timer of the engine's main window
// whose id is the slot index, and its WM_TIMER goes to the object that took the slot.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

class TimerSlots {
public:
    static constexpr int kCount = 15;
    // The elapse of a timer asked for with 0 or less.
    static constexpr UINT kDefaultElapse = 100;

    // Takes the lowest free slot for the owner (not owned) and starts the window's timer with the
    // slot's id; an elapse of 0 or below runs every 100 ms. False for no free slot (silently) or a
    // timer the window refuses (message 1019 in an OK box); the slot stays free then.
    ZQCBool Add(HWND window, ZQCEngineObject* owner, std::int32_t* slot, std::int32_t elapse);
    // Stops the owner's timer in the slot, or with slot -1 every timer of the owner (an owner
    // stops its timers once, before it is destroyed). False when nothing of the owner stopped.
    ZQCBool KillOf(HWND window, ZQCEngineObject* owner, std::int32_t slot);
    // Stops the slot's timer and frees the slot, whether or not the window stops the timer. False
    // for an id outside 0..14, or when the window refuses to stop the timer (message 1025). A
    // window that is gone (or none) took its timers with it: true, with no message.
    ZQCBool Kill(HWND window, std::int32_t slot);
    // Hands a WM_TIMER record to the owner of the slot its wParam names; ignored for a free slot or
    // an id outside the table.
    void Dispatch(const ZQCMessageInfo& message) const;
    // The owner of a taken slot; null for a free slot or an id outside 0..14.
    ZQCEngineObject* OwnerOf(std::int32_t slot) const { return IsSlot(slot) && m_Slots[slot].inUse ? m_Slots[slot].owner : nullptr; }
    // Frees every slot, stopping the timers still running without a message: at exit the window
    // may be gone already, and its timers with it.
    void StopAll(HWND window);

private:
    struct Slot {
        ZQCEngineObject* owner { nullptr };
        ZQCBool inUse;
        ZQCBool active;
    };

    static bool IsSlot(std::int32_t slot) { return slot >= 0 && slot < kCount; }

    Slot m_Slots[kCount] {};
};

}
