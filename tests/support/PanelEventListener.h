// A listener of one event of one panel for the panels' tests: it counts what it hears and runs the
// test's hook each time, which may close the panel's page.
#pragma once

#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"

#include <functional>

namespace zqtest {

class PanelEventListener : public ZQCEngineObject {
public:
    PanelEventListener(ZQCTypeId event, ZQCEngineObject* panel) { m_Binding = BindEventPost(this, event, 0, panel); }
    ~PanelEventListener() override { Unbind(m_Binding); }
    void PostNotify(ZQCBinding*, ZQCObject*) override
    {
        ++m_Heard;
        if (m_Hook)
            m_Hook();
    }

    int m_Heard { 0 };
    std::function<void()> m_Hook;

private:
    ZQCBinding* m_Binding { nullptr };
};

}
