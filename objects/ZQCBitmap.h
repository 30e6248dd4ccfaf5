// The bitmap object, which shows one picture, and the cache through which every bitmap object of
// the program shares its pictures: a picture several objects or pages show is loaded once and
// deleted when its last user lets it go.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCString.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>

// One picture of the cache: its key (the folder and the picture name), the picture, which it
// owns, and its number of users.
class ZQCSharedBitmap : public ZQCObject {
public:
    ZQCSharedBitmap(const ZQCStringRef& name, const ZQCDibBitmap& bitmap) : m_Name(name), m_Bitmap(bitmap) { }
    // Deletes the picture.
    ~ZQCSharedBitmap() override;
    ZQCSharedBitmap(const ZQCSharedBitmap&) = delete;
    ZQCSharedBitmap& operator=(const ZQCSharedBitmap&) = delete;

    ZQCString m_Name;
    ZQCDibBitmap m_Bitmap;
    std::int32_t m_RefCount { 1 };
};

// The program's one cache of shared pictures, held by the objects state. Entries leave it only
// through Release; the entries left when the cache goes go with it.
class ZQCBitmapCache : public ZQCOwningList<ZQCSharedBitmap> {
public:
    ZQCBitmapCache() = default;
    ~ZQCBitmapCache() override = default;

    // The first entry whose key equals the key, letter case ignored; none when absent.
    ZQCSharedBitmap* Find(const ZQCStringRef& key);
    // One user less; the last one's leaving deletes the entry and its picture. An entry that is
    // not in the cache is ignored.
    void Release(ZQCSharedBitmap* entry);
};

// Shows one picture, named in its record ("@name" a bitmap resource, "~name" a picture of the
// packed resource store, otherwise a file name without extension) and loaded when its panel
// loads its resources; the object takes the picture's size. Kinds derived from it reuse this.
class ZQCBitmap : public ZQCDisplayObject {
public:
    // The cursor is "Arrow" until the record says otherwise.
    ZQCBitmap();
    // Closes the object.
    ~ZQCBitmap() override;

    // The base record, then the picture's name-table index; false when either does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The panel's resource load: finds the picture in the cache by the object's folder and name,
    // or loads it and adds it; the rectangle keeps its top-left and takes the picture's size. A
    // file that is not there is put to the user (the missing-file message, with its Retry), as is
    // one that is there and is no picture (the read error), and when the user goes on without it
    // the object stays without a picture and the answer is true. False when nothing loads
    // otherwise (memory ran out); that is not reported. An open asked for while one is
    // under way does nothing and answers true: the picture being loaded stays, and the user is
    // not asked twice.
    ZQCBool Open() override;
    // Lets the picture go; true.
    ZQCBool Close() override;
    // Nothing while invisible (true); the picture into the update rectangle, leaving out the
    // transparent colour when Transparent is set; false without a picture.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // Closes, takes the name (a copy of it) and opens; false when no picture results. With
    // repaint the owner panel redraws the object, and a failed redraw answers false.
    ZQCBool ReloadImage(const ZQCStringRef& name, ZQCBool repaint) override;
    // Closes, takes the name (a copy of it) and opens as the panel's load does: a file that does
    // not open is put to the user, who may go on without it (WentWithoutPicture then tells). True
    // when a picture came.
    ZQCBool LoadNamedPicture(const ZQCStringRef& name);
    // The last load's open failed and the user went on without the picture.
    bool WentWithoutPicture() const { return m_WentWithout; }

    // The base's logical properties, except the hidden ones (8-12 and 16-18), and "File" (24),
    // the picture's name: setting it loads the new picture or, when that fails, keeps the old one
    // and answers BitmapLoadError.
    PropertyResult GetBoolProperty(std::int32_t id, ZQCBool& value) override;
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // The picture, opening the object first (without a message of its own) when it has none and
    // the user did not go on without it at the last load; null when that fails. Not owned.
    ZQCDibBitmap GetBitmap();
    ZQCDibBitmap GetPicture() override { return GetBitmap(); }
    ZQCStringRef GetImageName() const { return m_ImageName; }
    ZQCSharedBitmap* GetSharedEntry() const { return m_Shared; }

protected:
    // The open a press, a release or a move asks for: the object opens when it has no picture,
    // unless the user went on without it at the last load.
    void EnsureOpen();

    // Not owned: the entry belongs to the cache.
    ZQCSharedBitmap* m_Shared { nullptr };
    // A view into the store's name table for a stored name, else into m_OwnedName.
    ZQCStringRef m_ImageName;

private:
    // The kind's Open, with nothing said of a picture that does not come: the loads that a look
    // for the picture, a script's new name or a reload ask for.
    ZQCBool OpenSilently();
    // Open's work, once no other open is under way.
    ZQCBool OpenPicture();
    // Takes a name given from outside as a copy the object owns.
    void TakeImageName(const ZQCStringRef& name);

    ZQCString m_OwnedName;
    // Open says nothing of a missing file: an OpenSilently is under way.
    bool m_OpeningSilently { false };
    // The last load's open failed and the user went on without the picture; Close clears it.
    bool m_WentWithout { false };
};
