// The test's message loop on the virtual clock, for media that play on their own: everything
// posted is dispatched, and the engine's timers on the frame window reach their owners as the
// program's frame window hands them on.
#pragma once

#include "engine/ZQCEngine.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/User.h"

#include <cstdint>

namespace zqtest {

// Dispatches every waiting message, then steps the clock by 10 ms, until done() holds or the
// budget of clock time is spent. Answers whether done() came true.
template <typename Done>
bool PumpUntil(HWND frame, Done done, std::uint32_t budgetMs = 10000)
{
    for (std::uint32_t spent = 0; spent <= budgetMs; spent += 10) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ZQCEngine* engine = GetEngine();
            if (message.message == WM_TIMER && message.hwnd == frame && engine != nullptr && message.wParam <= 0xFFFF)
                engine->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
            else
                DispatchMessageA(&message);
        }
        if (static_cast<bool>(done()))
            return true;
        plat::AdvanceClock(10);
    }
    return static_cast<bool>(done());
}

}
