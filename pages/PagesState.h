// The pages' part of the program state: the answer of the modal dialog page and the image panels
// compose their plain paints in, in one object that start-up makes and shutdown destroys, so
// nothing of a run outlives it.
#pragma once

#include "foundation/RunningSlot.h"
#include "pages/PanelPaintImage.h"

#include <cstdint>

namespace zq {

class PagesState {
public:
    // Becomes the running pages state; one runs at a time.
    PagesState();
    ~PagesState();
    PagesState(const PagesState&) = delete;
    PagesState& operator=(const PagesState&) = delete;

    // The answer of the modal dialog page: 7 while a dialog is open, else the index of the button
    // chosen (1 also for a dialog closed without a choice).
    std::int32_t dialogResult { 7 };
    PanelPaintImage panelPaintImage;

private:
    RunningSlot<PagesState> m_Running { this };
};

// The running pages state. Using the pages while none runs is a fault of the caller and stops the
// run.
PagesState& PagesFloor();

}
