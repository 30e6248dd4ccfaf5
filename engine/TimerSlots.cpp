// The timer slots: taking the lowest free slot, stopping by slot or by owner, and dispatching.
#include "engine/TimerSlots.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "platform/win32/User.h"

namespace zq {

ZQCBool TimerSlots::Add(HWND window, ZQCEngineObject* owner, std::int32_t* slot, std::int32_t elapse)
{
    std::int32_t free = 0;
    while (free < kCount && m_Slots[free].inUse)
        ++free;
    if (free == kCount)
        return false;
    // A negative elapse (a stored interval gone wrong) would become a timer of weeks.
    const UINT milliseconds = elapse > 0 ? static_cast<UINT>(elapse) : kDefaultElapse;
    if (SetTimer(window, static_cast<UINT_PTR>(free), milliseconds, nullptr) == 0) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        return false;
    }
    m_Slots[free] = Slot { owner, true, true };
    if (slot != nullptr)
        *slot = free;
    return true;
}

ZQCBool TimerSlots::KillOf(HWND window, ZQCEngineObject* owner, std::int32_t slot)
{
    if (slot == -1) {
        ZQCBool killed;
        for (std::int32_t i = 0; i < kCount; ++i) {
            if (m_Slots[i].inUse && m_Slots[i].owner == owner && Kill(window, i))
                killed = true;
        }
        return killed;
    }
    if (!IsSlot(slot) || !m_Slots[slot].inUse || m_Slots[slot].owner != owner)
        return false;
    return Kill(window, slot);
}

ZQCBool TimerSlots::Kill(HWND window, std::int32_t slot)
{
    if (!IsSlot(slot))
        return false;
    // The slot is freed whatever the window answers: its owner no longer wants the timer, or is
    // going, and a slot naming it would hand its messages to a later object at the same address.
    const bool running = static_cast<bool>(m_Slots[slot].active);
    m_Slots[slot] = Slot {};
    if (!running || ::KillTimer(window, static_cast<UINT_PTR>(slot)))
        return true;
    // A window that is gone (the engine names none once its main window has gone) took its
    // timers with it.
    if (window == nullptr || !IsWindow(window))
        return true;
    OhNoItsAnError(zq::msg::kCannotKillTimer);
    return false;
}

void TimerSlots::Dispatch(const ZQCMessageInfo& message) const
{
    const std::int32_t slot = message.m_WParam;
    if (!IsSlot(slot))
        return;
    const Slot& timer = m_Slots[slot];
    if (timer.inUse && timer.owner != nullptr)
        timer.owner->OnTimer(message);
}

void TimerSlots::StopAll(HWND window)
{
    for (std::int32_t slot = 0; slot < kCount; ++slot) {
        if (m_Slots[slot].active)
            ::KillTimer(window, static_cast<UINT_PTR>(slot));
        m_Slots[slot] = Slot {};
    }
}

}
