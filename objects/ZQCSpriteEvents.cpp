// The sprite event table's conditions and latches, and the sprite lists with their relations.
#include "objects/ZQCSpriteEvents.h"

#include "engine/ProcedureBase.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEventHandler.h"
#include "objects/ZQCSpriteObject.h"
#include "objects/ZQCSpritePanel.h"
#include "platform/win32/Multimedia.h"


namespace {

// Latches a procedure keeps in its flags.
constexpr std::int32_t kInsideLatch = 16;
constexpr std::int32_t kOutsideLatch = 32;
constexpr std::int32_t kTimeLatch = 64;
constexpr std::uint32_t kSideMask = 15;

bool IsIndex(std::int32_t index) { return index >= 0 && index < zq::sprite_event::Count; }

// The sides as the other sprite of a collision sees them: left and right, top and bottom swap.
std::uint32_t MirrorSides(std::uint32_t sides)
{
    return ((sides & 1) << 2) | ((sides & 2) << 2) | ((sides & 4) >> 2) | ((sides & 8) >> 2);
}

// Whether the sprite counts as inside the region: its hot point when it has one, the point where
// the mouse holds it while it is dragged, else any part of its rectangle.
bool IsInside(ZQCSpriteObject& sprite, const ZQCRect& region)
{
    const ZQCRect rect = sprite.GetRect();
    if (!sprite.HasNoHotPoint()) {
        const ZQCPoint hot = sprite.GetHotPoint();
        return static_cast<bool>(region.Contains(ZQCPoint(rect.m_Left + hot.m_X, rect.m_Top + hot.m_Y)));
    }
    if (sprite.TestSpriteState(ZQCSpriteObject::Captured)) {
        const ZQCPoint grab = sprite.GetGrab();
        return static_cast<bool>(region.Contains(ZQCPoint(rect.m_Left + grab.m_X, rect.m_Top + grab.m_Y)));
    }
    return static_cast<bool>(rect.Intersects(region));
}

}

ZQCSpriteEventTable::~ZQCSpriteEventTable() = default;

void ZQCSpriteEventTable::NoteEvent(std::int32_t index)
{
    if (IsIndex(index))
        m_HasEvent[index] = true;
}

ZQCBool ZQCSpriteEventTable::HasProcedure(std::int32_t index, ZQCBool matchTrigger, std::int32_t value) const
{
    if (!IsIndex(index) || !m_HasEvent[index])
        return false;
    return m_Procedures.FindFirst([&](const zq::ProcedureBase& procedure) {
        return procedure.m_EventId == index && (!matchTrigger || procedure.m_TriggerValue == value);
    }) != nullptr;
}

ZQCBool ZQCSpriteEventTable::NextTimeDue(std::uint32_t elapsed, std::uint64_t& wait) const
{
    if (!m_HasEvent[zq::sprite_event::Time])
        return false;
    ZQCBool found;
    m_Procedures.ForEach([&](const zq::ProcedureBase& procedure) {
        if (procedure.m_EventId != zq::sprite_event::Time || (procedure.m_Flags & kTimeLatch) != 0 || procedure.m_TriggerValue < 0)
            return;
        // A procedure runs once the whole seconds of play reach its trigger value.
        const std::uint64_t reached = static_cast<std::uint64_t>(procedure.m_TriggerValue) * 1000;
        const std::uint64_t left = reached > elapsed ? reached - elapsed : 0;
        if (!found || left < wait)
            wait = left;
        found = true;
    });
    return found;
}

ZQCBool ZQCSpriteEventTable::Fire(std::int32_t index, ZQCSpriteObject& sprite, std::uint32_t keyFlags, ZQCSpriteObject* partner)
{
    namespace ev = zq::sprite_event;
    // A dead sprite acts no more.
    if (!IsIndex(index) || !m_HasEvent[index] || sprite.IsDead())
        return false;
    const bool spriteKind = sprite.GetKind() == zq::obj::SpriteObject;
    ZQCBool result;
    // Procedures are never removed while the sprite lives, so a walk from node to node stays
    // valid while what runs fires the sprite's events again; it moves no cursor of the list.
    for (const ZQCListNode* node = m_Procedures.GetHeadNode(); node != nullptr; node = node->m_Next) {
        zq::ProcedureBase& procedure = *static_cast<zq::ProcedureBase*>(static_cast<ZQCObject*>(node->m_Item));
        if (procedure.m_EventId != index)
            continue;
        bool run = true;
        switch (index) {
        case ev::EnterRegion:
        case ev::ExitRegion: {
            if (!spriteKind)
                return result;
            const bool inside = IsInside(sprite, procedure.m_Region);
            if (index == ev::EnterRegion) {
                if (!inside)
                    procedure.m_Flags &= ~kInsideLatch;
                run = inside && (procedure.m_Flags & kInsideLatch) == 0;
            } else {
                if (inside)
                    procedure.m_Flags &= ~kOutsideLatch;
                run = !inside && (procedure.m_Flags & kOutsideLatch) == 0;
            }
            break;
        }
        case ev::Frame:
            if (!spriteKind)
                return result;
            run = sprite.GetCurrentFrameNumber() == procedure.m_TriggerValue;
            break;
        case ev::Time: {
            if (!spriteKind)
                return result;
            const std::uint32_t seconds = (GetTickCount() - sprite.GetStartTime()) / 1000;
            run = (procedure.m_Flags & kTimeLatch) == 0 && procedure.m_TriggerValue >= 0
                && seconds >= static_cast<std::uint32_t>(procedure.m_TriggerValue);
            break;
        }
        case ev::Collision:
            run = (static_cast<std::uint32_t>(procedure.m_Flags) & keyFlags & kSideMask) != 0;
            break;
        case ev::HitBoundary:
            run = (static_cast<std::uint32_t>(procedure.m_Flags) & keyFlags & kSideMask) != 0;
            break;
        case ev::Loop:
            if (!spriteKind)
                return result;
            run = static_cast<bool>(procedure.MatchesTriggerValue(sprite.GetLoopCount()));
            break;
        default:
            break;
        }
        if (run) {
            // The latch is set before the run, so a procedure that fires its own event again
            // does not run twice for one crossing.
            if (index == ev::EnterRegion)
                procedure.m_Flags |= kInsideLatch;
            else if (index == ev::ExitRegion)
                procedure.m_Flags |= kOutsideLatch;
            else if (index == ev::Time)
                procedure.m_Flags |= kTimeLatch;
            (void)procedure.Run(&sprite);
            result = true;
            // The rest of the sprite's procedures run only while it is there.
            if (sprite.IsDead())
                return result;
        }
        if (index == ev::Collision && partner != nullptr) {
            // What ran may have removed the partner; its memory stays until the dispatch ends.
            if (partner->IsDead() || partner->GetKind() != zq::obj::SpriteObject)
                return result;
            (void)partner->GetEvents().Fire(ev::Collision, *partner, MirrorSides(keyFlags), nullptr);
            if (sprite.IsDead())
                return result;
        }
    }
    return result;
}

void ZQCSpriteRelation::InvalidateRects(ZQCSpriteObject*, std::uint32_t how, const ZQCRect& oldRect, const ZQCRect& newRect)
{
    if (m_Panel == nullptr)
        return;
    if ((how & 1) != 0)
        m_Panel->AddUpdateRect(oldRect);
    if ((how & 2) != 0) {
        m_Panel->AddUpdateRect(oldRect);
        m_Panel->AddUpdateRect(newRect);
    }
    if ((how & 4) != 0)
        m_Panel->AddUpdateRect(newRect);
}

ZQCSpriteObject* ZQCSpriteRelation::FindById(std::int32_t id)
{
    for (ZQCSpriteObject* sprite = m_List.First(); sprite != nullptr; sprite = m_List.Next(sprite))
        if (sprite->GetId() == id)
            return sprite;
    return nullptr;
}

ZQCBool ZQCSpriteList::Append(ZQCSpriteObject* sprite) { return AppendItem(static_cast<ZQCObject*>(sprite)); }

ZQCBool ZQCSpriteList::Remove(ZQCSpriteObject* sprite) { return ZQCRefList::Remove(static_cast<ZQCObject*>(sprite)); }

ZQCBool ZQCSpriteList::Contains(const ZQCSpriteObject* sprite) const
{
    return FindItemNode(static_cast<const ZQCObject*>(sprite)) != nullptr;
}

ZQCSpriteObject* ZQCSpriteList::Next(ZQCSpriteObject* sprite) { return ToSprite(NextItem(static_cast<ZQCObject*>(sprite))); }

ZQCSpriteObject* ZQCSpriteList::Prev(ZQCSpriteObject* sprite) { return ToSprite(PrevItem(static_cast<ZQCObject*>(sprite))); }

ZQCSpriteObject* ZQCSpriteList::ToSprite(void* item)
{
    return static_cast<ZQCSpriteObject*>(static_cast<ZQCDisplayObject*>(static_cast<ZQCObject*>(item)));
}
