// The transparent sprite panel and the small navigator, and the backdrop every overlay panel shows
// the windows beneath through.
#include "objects/ZQCTransparentSpritePanel.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "objects/ZQCBitmap.h"
#include "pages/PageBeneath.h"
#include "pages/ZQCPage.h"

namespace {

// The backdrop turns see-through and the panel paints itself whole, as overlays open; false when
// the paint closed the panel.
bool PrepareOverlay(ZQCSpritePanel& panel)
{
    if (ZQCBitmap* backdrop = zq::OverlayBackdrop(panel))
        backdrop->SetTransparent();
    (void)panel.Paint(nullptr, nullptr, true);
    return !panel.IsDead();
}

}

namespace zq {

ZQCBitmap* OverlayBackdrop(ZQCPanel& panel)
{
    // The sort put the backdrop first, but a marker made on the panel moves it to the top, where
    // it still decides which parts of the panel are open: its layer finds it wherever it lies.
    ZQCDisplayObjectList& objects = panel.GetObjects();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object))
        if (object->GetKind() == obj::Bitmap && object->GetZOrder() == ZQCSpritePanel::BackdropZOrder)
            return dynamic_cast<ZQCBitmap*>(object);
    return nullptr;
}

bool IsBackdropSeeThroughAt(ZQCPanel& panel, const ZQCPoint& content)
{
    ZQCBitmap* backdrop = OverlayBackdrop(panel);
    if (backdrop == nullptr)
        return false;
    const ZQCDibBitmap picture = backdrop->GetBitmap();
    return !picture.IsNull() && backdrop->IsTransparentAt(picture, content);
}

}

ZQCBool ZQCTransparentSpritePanel::Open()
{
    if (!PrepareOverlay(*this))
        return false;
    return ZQCSpritePanel::Open();
}

ZQCBool ZQCTransparentSpritePanel::PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen)
{
    return !offscreen || PaintOverlappingWindows(slate, rect);
}

ZQCBool ZQCTransparentSpritePanel::OnMouseUp(const ZQCPoint& point)
{
    const ZQCPoint content = ToContentPoint(point);
    ZQCEngine* engine = GetEngine();
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        if (captured->TestStyle(ZQCDisplayObject::OwnCapture))
            return captured->OnMouseUp(content, false);
        if (engine != nullptr)
            engine->ReleaseCaptureObject();
        // The object that held the capture heard its press end, and may have closed the page.
        if (IsDead())
            return true;
    }
    if (!zq::IsBackdropSeeThroughAt(*this, content))
        return ZQCSpritePanel::OnMouseUp(point);
    return m_PageWindow != nullptr && zq::ReleaseOnPageBeneath(*m_PageWindow, point, zq::BeneathTest::PagePosition);
}

ZQCBool ZQCSmallNavPanel::Open()
{
    m_Opened = true;
    if (!PrepareOverlay(*this))
        return false;
    return ZQCSpritePanel::Open();
}

ZQCBool ZQCSmallNavPanel::PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool)
{
    if (!m_Opened)
        return ZQCPanel::PaintBackground(slate, rect, false);
    return PaintOverlappingWindows(slate, rect);
}
