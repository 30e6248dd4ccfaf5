// The refresh state's steps and the times they note.
#include "engine/RefreshState.h"

#include "platform/win32/Multimedia.h"

namespace zq {

void RefreshState::Suspend()
{
    // Noted even when the engine is already busy, unlike in BeginUpdate and Set.
    m_SuspendTime = GetTickCount();
    m_State |= 1u;
}

bool RefreshState::Resume()
{
    m_State &= ~1u;
    // Open update levels keep the engine busy: state 3 becomes 2 here, which answers false.
    if (m_State != 0)
        return false;
    m_ResumeTime = GetTickCount();
    return true;
}

std::uint32_t RefreshState::BeginUpdate()
{
    if (m_State == 0)
        m_SuspendTime = GetTickCount();
    m_State += 2;
    return m_State;
}

std::uint32_t RefreshState::EndUpdate()
{
    // Two single steps that stop at 0, because subtracting 2 from state 1 would wrap the unsigned
    // value.
    for (int i = 0; i < 2; ++i) {
        if (m_State != 0)
            --m_State;
    }
    return m_State;
}

bool RefreshState::Set(std::uint32_t state)
{
    const bool becomesBusy = m_State == 0 && state != 0;
    if (becomesBusy)
        m_SuspendTime = GetTickCount();
    m_State = state;
    return becomesBusy;
}

}
