// The bitmap object: its record, opening through the shared cache, painting, reloading and its
// properties; and the cache's entries.
#include "objects/ZQCBitmap.h"

#include "engine/PageStore.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "objects/ObjectsState.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <memory>
#include <new>

namespace {

constexpr std::int32_t kFileLabel = 1323;
constexpr std::int32_t kTransparentLabel = 1325;

// Both ids lie outside the hidden ranges, so GetPropertyType reaches its own branches for them.
enum Property : std::int32_t {
    File = 24,
    Transparent = 26,
};

// The base's logical properties a bitmap does not have: Disabled, OverButton, Selected,
// AlwaysActive, OwnCapture, AutoPlay, AutoRewind and PlayInChild.
bool IsHiddenOnBitmaps(std::int32_t id)
{
    // Both ends of each range count: 12 is hidden, while 13 goes on to the base.
    return (id >= 8 && id <= 12) || (id >= 16 && id <= 18);
}

ZQCBitmapCache& Cache()
{
    return *zq::ObjectsFloor().bitmapCache;
}

}

ZQCSharedBitmap::~ZQCSharedBitmap()
{
    if (m_Bitmap.m_Bitmap != nullptr)
        DeleteObject(m_Bitmap.m_Bitmap);
}

ZQCSharedBitmap* ZQCBitmapCache::Find(const ZQCStringRef& key)
{
    // The count is left alone here; a caller that keeps the entry must add its own use.
    for (ZQCSharedBitmap* entry = First(); entry != nullptr; entry = Next(entry)) {
        if (entry->m_Name == key)
            return entry;
    }
    return nullptr;
}

void ZQCBitmapCache::Release(ZQCSharedBitmap* entry)
{
    // Membership is checked before the count is touched, so an entry that has already left the
    // list is not read.
    if (entry == nullptr || !Contains(entry))
        return;
    // With two users the count drops to 1 and the entry stays; with one it reaches 0 and the entry
    // is removed.
    if (--entry->m_RefCount > 0)
        return;
    (void)Remove(entry);
}

ZQCBitmap::ZQCBitmap()
{
    m_CursorName = ZQCStringRef("Arrow");
}

ZQCBitmap::~ZQCBitmap()
{
    (void)Close();
}

ZQCBool ZQCBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { ReadStoreName(reader, m_ImageName); });
}

void ZQCBitmap::TakeImageName(const ZQCStringRef& name)
{
    // Copied first: the name may be a view of the copy it replaces.
    ZQCString copy(name);
    // Assigning the owned copy may replace the text the view points at, so the view is set again
    // right after it.
    m_OwnedName = copy;
    m_ImageName = m_OwnedName;
}

ZQCBool ZQCBitmap::OpenSilently()
{
    // The previous value is put back rather than false, so a silent open nested in another leaves
    // the outer one silent.
    const bool outer = m_OpeningSilently;
    m_OpeningSilently = true;
    const ZQCBool opened = Open();
    m_OpeningSilently = outer;
    return opened;
}

ZQCBool ZQCBitmap::Open()
{
    return LoadUnlessUnderWay([this] { return OpenPicture(); });
}

ZQCBool ZQCBitmap::OpenPicture()
{
    (void)Close();
    // The folder is part of the key, so equal picture names in different folders get separate
    // entries.
    ZQCString key;
    GetDirectory(key);
    key += m_ImageName;
    ZQCSharedBitmap* entry = Cache().Find(key);
    if (entry != nullptr) {
        // Only a found entry is counted up; a new one starts at 1, which already stands for this
        // object.
        ++entry->m_RefCount;
    } else {
        // Bitmaps never report memory that cannot be had; the load tells of a file it cannot read.
        ZQCBool wentWithout = false;
        const ZQCDibBitmap picture = LoadImageEx(m_ImageName, m_OpeningSilently ? PictureReport::Silent : PictureReport::MissingFile, &wentWithout);
        if (picture.IsNull()) {
            // True here means the open succeeds with m_Shared still null, which is why callers
            // test m_Shared as well as the answer.
            m_WentWithout = static_cast<bool>(wentWithout);
            return wentWithout;
        }
        std::unique_ptr<ZQCSharedBitmap> made = zq::MakeNoThrow<ZQCSharedBitmap>(key, picture);
        if (made == nullptr) {
            // No entry exists to own the picture yet, so it has to be deleted by hand.
            DeleteObject(picture.m_Bitmap);
            return false;
        }
        // The plain pointer is taken first because ownership moves into the list on the next step.
        entry = made.get();
        if (!Cache().Append(std::move(made)))
            return false;
    }
    m_Shared = entry;
    // A left of 10 and a width of 200 give a right of 210.
    m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + GetBitmapWidth(entry->m_Bitmap));
    m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + GetBitmapHeight(entry->m_Bitmap));
    return true;
}

ZQCBool ZQCBitmap::Close()
{
    if (m_Shared != nullptr) {
        Cache().Release(m_Shared);
        m_Shared = nullptr;
    }
    m_WentWithout = false;
    return true;
}

ZQCDibBitmap ZQCBitmap::GetBitmap()
{
    // A picture the user went on without is not asked for again until the object loads again.
    if (m_Shared == nullptr && !m_WentWithout)
        (void)OpenSilently();
    return m_Shared != nullptr ? m_Shared->m_Bitmap : ZQCDibBitmap();
}

void ZQCBitmap::EnsureOpen()
{
    // Calls Open itself, not OpenSilently, so a missing file can be put to the user here.
    if (m_Shared == nullptr && !m_WentWithout)
        (void)Open();
}

ZQCBool ZQCBitmap::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!m_Visible)
        return true;
    if (m_Shared == nullptr)
        return false;
    return DrawImage(slate, &update, m_Shared->m_Bitmap, m_Transparent);
}

ZQCBool ZQCBitmap::ReloadImage(const ZQCStringRef& name, ZQCBool repaint)
{
    (void)Close();
    TakeImageName(name);
    (void)OpenSilently();
    // Unlike SetStringProperty, a failure here does not bring the old name and picture back.
    if (m_Shared == nullptr)
        return false;
    // A repaint asked for without an owner panel counts as a failure, although the new picture is
    // loaded.
    if (repaint && (m_Owner == nullptr || !m_Owner->Paint(nullptr, &m_Rect, false)))
        return false;
    return true;
}

ZQCBool ZQCBitmap::LoadNamedPicture(const ZQCStringRef& name)
{
    (void)Close();
    TakeImageName(name);
    (void)Open();
    return m_Shared != nullptr;
}

PropertyType ZQCBitmap::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (IsHiddenOnBitmaps(id))
        return PropertyType::None;
    if (id == File) {
        labelId = kFileLabel;
        return PropertyType::String;
    }
    // Only the label and type are given here; the value itself is read and set by the base.
    if (id == Transparent) {
        labelId = kTransparentLabel;
        return PropertyType::Logical;
    }
    return ZQCDisplayObject::GetPropertyType(id, labelId);
}

PropertyResult ZQCBitmap::GetBoolProperty(std::int32_t id, ZQCBool& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::Logical);
    if (checked != PropertyResult::Done)
        return checked;
    return ZQCDisplayObject::GetBoolProperty(id, value);
}

PropertyResult ZQCBitmap::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::Logical);
    if (checked != PropertyResult::Done)
        return checked;
    return ZQCDisplayObject::SetBoolProperty(id, value);
}

PropertyResult ZQCBitmap::GetStringProperty(std::int32_t id, ZQCString& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id != File)
        return ZQCDisplayObject::GetStringProperty(id, value);
    value = m_ImageName;
    return PropertyResult::Done;
}

PropertyResult ZQCBitmap::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id != File)
        return ZQCDisplayObject::SetStringProperty(id, value);
    const ZQCRect oldRect = m_Rect;
    const ZQCString oldName(m_ImageName);
    // Tells by where the text lies: after TakeImageName the view shares the owned copy's text,
    // while a stored name points elsewhere.
    const bool oldFromStore = m_ImageName.GetText() != m_OwnedName.GetText();
    const ZQCStringRef oldStoredName = m_ImageName;
    // This use stays counted while m_Shared is null, so the Close inside OpenPicture releases
    // nothing and the entry survives a failed load.
    ZQCSharedBitmap* oldEntry = m_Shared;
    TakeImageName(value);
    // The old entry is let go only once the new picture is there.
    m_Shared = nullptr;
    if (!OpenSilently() || m_Shared == nullptr) {
        if (oldFromStore)
            m_ImageName = oldStoredName;
        else
            TakeImageName(oldName);
        // The count needs no change, as this object's use was never given up.
        m_Shared = oldEntry;
        m_Rect = oldRect;
        return PropertyResult::BitmapLoadError;
    }
    // When the new name gives the same key, the open finds this very entry: its count goes from 1
    // to 2 and back to 1, with no reload.
    Cache().Release(oldEntry);
    // The top-left is kept, so only the right and bottom can grow. From a width of 100 to 60 the
    // area stays 100 wide, which also redraws the strip the old picture covered; to 150 it becomes
    // 150.
    ZQCRect area = oldRect;
    if (m_Rect.m_Right > area.m_Right)
        area.m_Right = m_Rect.m_Right;
    if (m_Rect.m_Bottom > area.m_Bottom)
        area.m_Bottom = m_Rect.m_Bottom;
    if (m_Owner != nullptr)
        (void)m_Owner->Paint(nullptr, &area, true);
    return PropertyResult::Done;
}
