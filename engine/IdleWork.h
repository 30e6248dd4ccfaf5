// The engine's idle work: the handlers that get idle time, in the order they were added, and the
// application-active flag that keeps idle time from a program in the background.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

// When the message loop's next idle pass falls due, as the handlers that reported work asked.
enum class NextIdlePass {
    Now,          // at once: a handler reported work and named no time
    At,           // when the clock reaches a tick, unless a message comes first
    AfterMessage, // after the next message: nothing that was reported falls due by itself
};

class IdleWork {
public:
    // The longest an idle pass goes on giving time to further handlers.
    static constexpr DWORD kBudget = 500;

    // The handler list does not own its handlers.
    IdleWork();
    IdleWork(const IdleWork&) = delete;
    IdleWork& operator=(const IdleWork&) = delete;

    // Appends the handler (not owned); false when no node can be allocated.
    ZQCBool Add(ZQCEngineObject* handler) { return m_Handlers.Append(handler); }
    // Takes the handler out; false when it is not there.
    ZQCBool Remove(ZQCEngineObject* handler) { return m_Handlers.Remove(handler); }
    // One idle pass: each handler in order, until more than kBudget ms have passed (checked after
    // each). Nothing while the application is not active. True when some handler did work. A
    // handler may add handlers or remove any, itself included, while it runs; the pass goes on
    // with the handlers after it, those added included.
    ZQCBool Run(long idleCount);

    // Said by a handler while it runs, about the work it reports: the work next falls due when
    // the clock reaches tick, so the loop may wait until then. A handler that reports work and
    // says nothing is called again at once.
    void WorkDueAt(DWORD tick);
    // Said by a handler while it runs: the work it reports waits for a message.
    void WorkWaitsForMessage();
    // After a pass that reported work: when the next pass is due, with its tick for At. The
    // earliest ask wins; a pass cut short by the budget is followed at once.
    NextIdlePass GetNextPass(DWORD& tick) const
    {
        tick = m_NextTick;
        return m_Next;
    }

    void SetApplicationActive(ZQCBool active) { m_ApplicationActive = active; }
    ZQCBool IsApplicationActive() const { return m_ApplicationActive; }

private:
    // What the handler running now asked about its next work.
    enum class Ask { Nothing, At, Message };

    ZQCIdleHandlerList m_Handlers;
    ZQCBool m_ApplicationActive { true };
    Ask m_Ask { Ask::Nothing };
    DWORD m_AskTick { 0 };
    NextIdlePass m_Next { NextIdlePass::Now };
    DWORD m_NextTick { 0 };
};

}
