// A sprite's event procedures with the conditions under which each runs, and the lists of sprites
// a sprite panel or the sprite collection keeps, each with the relation through which its sprites
// queue repaints and find one another.
#pragma once

#include "engine/ProcedureBase.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCSpriteList;
class ZQCSpriteObject;
class ZQCSpritePanel;

// The event indexes a sprite fires.
namespace zq::sprite_event {
inline constexpr std::int32_t RollOn = 2;
inline constexpr std::int32_t RollOff = 3;
inline constexpr std::int32_t ButtonDown = 4;
inline constexpr std::int32_t ButtonUp = 5;
inline constexpr std::int32_t MouseMove = 6;
inline constexpr std::int32_t EnterRegion = 7;
inline constexpr std::int32_t ExitRegion = 8;
inline constexpr std::int32_t Frame = 9;
inline constexpr std::int32_t Time = 10;
inline constexpr std::int32_t Collision = 11;
inline constexpr std::int32_t LastFrame = 13;
inline constexpr std::int32_t Start = 14;
inline constexpr std::int32_t HitBoundary = 15;
inline constexpr std::int32_t Loop = 16;
inline constexpr std::int32_t Stop = 17;
inline constexpr std::int32_t Count = 18;
}

// The procedures of one sprite in the order they were added, owned, with one flag per event index
// so that an event without procedures answers at once. A procedure whose event id is outside the
// 18 indexes is kept (and freed with the table) but never runs.
class ZQCSpriteEventTable {
public:
    ZQCSpriteEventTable() = default;
    ~ZQCSpriteEventTable();
    ZQCSpriteEventTable(const ZQCSpriteEventTable&) = delete;
    ZQCSpriteEventTable& operator=(const ZQCSpriteEventTable&) = delete;

    // Takes the procedure over at the end; false for none, and when no node can be had, the
    // procedure then staying with the caller. One of a derived type is taken as it is.
    template <std::derived_from<zq::ProcedureBase> T>
    ZQCBool Add(std::unique_ptr<T>&& procedure)
    {
        if (procedure == nullptr)
            return false;
        const std::int32_t index = procedure->m_EventId;
        if (!m_Procedures.Append(std::move(procedure)))
            return false;
        NoteEvent(index);
        return true;
    }
    // Runs every procedure of the index whose condition holds, the sprite as context; true when one
    // ran. Region, time and collision procedures latch in their own flags. Key flags are the side
    // flags of a collision or boundary hit; the partner is the other sprite of a collision. Either
    // sprite may be destroyed by what runs: the walk stops as soon as the firing sprite is gone.
    ZQCBool Fire(std::int32_t index, ZQCSpriteObject& sprite, std::uint32_t keyFlags, ZQCSpriteObject* partner);
    // Whether a procedure of the index exists whose trigger value is the value (any trigger value
    // when matchTrigger is false).
    ZQCBool HasProcedure(std::int32_t index, ZQCBool matchTrigger, std::int32_t value) const;
    // How many ms after elapsed ms of play the first Time procedure that has not run yet runs (0
    // when one is overdue); false when none is waiting.
    ZQCBool NextTimeDue(std::uint32_t elapsed, std::uint64_t& wait) const;
    std::int32_t GetCount() const { return m_Procedures.GetCount(); }

private:
    // Marks the event index as having procedures; nothing for one outside the indexes.
    void NoteEvent(std::int32_t index);

    ZQCOwningList<zq::ProcedureBase> m_Procedures;
    ZQCBool m_HasEvent[zq::sprite_event::Count] {};
};

// What the sprites of one list use of whoever shows them: the panel that queues their repaints
// and the list in which a sprite finds a fellow by id. Owns nothing.
class ZQCSpriteRelation : public ZQCEngineObject {
public:
    explicit ZQCSpriteRelation(ZQCSpriteList& list) : m_List(list) { }
    ~ZQCSpriteRelation() override = default;

    // Bit 1 queues the old rectangle, bit 2 the old and then the new, bit 4 the new, in the
    // panel's pending repaints; nothing while no panel shows the list.
    void InvalidateRects(ZQCSpriteObject* sprite, std::uint32_t how, const ZQCRect& oldRect, const ZQCRect& newRect);
    // The first sprite of the list with the id; none when there is none.
    ZQCSpriteObject* FindById(std::int32_t id);
    void SetPanel(ZQCSpritePanel* panel) { m_Panel = panel; }
    ZQCSpritePanel* GetPanel() const { return m_Panel; }

private:
    ZQCSpriteList& m_List;
    ZQCSpritePanel* m_Panel { nullptr };
};

// A list of sprites that does not own them, with the relation its sprites keep as their notifier.
class ZQCSpriteList : public ZQCRefList {
public:
    ZQCSpriteList() : m_Relation(*this) { }
    ~ZQCSpriteList() override = default;

    ZQCBool Append(ZQCSpriteObject* sprite);
    ZQCBool Remove(ZQCSpriteObject* sprite);
    ZQCBool Contains(const ZQCSpriteObject* sprite) const;
    ZQCSpriteObject* First() { return ToSprite(FirstItem()); }
    ZQCSpriteObject* Next(ZQCSpriteObject* sprite);
    ZQCSpriteObject* Prev(ZQCSpriteObject* sprite);
    ZQCSpriteObject* GetAt(std::int32_t index) const { return ToSprite(ItemAt(index)); }
    ZQCSpriteRelation& GetRelation() { return m_Relation; }

private:
    static ZQCSpriteObject* ToSprite(void* item);

    ZQCSpriteRelation m_Relation;
};
