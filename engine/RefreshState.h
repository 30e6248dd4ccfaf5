// The engine's refresh state: bit 0 is the suspension that start-up, page changes and transitions
// set, each update level above it adds 2, and the engine is busy while the state is not 0; with the
// times it last became busy and idle again. What busy and idle show (the watch cursor, the pointer
// update) is the engine's to do on the answers given here.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

namespace zq {

class RefreshState {
public:
    // Sets the suspension bit and notes the time.
    void Suspend();
    // Clears the suspension bit. True when that leaves the engine idle; the resume time is noted
    // then.
    bool Resume();
    // One update level more; the suspend time is noted when the engine was idle. Answers the new
    // state.
    std::uint32_t BeginUpdate();
    // One update level less, never below 0; the resume time is left alone. Answers the new state.
    std::uint32_t EndUpdate();
    // Replaces the state. True when that makes an idle engine busy; the suspend time is noted then.
    bool Set(std::uint32_t state);

    bool IsBusy() const { return m_State != 0; }
    std::uint32_t Get() const { return m_State; }
    DWORD GetResumeTime() const { return m_ResumeTime; }
    void SetResumeTime(DWORD time) { m_ResumeTime = time; }
    DWORD GetSuspendTime() const { return m_SuspendTime; }
    void SetSuspendTime(DWORD time) { m_SuspendTime = time; }

private:
    std::uint32_t m_State { 0 };
    DWORD m_ResumeTime { 0 };
    DWORD m_SuspendTime { 0 };
};

}
