// The sprite collection's record, lookups and placing, and the clip rectangle's groups.
#include "objects/ZQCSpriteCollection.h"

#include "engine/PageStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/RandomNumbers.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ZQCSpriteObject.h"
#include "pages/ZQCPanel.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

// Keeps one shared pool of sprites and lets clip rectangles borrow them by id. The collection owns
// each sprite in m_Owned and lists the same pointer in m_Sprites, so the two must change together.
// A clip rectangle holds ids and offsets, not sprites: it reaches the pool through
// TitleSpriteCollection, calls Place to attach a sprite to its panel and position it, then
// FindByKey with itself as context to open it there. A sprite has one owner panel at a time, so a
// clip rectangle compares owners before it detaches a sprite.
ZQCSpriteCollection::ZQCSpriteCollection() = default;

ZQCSpriteCollection::~ZQCSpriteCollection()
{
    // Every sprite leaves the list and its panel before any goes.
    while (ZQCSpriteObject* sprite = m_Sprites.First()) {
        (void)m_Sprites.Remove(sprite);
        if (sprite->GetOwner() != nullptr)
            sprite->Detach();
    }
    m_Owned.clear();
}

ZQCBool ZQCSpriteCollection::AddSprite(std::unique_ptr<ZQCSpriteObject>& sprite)
{
    // Listing comes first because it can fail: on false nothing has been moved and the caller
    // still owns the sprite.
    if (!m_Sprites.Append(sprite.get()))
        return false;
    // The folder is handed over once, here, so a later SetFolder does not reach sprites already
    // added.
    sprite->SetCollectionFolder(m_Folder);
    sprite->SetInCollection();
    m_Owned.push_back(std::move(sprite));
    return true;
}

ZQCBool ZQCSpriteCollection::ReadFromStore(ZQCBinaryReader& reader)
{
    ZQCStringRef folder;
    std::int32_t count = 0;
    if (!reader.ReadField([&] {
            ReadStoreName(reader, folder);
            reader.ReadInt16(count);
        }))
        return false;
    // Set before the loop, because Add passes m_Folder on to each sprite it takes in.
    m_Folder = folder;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCSpriteObject> sprite = zq::MakeNoThrow<ZQCSpriteObject>();
        if (sprite == nullptr)
            return false;
        std::int32_t kind = 0;
        if (!reader.ReadField([&] { reader.ReadInt16(kind); }))
            return false;
        if (!sprite->ReadFromStore(reader, nullptr, zq::obj::SpriteObject))
            return false;
        if (!Add(std::move(sprite)))
            return false;
    }
    return true;
}

ZQCSpriteObject* ZQCSpriteCollection::FindByKey(std::int32_t id, ZQCDisplayObject* context)
{
    ZQCSpriteObject* sprite = m_Sprites.GetRelation().FindById(id);
    // Without a context the sprite is neither attached nor opened, so a caller can look at its
    // owner before deciding to take it.
    if (sprite == nullptr || context == nullptr)
        return sprite;
    // The frames resolve in the collection's folder whatever page shows the sprite.
    if (sprite->GetOwner() != context->GetOwner())
        sprite->Attach(context->GetOwner(), zq::obj::SpriteObject);
    return sprite->Open() ? sprite : nullptr;
}

ZQCBool ZQCSpriteCollection::Place(std::int32_t id, ZQCDisplayObject& group, const ZQCPoint& offset)
{
    ZQCSpriteObject* sprite = FindByKey(id, nullptr);
    if (sprite == nullptr)
        return false;
    const ZQCRect area = group.GetRect();
    // A sprite moving to another panel leaves the one it was on first.
    if (sprite->GetOwner() != nullptr && sprite->GetOwner() != group.GetOwner())
        sprite->Detach();
    // The owner has to be set before SetClipRect and SetBoundary below, since both cut the area to
    // the owner's.
    sprite->Attach(group.GetOwner(), zq::obj::SpriteObject);
    const ZQCRect rect = sprite->GetRect();
    std::int32_t x = area.m_Left + offset.m_X;
    std::int32_t y = area.m_Top + offset.m_Y;
    // Bits 1, 2, 4 and 8 stand for left, right, top and bottom here, unlike the hit sides of a
    // boundary, where 2 is top and 4 is right. A side replaces the offset on its axis and puts the
    // sprite just outside the area: with the area's left at 100 and a width of 40, bit 1 gives x =
    // 60.
    const std::int32_t sides = sprite->GetEntrySides();
    if ((sides & 1) != 0)
        x = area.m_Left - rect.Width();
    else if ((sides & 2) != 0)
        x = area.m_Right;
    if ((sides & 4) != 0)
        y = area.m_Top - rect.Height();
    else if ((sides & 8) != 0)
        y = area.m_Bottom;
    sprite->SetLocation(ZQCPoint(x, y));
    sprite->SetClipRect(area);
    sprite->SetBoundary(area);
    return true;
}

void ZQCSpriteCollection::DetachFrom(const ZQCPanel* panel)
{
    if (panel == nullptr)
        return;
    for (ZQCSpriteObject* sprite = m_Sprites.First(); sprite != nullptr; sprite = m_Sprites.Next(sprite))
        if (sprite->GetOwner() == panel)
            sprite->Detach();
}

namespace zq {

ZQCSpriteCollection* TitleSpriteCollection()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    if (title == nullptr)
        return nullptr;
    // When the allocation fails the member stays null, the caller gets null, and the next call
    // tries again.
    if (title->m_SpriteCollection == nullptr)
        title->m_SpriteCollection = zq::MakeNoThrow<ZQCSpriteCollection>();
    return static_cast<ZQCSpriteCollection*>(title->m_SpriteCollection.get());
}

}

ZQCClipRect::~ZQCClipRect()
{
    if (m_Owner == nullptr)
        return;
    ZQCSpriteCollection* collection = zq::TitleSpriteCollection();
    if (collection == nullptr)
        return;
    for (const std::int32_t id : m_SpriteIds) {
        ZQCSpriteObject* sprite = collection->FindByKey(id, nullptr);
        // Another panel may have taken the sprite since this group placed it; it is then left
        // alone.
        if (sprite != nullptr && sprite->GetOwner() == m_Owner)
            sprite->Detach();
    }
}

ZQCBool ZQCClipRect::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(m_MinDelay).ReadInt16(m_DelayRange).ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!reader.ReadField([&] { reader.ReadInt16(id); }))
            return false;
        m_SpriteIds.push_back(id);
    }
    // The offsets have their own count, which may differ from the number of ids; OffsetOf covers
    // an id without an offset.
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCPoint offset;
        if (!reader.ReadField([&] { reader.ReadPoint(offset); }))
            return false;
        m_Offsets.push_back(offset);
    }
    return true;
}

ZQCPoint ZQCClipRect::OffsetOf(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(m_Offsets.size()) ? m_Offsets[static_cast<std::size_t>(index)] : ZQCPoint();
}

// The index must be that of an existing item. Both vectors lose the same position, so later ids
// keep their offsets: ids 7, 8, 9 with offsets a, b become ids 7, 9 with offset a when item 1
// goes.
void ZQCClipRect::DropItem(std::int32_t index)
{
    m_SpriteIds.erase(m_SpriteIds.begin() + index);
    if (index < static_cast<std::int32_t>(m_Offsets.size()))
        m_Offsets.erase(m_Offsets.begin() + index);
}

ZQCBool ZQCClipRect::PlaceAll()
{
    ZQCSpriteCollection* collection = zq::TitleSpriteCollection();
    std::int32_t i = 0;
    while (i < ItemCount()) {
        // After a drop the next item slides into position i, so i advances only on success. With
        // no collection, every item is dropped.
        if (collection != nullptr && collection->Place(m_SpriteIds[static_cast<std::size_t>(i)], *this, OffsetOf(i)))
            ++i;
        else
            DropItem(i);
    }
    return true;
}

ZQCSpriteObject* ZQCClipRect::CreateItem(std::int32_t index)
{
    if (index < 0 || index >= ItemCount())
        return nullptr;
    ZQCSpriteCollection* collection = zq::TitleSpriteCollection();
    const std::int32_t id = m_SpriteIds[static_cast<std::size_t>(index)];
    // Looked up without a context so that the sprite is not attached here before the check below
    // sees who is playing it.
    ZQCSpriteObject* sprite = collection != nullptr ? collection->FindByKey(id, nullptr) : nullptr;
    if (sprite == nullptr) {
        DropItem(index);
        return nullptr;
    }
    // A sprite another panel is showing now stays there; the item is kept for a later pick.
    if (sprite->GetOwner() != nullptr && sprite->GetOwner() != m_Owner && sprite->IsPlaying())
        return nullptr;
    // The sprite is placed in this group's area of the showing panel, then opened there.
    if (!collection->Place(id, *this, OffsetOf(index)) || collection->FindByKey(id, this) == nullptr) {
        DropItem(index);
        return nullptr;
    }
    return sprite;
}

std::int32_t ZQCClipRect::NextDelay() const
{
    // A range below 2 adds a fixed 1, so the default minimum of -1 with range 0 gives (-1 + 1) *
    // 1000 = 0 ms. The sum and product are taken in 64 bits and clamped to fit the result.
    const std::int32_t random = m_DelayRange >= 2 ? Random(static_cast<std::uint32_t>(m_DelayRange)) : 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>((static_cast<std::int64_t>(m_MinDelay) + random) * 1000, INT32_MIN, INT32_MAX));
}
