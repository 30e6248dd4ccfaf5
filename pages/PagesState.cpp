// Making and destroying the pages' state, and the one slot that names the running state.
#include "pages/PagesState.h"

#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

PagesState* s_Running = nullptr;

}

PagesState::PagesState()
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
}

PagesState::~PagesState()
{
    s_Running = nullptr;
}

PagesState& PagesFloor()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

}
