// The zoom hotspots. The ZOOM a click fires may replace the hotspot's own panel, and the hotspot
// with it, before Fire returns: the action is kept only while the hotspot is still there.
#include "actions/ZQCZoomHotspot.h"

#include "actions/TourPanels.h"
#include "actions/WaveActions.h"
#include "actions/ZoomActions.h"
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

namespace {

}

ZQCGenericZoomHotspot::ZQCGenericZoomHotspot()
{
    m_CursorName = ZQCStringRef("Hand");
}

// Defined here because the header only forward-declares ZQCZoomAction, and destroying m_Zoom needs
// the complete type.
ZQCGenericZoomHotspot::~ZQCGenericZoomHotspot() = default;

ZQCBool ZQCGenericZoomHotspot::SetDefaults()
{
    if (!ZQCNormalHotspot::SetDefaults())
        return false;
    m_CursorName = ZQCStringRef("Hand");
    return true;
}

ZQCBool ZQCGenericZoomHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCNormalHotspot::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadLong(m_PageId); });
}

ZQCBool ZQCGenericZoomHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // Taken before the containment test, so a release outside also changes it and can leave it
    // negative. With the hotspot's left and top at 40 and 30, a release at (100, 50) gives (60,
    // 20).
    m_ClickOffset = ZQCPoint(point.m_X - m_Rect.m_Left, point.m_Y - m_Rect.m_Top);
    zq::DispatchScope dispatch;
    ZQCBool result = false;
    if (TestStyle(ResetResources))
        result = StopAllMedia(false);
    if (IsDead())
        return result;
    // Without ResetResources the result is still false here, so the flag alone decides.
    if ((flag || result) && !TestStyle(AlwaysActive))
        return true;
    if (!m_Rect.Contains(point))
        return result;
    std::unique_ptr<ZQCZoomAction> zoom = zq::MakeNoThrow<ZQCZoomAction>();
    m_Zoom.reset();
    // The hotspot's size is the reference frame for the offset: in a hotspot 200 wide, an offset
    // of 60 maps to 60 * 800 / 200 = 240 on content 800 wide.
    if (zoom == nullptr
        || !zoom->SetParameters(m_PageId, m_ClickOffset, m_Rect.m_Right - m_Rect.m_Left, m_Rect.m_Bottom - m_Rect.m_Top, this, false))
        return result;
    (void)zoom->Fire();
    // Fire schedules a separate ZOOM with the same parameters, so the one kept here is not the one
    // that runs, and replacing it at the next click does not cancel a zoom.
    if (!IsDead())
        m_Zoom = std::move(zoom);
    return result;
}

// Walks the open pages and lets the first hiding page that starts with a tour panel decide; pages
// after it are not looked at.
bool ZQCZoomHotspot::IsTourRecording()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
        ZQCPageContents* contents = zq::AsPage(page)->GetPageContents();
        if (contents == nullptr || !(contents->GetPageKind() == zq::page::HIDING_PAGE))
            continue;
        ZQCPanel* first = contents->GetPanels().First();
        if (first == nullptr || !(first->GetKindId() == zq::panel::TourPanel))
            continue;
        // The tour mode, not the title's recording flag, which is clear while a recording is
        // paused.
        const auto* tour = dynamic_cast<const ZQCTourPanelBase*>(first);
        return tour != nullptr && tour->GetMode() == ZQCTourPanelBase::kRecording;
    }
    return false;
}

ZQCBool ZQCZoomHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // Tested before anything else, so a click during a recording makes no sound and leaves the
    // click offset and the kept action as they were.
    if (IsTourRecording())
        return true;
    zq::DispatchScope dispatch;
    ZQCWaveAction sound;
    if (sound.SetParameters(ZQCStringRef("@IDW_ZOOMIN"), -1, -1, 1, 1, true, this)) {
        sound.ClearBlockingIfIdle();
        (void)sound.Fire();
    }
    if (IsDead())
        return true;
    // The zoom must not stop the sound it just started.
    ClearStyleBits(ResetResources);
    // With the bit cleared the base skips StopAllMedia. The bit is not set again here, so it stays
    // clear for later clicks.
    return ZQCGenericZoomHotspot::OnMouseUp(point, flag);
}

ZQCBool ZQCZoomHotspot::OnMouseMove(const ZQCPoint& point)
{
    if (!IsTourRecording())
        return ZQCGenericZoomHotspot::OnMouseMove(point);
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(ZQCStringRef("Arrow"));
    return true;
}
