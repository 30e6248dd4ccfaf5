// The idle pass over the engine's idle handlers, with its time budget.
#include "engine/IdleWork.h"

#include "platform/win32/Multimedia.h"

namespace zq {

namespace {

// Whether tick a is at or after tick b, for ticks less than 2^31 ms apart across the wrap.
bool IsTickAtOrAfter(DWORD a, DWORD b)
{
    return static_cast<std::int32_t>(a - b) >= 0;
}

}

IdleWork::IdleWork()
{
}

ZQCBool IdleWork::Run(long idleCount)
{
    ZQCBool worked;
    m_Next = NextIdlePass::AfterMessage;
    if (!m_ApplicationActive)
        return worked;
    const DWORD start = GetTickCount();
    // The earliest moment any handler that reported work asked for; the merge lives here, so a
    // pass run from inside a handler cannot mix its asks into this one.
    NextIdlePass next = NextIdlePass::AfterMessage;
    DWORD nextTick = 0;
    // A handler may add handlers or remove any, itself included (a panel whose idle work closes
    // its page takes the page's others along): the walk goes on after the handler, or after its
    // place when it left, so every handler still there gets its turn once.
    ZQCListWalk walk(m_Handlers);
    while (ZQCEngineObject* handler = walk.Next<ZQCEngineObject>()) {
        m_Ask = Ask::Nothing;
        if (handler->OnIdle(idleCount)) {
            worked = true;
            if (m_Ask == Ask::Nothing) {
                next = NextIdlePass::Now;
            } else if (m_Ask == Ask::At && next != NextIdlePass::Now) {
                if (next == NextIdlePass::AfterMessage || !IsTickAtOrAfter(m_AskTick, nextTick))
                    nextTick = m_AskTick;
                next = NextIdlePass::At;
            }
        }
        if (GetTickCount() - start > kBudget) {
            // The handlers after this one have work of their own to do.
            next = NextIdlePass::Now;
            break;
        }
    }
    m_Ask = Ask::Nothing;
    m_Next = next;
    m_NextTick = nextTick;
    return worked;
}

void IdleWork::WorkDueAt(DWORD tick)
{
    // Two asks of one handler keep the earlier; an ask for a message yields to any time.
    if (m_Ask != Ask::At || !IsTickAtOrAfter(tick, m_AskTick))
        m_AskTick = tick;
    m_Ask = Ask::At;
}

void IdleWork::WorkWaitsForMessage()
{
    if (m_Ask == Ask::Nothing)
        m_Ask = Ask::Message;
}

}
