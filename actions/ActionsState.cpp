// Making and destroying the actions' state, and finding the running one.
#include "actions/ActionsState.h"


namespace zq {

ActionsState::ActionsState() = default;
ActionsState::~ActionsState() = default;

ActionsState& ActionsFloor()
{
    return RunningSlot<ActionsState>::Get();
}

}
