// The title's sprite collection, a pool of sprites that belong to no page and are lent to the
// sprite panels' playlists, and the clip rectangle, the invisible object that names a group of
// them and the area of a panel they appear in.
#pragma once

#include "foundation/HandOver.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCSpriteEvents.h"
#include "pages/ZQCDisplayObject.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

class ZQCTitleAppBase;

class ZQCSpriteCollection : public ZQCObject {
public:
    ZQCSpriteCollection();
    // Deletes the sprites; by then none is attached to a panel.
    ~ZQCSpriteCollection() override;
    ZQCSpriteCollection(const ZQCSpriteCollection&) = delete;
    ZQCSpriteCollection& operator=(const ZQCSpriteCollection&) = delete;

    // The folder (a name of the store's name table), the count and the sprite records, each after
    // its kind, which is read and dropped. False at the first sprite that cannot be made or read
    // (it is deleted; those read before stay). A negative count reads nothing.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader);
    // The first sprite with the id; with a context object it is also opened for the context's
    // panel, its frames loading from the collection's folder. None when there is none or it does
    // not open.
    ZQCSpriteObject* FindByKey(std::int32_t id, ZQCDisplayObject* context);
    // Attaches the sprite of the id to the group's panel and places it in the group's area by its
    // entry sides; false when there is no sprite of the id.
    ZQCBool Place(std::int32_t id, ZQCDisplayObject& group, const ZQCPoint& offset);
    // Takes a sprite over (appended); false, the sprite staying with the caller, when no room can
    // be made.
    template <std::derived_from<ZQCSpriteObject> T>
    ZQCBool Add(std::unique_ptr<T>&& sprite)
    {
        return zq::HandOverAsBase<ZQCSpriteObject>(sprite, [this](std::unique_ptr<ZQCSpriteObject>& item) { return AddSprite(item); });
    }
    // Detaches every sprite attached to the panel.
    void DetachFrom(const ZQCPanel* panel);
    void SetFolder(const ZQCStringRef& folder) { m_Folder = folder; }
    const ZQCString& GetFolder() const { return m_Folder; }
    ZQCSpriteList& GetSprites() { return m_Sprites; }

private:
    // Add's work: moves the sprite out of item once it is listed, and leaves it there otherwise.
    ZQCBool AddSprite(std::unique_ptr<ZQCSpriteObject>& item);

    ZQCString m_Folder;
    // The sprites in the order they were read, for lookups and as their notifier's list.
    ZQCSpriteList m_Sprites;
    // The same sprites, owned.
    std::vector<std::unique_ptr<ZQCSpriteObject>> m_Owned;
};

namespace zq {
// The title object's sprite collection, made on first request; none while there is no engine or
// title object.
ZQCSpriteCollection* TitleSpriteCollection();
}

// A clip rectangle: an area of a sprite panel and the ids of the collection sprites a playlist
// shows there, each with its placement offset, and the pause before the group's next item.
class ZQCClipRect : public ZQCDisplayObject {
public:
    ZQCClipRect() = default;
    // Detaches the sprites of the group that its panel still holds.
    ~ZQCClipRect() override;

    // The display-object record, then the delays, the ids and the offsets; counts below 1 read
    // none. False when any field does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Places every sprite of the group; ids the collection lacks are dropped with their offsets.
    ZQCBool PlaceAll();
    // The sprite of item n opened for this panel; none (and the item dropped) when it cannot be.
    ZQCSpriteObject* CreateItem(std::int32_t index);
    // The pause before the group's next item: (minimum + Random(range)) seconds, in ms.
    std::int32_t NextDelay() const;
    std::int32_t ItemCount() const { return static_cast<std::int32_t>(m_SpriteIds.size()); }
    std::int32_t GetItemId(std::int32_t index) const { return m_SpriteIds[static_cast<std::size_t>(index)]; }
    // An item with no offset of its own is placed at the area's top-left.
    ZQCPoint OffsetOf(std::int32_t index) const;

    std::vector<std::int32_t> m_SpriteIds;
    std::vector<ZQCPoint> m_Offsets;
    std::int32_t m_MinDelay { -1 };
    std::int32_t m_DelayRange { 0 };

private:
    void DropItem(std::int32_t index);
};
