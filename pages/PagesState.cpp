// Making and destroying the pages' state, and finding the running one.
#include "pages/PagesState.h"


namespace zq {

PagesState::PagesState() = default;
PagesState::~PagesState() = default;

PagesState& PagesFloor()
{
    return RunningSlot<PagesState>::Get();
}

}
