// The search for the page window beneath a point, and the release handed to it.
#include "pages/PageBeneath.h"

#include "engine/ZQCEngine.h"
#include "pages/ZQCPage.h"
#include "platform/win32/User.h"

namespace zq {

ZQCPage* FindPageBeneath(ZQCPage& own, const ZQCPoint& point, BeneathTest test)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || !engine->ContainsPage(&own))
        return nullptr;
    const ZQCPoint ownPosition = own.GetPagePosition();
    // With the own page at (100, 50), the point (10, 20) becomes (110, 70).
    const ZQCPoint onPage(point.m_X + ownPosition.m_X, point.m_Y + ownPosition.m_Y);
    POINT onScreen { point.m_X, point.m_Y };
    if (own.GetHwnd() != nullptr)
        ClientToScreen(own.GetHwnd(), &onScreen);
    ZQCPage* beneath = nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    // The walk ends at the own window, and each later hit replaces the earlier one, so the match
    // nearest before the own window in the list wins.
    for (PageWindowBase* window = pages.First(); window != nullptr && window != &own; window = pages.Next(window)) {
        ZQCPage* page = AsPage(window);
        const ZQCSize size = page->ComputeSize();
        if (test == BeneathTest::PagePosition) {
            const ZQCPoint position = page->GetPagePosition();
            if (ZQCRect(position.m_X, position.m_Y, position.m_X + size.m_Width, position.m_Y + size.m_Height).Contains(onPage))
                beneath = page;
            continue;
        }
        if (page->GetHwnd() == nullptr)
            continue;
        // ScreenToClient overwrites its point, so each window starts from a fresh copy of the
        // screen position.
        POINT client = onScreen;
        ScreenToClient(page->GetHwnd(), &client);
        const RECT area { 0, 0, size.m_Width, size.m_Height };
        if (PtInRect(&area, client))
            beneath = page;
    }
    return beneath;
}

void GiveReleaseBeneath(ZQCPage& own, ZQCPage& beneath, const ZQCPoint& point)
{
    POINT mapped { point.m_X, point.m_Y };
    // With the own client area at screen (100, 100) and the other at (80, 60), the point (5, 5)
    // passes through (105, 105) and arrives as (25, 45).
    ClientToScreen(own.GetHwnd(), &mapped);
    ScreenToClient(beneath.GetHwnd(), &mapped);
    (void)beneath.OnMouseUp(ZQCPoint(mapped.x, mapped.y));
}

bool ReleaseOnPageBeneath(ZQCPage& own, const ZQCPoint& point, BeneathTest test)
{
    ZQCPage* beneath = FindPageBeneath(own, point, test);
    if (beneath == nullptr)
        return false;
    GiveReleaseBeneath(own, *beneath, point);
    // True says that a window was found and given the release, whatever its OnMouseUp answered.
    return true;
}

}
