// Making and destroying the actions' state, and the one slot that names the running state.
#include "actions/ActionsState.h"

#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

ActionsState* s_Running = nullptr;

}

ActionsState::ActionsState()
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
}

ActionsState::~ActionsState()
{
    s_Running = nullptr;
}

ActionsState& ActionsFloor()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

}
