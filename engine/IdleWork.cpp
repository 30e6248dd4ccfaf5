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
    // Walked by index, found again after each call: a handler may add handlers or remove any,
    // itself included (a panel whose idle work closes its page takes the page's others along).
    // The walk goes on with the handler that followed, wherever it now stands; when that one
    // left too, after this handler, or at its old place when it left.
    for (std::int32_t i = 0; ZQCEngineObject* handler = m_Handlers.GetAt(i);) {
        ZQCEngineObject* next = m_Handlers.GetAt(i + 1);
        if (handler->OnIdle(idleCount))
            worked = true;
        if (GetTickCount() - start > kBudget)
            break;
        std::int32_t resume = next != nullptr ? IndexOf(next) : -1;
        if (resume < 0) {
            const std::int32_t self = IndexOf(handler);
            resume = self >= 0 ? self + 1 : i;
        }
        i = resume;
    }
    return worked;
}

std::int32_t IdleWork::IndexOf(const ZQCEngineObject* handler) const
{
    for (std::int32_t i = 0; const ZQCEngineObject* entry = m_Handlers.GetAt(i); ++i) {
        if (entry == handler)
            return i;
    }
    return -1;
}

}
