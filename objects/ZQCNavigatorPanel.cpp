// The navigator panels: their record, the here object placed from the title's page positions, the
// markers of the current and the hovered place, and the clicks let through to the windows beneath.
#include "objects/ZQCNavigatorPanel.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCKeyedPointTable.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCNormalHotspot.h"
#include "objects/ZQCSpriteObject.h"
#include "objects/ZQCTransparentSpritePanel.h"
#include "pages/PageBeneath.h"
#include "pages/ZQCPage.h"

#include <new>

namespace {

// Shows the sprite on its first frame with its location and anchor at the point. Moving it and
// showing the frame run its procedures, which may destroy it: false when it has gone.
bool ShowSpriteAt(ZQCSpriteObject& sprite, const ZQCPoint& point)
{
    // The sprite is placed before its frame is set and its Shown flag goes on last, so a hidden
    // marker turns up already at the point, on frame 1.
    sprite.SetLocation(point);
    sprite.MoveTo(point);
    if (sprite.IsDead())
        return false;
    (void)sprite.SetFrame(1);
    if (sprite.IsDead())
        return false;
    (void)sprite.SetFlags(ZQCSpriteObject::Shown, true);
    return true;
}

}

ZQCBool ZQCNavigatorPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCSpritePanel::ReadFromStore(reader, contents))
        return false;
    std::uint16_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(m_HereBaseId).ReadUShort(count); }))
        return false;
    m_HerePoints.reset();
    // The count stays 0 until the last point has been read, so a record cut short among its points
    // leaves PlaceHereObject nothing to index by.
    m_PointCount = 0;
    if (count != 0) {
        m_HerePoints = zq::MakeArrayNoThrow<ZQCPoint>(count);
        if (m_HerePoints == nullptr)
            return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            if (!reader.ReadField([&] { reader.ReadPoint(m_HerePoints[i]); }))
                return false;
        }
        m_PointCount = count;
    }
    // The two ids have the same width, hover first and then here. Reading them the other way round
    // would not fail; it would silently exchange the markers.
    return reader.ReadField([&] { reader.ReadInt16(m_HoverMarkerId).ReadInt16(m_HereMarkerId); });
}

ZQCBool ZQCNavigatorPanel::LoadResources()
{
    if (!ZQCSpritePanel::LoadResources())
        return false;
    if (ZQCBitmap* backdrop = zq::OverlayBackdrop(*this))
        backdrop->SetTransparent();
    if (m_PointCount > 0)
        PlaceHereObject();
    // An id that names no sprite is skipped, so a navigator may do without either marker.
    for (const std::int32_t id : { m_HoverMarkerId, m_HereMarkerId })
        if (ZQCSpriteObject* marker = FindSprite(id))
            marker->SetStateDirect(ZQCSpriteObject::Shown, false);
    return true;
}

// With a base id of 100 and 5 points, a here id of 103 gives index 3 and moves object 100 to point
// 3. A here id of 107 gives index 7, past the points, and object 107 itself becomes the here
// object. Index 0 names the base object, which stays where it is.
void ZQCNavigatorPanel::PlaceHereObject()
{
    // The base object is the answer until the position says otherwise; both early returns below
    // keep it.
    m_HereObjectId = m_HereBaseId;
    ZQCDisplayObject* base = FindObjectById(m_HereBaseId);
    if (base != nullptr)
        base->SetVisible(false);
    const std::optional<std::int32_t> here = GetHereId();
    if (!here)
        return;
    // Taken in 64 bits, since the difference of two ids far apart could overflow 32.
    const std::int64_t index = static_cast<std::int64_t>(*here) - m_HereBaseId;
    if (index > 0 && index < m_PointCount) {
        // The base object stands for every place with a point: it moves there, keeping its size.
        if (base != nullptr) {
            // A base at left 20 and top 30 with a point of (120, 80) is offset by (100, 50); its
            // width and height stay.
            ZQCRect rect = base->GetRect();
            const ZQCPoint& to = m_HerePoints[static_cast<std::size_t>(index)];
            rect.Offset(to.m_X - rect.m_Left, to.m_Y - rect.m_Top);
            base->SetRect(rect);
        }
        return;
    }
    m_HereObjectId = *here;
}

// A null result covers a missing engine, title, position table or open page as well as a page
// without a record, and the callers treat them alike.
const std::int32_t* ZQCNavigatorPanel::FindHereValue(bool second)
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    const ZQCKeyedPointTable* positions = title != nullptr ? title->GetPositionTable() : nullptr;
    zq::PageWindowBase* first = engine != nullptr ? engine->GetFirstOpenPage() : nullptr;
    if (positions == nullptr || first == nullptr)
        return nullptr;
    const std::int32_t page = first->GetPageId();
    return second ? positions->FindSecondValue(page) : positions->FindFirstValue(page);
}

std::optional<std::int32_t> ZQCNavigatorPanel::GetHereId()
{
    const std::int32_t* value = FindHereValue(false);
    return value != nullptr ? std::optional<std::int32_t>(*value) : std::nullopt;
}

std::optional<std::int32_t> ZQCElevNavigatorPanel::GetHereId()
{
    const std::int32_t* value = FindHereValue(true);
    return value != nullptr ? std::optional<std::int32_t>(*value) : std::nullopt;
}

ZQCBool ZQCNavigatorPanel::Open()
{
    (void)Paint(nullptr, nullptr, true);
    // The panel may be gone after a step, so IsDead is tested before the next one works on it.
    if (IsDead())
        return false;
    if (!ZQCSpritePanel::Open() || IsDead())
        return false;
    // Marking comes last, and it runs procedures that may destroy the panel, hence the final test.
    MarkHereObject();
    return !IsDead();
}

void ZQCNavigatorPanel::MarkHereObject()
{
    ZQCDisplayObject* here = FindObjectById(m_HereObjectId);
    if (here == nullptr)
        return;
    if (auto* hotspot = dynamic_cast<ZQCNavRollOverHotspot*>(here)) {
        // The corner is copied before the marker is shown, since ShowSpriteAt runs procedures that
        // may remove the hotspot.
        const ZQCPoint corner(hotspot->GetRect().m_Left, hotspot->GetRect().m_Top);
        if (ZQCSpriteObject* marker = FindSprite(m_HereMarkerId))
            (void)ShowSpriteAt(*marker, corner);
        if (!hotspot->IsDead())
            hotspot->MakeCurrent();
    } else if (auto* position = dynamic_cast<ZQCNavPositionBitmap*>(here)) {
        position->Show();
    }
}

ZQCSpriteObject* ZQCNavigatorPanel::FindSprite(std::int32_t id)
{
    return dynamic_cast<ZQCSpriteObject*>(FindObjectById(id));
}

void ZQCNavigatorPanel::ShowMarkerAt(const ZQCPoint& point)
{
    if (ZQCSpriteObject* hover = FindSprite(m_HoverMarkerId))
        (void)ShowSpriteAt(*hover, point);
    if (IsDead())
        return;
    // The here marker is looked up after the hover marker's procedures have run, as they may have
    // removed it. Clearing Framed stops its stepping, and it then rests on frame 1.
    if (ZQCSpriteObject* here = FindSprite(m_HereMarkerId)) {
        (void)here->SetModeFlag(ZQCSpriteObject::Framed, false);
        (void)here->SetFrame(1);
    }
    if (!IsDead())
        (void)PaintSprites();
}

void ZQCNavigatorPanel::HideMarker()
{
    // Only the flag changes: the hover sprite keeps its place and frame, and ShowMarkerAt sets
    // both again before it shows the sprite.
    if (ZQCSpriteObject* hover = FindSprite(m_HoverMarkerId))
        (void)hover->SetFlags(ZQCSpriteObject::Shown, false);
    if (IsDead())
        return;
    if (ZQCSpriteObject* here = FindSprite(m_HereMarkerId))
        (void)here->SetModeFlag(ZQCSpriteObject::Framed, true);
}

ZQCBool ZQCNavigatorPanel::PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen)
{
    // With the flag off nothing is drawn, and that counts as success.
    return !offscreen || PaintOverlappingWindows(slate, rect);
}

ZQCBool ZQCNavigatorPanel::OnMouseUp(const ZQCPoint& point)
{
    // The object and the backdrop test take content coordinates, while the base class and the
    // window beneath are handed the untouched point.
    const ZQCPoint content = ToContentPoint(point);
    // Tested before the backdrop, so an object that owns its capture gets the release even over a
    // see-through pixel.
    if (ZQCDisplayObject* captured = m_CaptureObject; captured != nullptr && captured->TestStyle(ZQCDisplayObject::OwnCapture))
        return captured->OnMouseUp(content, false);
    if (!zq::IsBackdropSeeThroughAt(*this, content))
        return ZQCDisplay::OnMouseUp(point);
    // The release leaves this window: the capture goes with it, or later mouse input anywhere
    // would keep coming here.
    if (m_CaptureObject != nullptr) {
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        if (IsDead())
            return true;
        // The engine held another window's capture: this window lets its own go.
        if (m_CaptureObject != nullptr) {
            m_CaptureObject = nullptr;
            ReleaseCaptureOfLostObject();
            if (IsDead())
                return true;
        }
    }
    // Nothing beneath: the release is dropped.
    if (m_PageWindow != nullptr)
        (void)zq::ReleaseOnPageBeneath(*m_PageWindow, point, zq::BeneathTest::ClientArea);
    return true;
}
