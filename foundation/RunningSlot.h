// The one slot per floor that names the floor's running state. A floor's state object keeps a
// RunningSlot as its last member: the slot names the state from the end of its construction until
// its destructor's body has run, before any other member goes, and one state of a kind runs at a
// time.
#pragma once

#include "platform/core/layer/Verify.h"

namespace zq {

template <typename State>
class RunningSlot {
public:
    explicit RunningSlot(State* state)
    {
        VERIFY(s_Running == nullptr);
        s_Running = state;
    }
    ~RunningSlot() { s_Running = nullptr; }
    RunningSlot(const RunningSlot&) = delete;
    RunningSlot& operator=(const RunningSlot&) = delete;

    // The running state. Asking while none runs is a fault of the caller and stops the run.
    static State& Get()
    {
        VERIFY(s_Running != nullptr);
        return *s_Running;
    }
    // The running state, or null.
    static State* Find() { return s_Running; }

private:
    static inline State* s_Running = nullptr;
};

}
