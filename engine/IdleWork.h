// The engine's idle work: the handlers that get idle time, in the order they were added, and the
// application-active flag that keeps idle time from a program in the background.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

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

    void SetApplicationActive(ZQCBool active) { m_ApplicationActive = active; }
    ZQCBool IsApplicationActive() const { return m_ApplicationActive; }

private:
    ZQCIdleHandlerList m_Handlers;
    ZQCBool m_ApplicationActive { true };
};

}
