// The transparent panel: its background from the windows beneath, its open and the release that
// falls through its picture to the window beneath.
#include "pages/ZQCTransparentPanel.h"

#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "pages/PageBeneath.h"
#include "pages/ZQCPage.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

ZQCTransparentPanel::~ZQCTransparentPanel()
{
    if (m_Picture != nullptr)
        DeleteObject(m_Picture);
}

ZQCBool ZQCTransparentPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    return ZQCPanel::ReadFromStore(reader, contents);
}

ZQCBool ZQCTransparentPanel::Open()
{
    if (ZQCDisplayObject* first = m_Objects.First())
        first->SetTransparent();
    // The paint may close the page: the panel then stays whole until Open returns, and fails.
    zq::DispatchScope dispatch;
    // The whole visible area: the panel's rectangle wherever it stands and however it scrolls.
    (void)Paint(nullptr, nullptr, true);
    if (IsDead())
        return false;
    return ZQCDisplay::Open();
}

ZQCBool ZQCTransparentPanel::PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen)
{
    if (!m_ShowWindowsBeneath)
        return ZQCPanel::PaintBackground(slate, rect, offscreen);
    // Straight to the window the windows beneath already show through.
    if (offscreen)
        (void)PaintOverlappingWindows(slate, rect);
    return true;
}

ZQCBool ZQCTransparentPanel::FallsThroughAt(const ZQCPoint& point)
{
    ZQCDisplayObject* first = m_Objects.First();
    if (first == nullptr)
        return false;
    // Objects see content points: the window point would miss in a scrolled panel, one away from
    // the window's corner, or below a caption.
    return first->IsTransparentAt(first->GetPicture(), ToContentPoint(point));
}

ZQCBool ZQCTransparentPanel::OnMouseUp(const ZQCPoint& point)
{
    if (FallsThroughAt(point))
        return PassReleaseBeneath(point);
    return ZQCDisplay::OnMouseUp(point);
}

ZQCBool ZQCTransparentPanel::PassReleaseBeneath(const ZQCPoint& point)
{
    ZQCEngine* engine = GetEngine();
    // Ending the capture tells the captured object, which may close the page and this panel with
    // it: the page is taken first and looked for again afterwards.
    ZQCPage* own = m_PageWindow;
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        if (captured->TestStyle(ZQCDisplayObject::OwnCapture))
            return captured->OnMouseUp(ToContentPoint(point), false);
        if (engine != nullptr)
            engine->ReleaseCaptureObject();
    }
    if (engine == nullptr || own == nullptr || !engine->ContainsPage(own))
        return false;
    return zq::ReleaseOnPageBeneath(*own, point, zq::BeneathTest::PagePosition);
}
