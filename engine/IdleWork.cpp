// The idle pass over the engine's idle handlers, with its time budget.
#include "engine/IdleWork.h"

#include "platform/win32/Multimedia.h"

namespace zq {

IdleWork::IdleWork()
{
    m_Handlers.SetOwnsItems(false);
}

ZQCBool IdleWork::Run(long idleCount)
{
    ZQCBool worked;
    if (!m_ApplicationActive)
        return worked;
    const DWORD start = GetTickCount();
    // A handler may add handlers or remove any, itself included (a panel whose idle work closes
    // its page takes the page's others along): the walk goes on after the handler, or after its
    // place when it left, so every handler still there gets its turn once.
    ZQCListWalk walk(m_Handlers);
    while (ZQCEngineObject* handler = walk.Next<ZQCEngineObject>()) {
        if (handler->OnIdle(idleCount))
            worked = true;
        if (GetTickCount() - start > kBudget)
            break;
    }
    return worked;
}

}
