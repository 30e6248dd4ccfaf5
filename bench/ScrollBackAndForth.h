// The run of the scrolling-panel benchmarks: a scroll that crosses the content and comes back, so
// that every run moves the view and none needs an untimed return to the start.
#pragma once

#include "pages/ZQCScrollingPanel.h"

#include <cstdint>

namespace zq::bench {

// Each call moves the panel's view one step of the mode (ZQCScrollingPanel::kByPixel or kByView)
// to the right until it stands at last, the content's width less the view's, then to the left until
// it stands at 0, and so on.
class ScrollBackAndForth {
public:
    ScrollBackAndForth(ZQCScrollingPanel& panel, std::int32_t mode, std::int32_t last)
        : m_Panel(panel)
        , m_Mode(mode)
        , m_Last(last)
    {
    }

    void operator()()
    {
        const std::int32_t position = m_Panel.GetScrollPosition().m_Width;
        if (position >= m_Last)
            m_Rightwards = false;
        else if (position <= 0)
            m_Rightwards = true;
        if (m_Rightwards)
            m_Panel.ScrollRight(m_Mode, 0);
        else
            m_Panel.ScrollLeft(m_Mode, 0);
    }

private:
    ZQCScrollingPanel& m_Panel;
    std::int32_t m_Mode;
    std::int32_t m_Last;
    bool m_Rightwards { true };
};

}
