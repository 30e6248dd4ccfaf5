// The bitmap actions' records, copies and work. Painting may play a transition whose animation
// steps close the page, so each action watches the objects it holds across a paint or a property
// change and touches nothing of one that has gone.
#include "actions/BitmapActions.h"

#include "actions/ActionsState.h"
#include "actions/ScrollSpritePanelAction.h"

#include "engine/DeferredFrees.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCNavigatorPanel.h"
#include "objects/ZQCNormalHotspot.h"
#include "objects/ZQCScrollingSpritePanel.h"
#include "pages/PageTransitions.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <memory>
#include <new>

namespace {

// The properties a new marker is given, in this order.
constexpr std::int32_t kFileProperty = 24;
constexpr std::int32_t kLeftProperty = 1;
constexpr std::int32_t kTopProperty = 2;
constexpr std::int32_t kTransparentProperty = 26;

ZQCPanel* DrawingPanelOf(ZQCEventObject* owner)
{
    ZQCEventObject* host = owner != nullptr ? owner->GetDrawingHost() : nullptr;
    return host != nullptr && host->Kind() == EventObjectKind::Panel ? static_cast<ZQCPanel*>(host) : nullptr;
}

ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

// The marker leaves the panel it was attached to without reaching back into it, then goes.
void Discard(std::unique_ptr<ZQCNavPositionBitmap> object)
{
    object->Attach(nullptr, zq::obj::NULL_OBJ);
}

// Gives the new marker its picture, place and transparency; false at the first the object refuses,
// or when the panel went meanwhile.
bool SetUpMarker(ZQCPanel& panel, ZQCDisplayObject& marker, const ZQCStringRef& name, const ZQCPoint& position, ZQCBool transparent)
{
    zq::DispatchScope dispatch;
    if (marker.SetStringProperty(kFileProperty, name) != PropertyResult::Done || panel.IsDead())
        return false;
    if (marker.SetIntProperty(kLeftProperty, position.m_X) != PropertyResult::Done || panel.IsDead())
        return false;
    if (marker.SetIntProperty(kTopProperty, position.m_Y) != PropertyResult::Done || panel.IsDead())
        return false;
    return marker.SetBoolProperty(kTransparentProperty, transparent) == PropertyResult::Done && !panel.IsDead();
}

// Hands the marker to the list just above the first object, which moves to the top; false when
// no node can be made, with the list as it was and the marker still the caller's.
bool InsertAboveFirst(ZQCDisplayObjectList& objects, std::unique_ptr<ZQCNavPositionBitmap>& marker)
{
    ZQCDisplayObject* first = objects.First();
    // No object stands before null, so the marker goes to the tail.
    if (!objects.InsertBefore(nullptr, std::move(marker)))
        return false;
    // The first object's own node moves, which needs no memory.
    if (first != nullptr)
        (void)objects.MoveToTop(first);
    return true;
}

}

// CreateBitmap.

ZQCBool ZQCCreateBitmapAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { ReadStoreName(reader, m_ImageName).ReadPoint(m_Position).ReadBool(m_Transparent); });
}

ZQCBool ZQCCreateBitmapAction::Execute()
{
    ZQCPanel* panel = DrawingPanelOf(FindOwner());
    if (panel == nullptr)
        return false;
    std::unique_ptr<ZQCNavPositionBitmap> made = zq::MakeNoThrow<ZQCNavPositionBitmap>();
    if (made == nullptr)
        return false;
    ZQCNavPositionBitmap* marker = made.get();
    marker->Attach(panel, zq::obj::NavPositionBitmap);
    if (!SetUpMarker(*panel, *marker, m_ImageName, m_Position, m_Transparent)) {
        Discard(std::move(made));
        return false;
    }

    ZQCDisplayObjectList& objects = panel->GetObjects();
    ZQCRect area = marker->GetRect();
    if (dynamic_cast<ZQCNavigatorPanel*>(panel) != nullptr) {
        // A second marker takes the place of the first, which goes with its area repainted.
        ZQCDisplayObject* previous = panel->GetCreatedObject();
        if (previous != nullptr && objects.Contains(previous)) {
            // The panel's list owns the marker from here on.
            if (!objects.InsertBefore(previous, std::move(made))) {
                Discard(std::move(made));
                return false;
            }
            area.Union(previous->GetRect());
            (void)objects.Remove(previous);
        } else if (!InsertAboveFirst(objects, made)) {
            Discard(std::move(made));
            return false;
        }
        panel->SetCreatedObject(marker);
    } else if (!InsertAboveFirst(objects, made)) {
        Discard(std::move(made));
        return false;
    }
    (void)panel->Paint(nullptr, &area, true);
    return true;
}

ZQCBool ZQCCreateBitmapAction::Fire()
{
    std::unique_ptr<ZQCCreateBitmapAction> made = CreateActionAs<ZQCCreateBitmapAction>(zq::act::CreateBitmap);
    if (made == nullptr)
        return false;
    if (!made->SetParameters(m_ImageName, m_Position, m_Transparent, m_Owner))
        return false;
    made->m_OwnerPath = m_OwnerPath.kind != zq::OwnerPath::Kind::None ? m_OwnerPath : zq::PathOfOwner(m_Owner);
    return ScheduleMade(std::move(made));
}

ZQCBool ZQCCreateBitmapAction::SetParameters(const ZQCStringRef& name, const ZQCPoint& position, ZQCBool transparent, ZQCEventObject* owner)
{
    m_ImageName = name;
    m_Position = position;
    m_Transparent = transparent;
    SetOwner(owner);
    return true;
}

// PaintBitmap.

ZQCBool ZQCPaintBitmapAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { ReadStoreName(reader, m_ImageName).ReadPoint(m_Position); });
}

ZQCBool ZQCPaintBitmapAction::Execute()
{
    ZQCEventObject* found = FindOwner();
    if (found == nullptr || found->Kind() != EventObjectKind::DisplayObject)
        return false;
    auto* owner = static_cast<ZQCDisplayObject*>(found);
    const ZQCDibBitmap picture = owner->LoadImageEx(m_ImageName);
    if (picture.IsNull())
        return false;
    const ZQCRect painted(m_Position.m_X, m_Position.m_Y, m_Position.m_X + GetBitmapWidth(picture), m_Position.m_Y + GetBitmapHeight(picture));
    zq::ActionsFloor().paintedBitmapRect = painted;

    // The owner's drawing starts at its rectangle's corner, so for the drawing its rectangle is
    // the painted area.
    const ZQCRect saved = owner->GetRect();
    owner->SetRect(painted);
    zq::DispatchScope dispatch;
    ZQCBool result;
    if (auto* hotspot = dynamic_cast<ZQCNavRollOverHotspot*>(owner)) {
        hotspot->SetPicture(picture);
        ZQCPanel* panel = hotspot->GetOwner();
        ZQCRect area = painted;
        result = panel != nullptr && panel->Paint(nullptr, &area, true);
        // A hotspot gone meanwhile deleted the picture with itself.
        if (!owner->IsDead())
            hotspot->ClearPicture();
    } else {
        result = owner->DrawImage(nullptr, &painted, picture, false);
        DeleteObject(picture.m_Bitmap);
    }
    if (!owner->IsDead())
        owner->SetRect(saved);
    return result;
}

// ClearBitmap.

ZQCBool ZQCClearBitmapAction::Execute()
{
    ZQCPanel* panel = DrawingPanelOf(FindOwner());
    if (panel == nullptr)
        return false;
    ZQCRect area = zq::ActionsFloor().paintedBitmapRect;
    return panel->Paint(nullptr, &area, true);
}

// CacheBitmap.

ZQCBool ZQCCacheBitmapAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    m_Target = owner;
    return reader.ReadField([&] { reader.ReadInt16(m_ObjectId).ReadBool(m_Load); });
}

void ZQCCacheBitmapAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(m_Id).WriteInt16(m_ObjectId).WriteInt16(m_Load ? 1 : 0);
}

ZQCBool ZQCCacheBitmapAction::Execute()
{
    ZQCEventObject* target = m_TargetPath.kind != zq::OwnerPath::Kind::None ? zq::FindOwnerByPath(m_TargetPath) : m_Target;
    if (target == nullptr)
        return false;
    ZQCPanel* host = nullptr;
    if (target->Kind() == EventObjectKind::DisplayObject)
        host = static_cast<ZQCDisplayObject*>(target)->GetOwner();
    else if (target->Kind() == EventObjectKind::Panel)
        host = static_cast<ZQCPanel*>(target);
    if (host == nullptr)
        return false;
    ZQCTitleAppBase* title = Title();
    if (title == nullptr)
        return true;
    ZQCDisplayObject* object = host->FindObjectById(m_ObjectId);
    if (object == nullptr) {
        if (!m_Load)
            title->ClearFrameCache();
        return true;
    }
    if (object->GetKind() != zq::obj::SpriteObject)
        return true;
    if (m_Load)
        title->CacheSpriteFrames(object);
    else
        title->UncacheSpriteFrames(object);
    return true;
}

ZQCCacheBitmapAction::ZQCCacheBitmapAction(const ZQCCacheBitmapAction& other) :
    ZQCKeywordAction(other),
    m_ObjectId(other.m_ObjectId),
    m_Load(other.m_Load),
    m_Target(other.m_Target),
    m_TargetPath(other.m_TargetPath.kind != zq::OwnerPath::Kind::None ? other.m_TargetPath : zq::PathOfOwner(other.m_Target))
{
}

// ChangeVexaPanelBmp.

ZQCBool ZQCChangeVexaPanelBmpAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] { reader.ReadInt16(m_PanelId); ReadStoreName(reader, m_ImageName).ReadPoint(m_ScrollPoint).ReadInt16(m_Transition); });
}

ZQCBool ZQCChangeVexaPanelBmpAction::Execute()
{
    ZQCPanel* found = zq::FindFirstOpenPanel(m_PanelId);
    if (found == nullptr)
        return true;
    auto* panel = dynamic_cast<ZQCScrollingSpritePanel*>(found);
    if (panel == nullptr)
        return false;
    ZQCDisplayObject* first = panel->GetObjects().First();
    if (first == nullptr)
        return false;
    if (m_Transition != 0) {
        panel->SetTransition(TransitionCodeAt(m_Transition));
        panel->ArmTransition();
    }
    zq::DispatchScope dispatch;
    panel->Reload(m_ImageName, false, first->GetKind());
    if (panel->IsDead())
        return true;
    // A content that fits scrolls nowhere; the new picture shows all the same.
    if (panel->Fits())
        (void)panel->Paint(nullptr, nullptr, true);
    else
        panel->ScrollTo(m_ScrollPoint.m_X, m_ScrollPoint.m_Y, true);
    return true;
}

ZQCBool ZQCChangeVexaPanelBmpAction::Fire()
{
    std::unique_ptr<ZQCChangeVexaPanelBmpAction> made = CreateActionAs<ZQCChangeVexaPanelBmpAction>(zq::act::ChangeVexaPanelBmp);
    if (made == nullptr)
        return false;
    if (!made->SetParameters(m_PanelId, m_ImageName, m_ScrollPoint, m_Transition))
        return false;
    return ScheduleMade(std::move(made));
}

ZQCBool ZQCChangeVexaPanelBmpAction::SetParameters(std::int32_t panelId, const ZQCStringRef& name, const ZQCPoint& scrollPoint, std::int32_t transition)
{
    m_PanelId = panelId;
    m_ImageName = name;
    m_ScrollPoint = scrollPoint;
    m_Transition = transition;
    return true;
}
