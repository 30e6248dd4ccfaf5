// Panels that note each of their paints by definition id, so that a test sees how often, and in
// which order, a change of page paints the panels it brings; a hook runs as one loads, as a box
// shown by a load lets other objects draw meanwhile.
#pragma once

#include "pages/ZQCPanel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zqtest {

// What the counted panels of every kind note; a test that sets them clears them at its end.
struct CountedPanels {
    // The paints since the last Take, by definition id, in order.
    static std::vector<std::int32_t> Take() { return std::exchange(s_Paints, {}); }
    static void Clear()
    {
        s_Paints.clear();
        s_OnLoad = nullptr;
    }

    static inline std::vector<std::int32_t> s_Paints;
    // Runs with the panel before it loads its resources.
    static inline std::function<void(ZQCPanel&)> s_OnLoad;
};

// A panel of the base kind that notes its paints.
template <class Base>
class CountedPanel : public Base {
public:
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect* update, ZQCBool offscreen) override
    {
        CountedPanels::s_Paints.push_back(this->GetDefinitionId());
        return Base::Paint(slate, update, offscreen);
    }
    ZQCBool LoadResources() override
    {
        if (CountedPanels::s_OnLoad)
            CountedPanels::s_OnLoad(*this);
        return Base::LoadResources();
    }
    static std::unique_ptr<zq::PanelBase> Make() { return std::make_unique<CountedPanel>(); }
};

}
