// The packed resource store: reading its index, finding items by name and serving their bytes
// through streams that position the one shared container handle before every read.
#include "engine/ZQCPackedResourceStore.h"

#include "engine/EngineState.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "foundation/Settings.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/layer/Verify.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The longest container path the store's media reader accepts.
constexpr std::size_t kMaxContainerPath = 511;

const char* TextOf(const ZQCStringRef& text)
{
    return text.GetText() ? text.GetText() : "";
}

// The order the binary search in ZQCStoreItemList::Find relies on: below 0 when left sorts first,
// 0 when the names match without regard to case.
int CompareNames(const ZQCStringRef& left, const ZQCStringRef& right)
{
    return zq::CompareNoCase(TextOf(left), TextOf(right));
}

}

void ZQCStoreItem::Read(ZQCBinaryReader& reader, std::int64_t containerLimit)
{
    reader.ReadString(m_Name);
    reader.ReadLong(m_Value1).ReadLong(m_Value2).ReadLong(m_Length).ReadLong(m_Start);
    // The sum is made in 64 bits so that two large 32-bit values cannot wrap. With a limit of 150,
    // start 100 and length 50 is valid, as it ends exactly at the limit; length 51 is not.
    m_Valid = !StreamFailed(reader) && m_Length >= 0 && m_Start >= 0
        && static_cast<std::int64_t>(m_Start) + m_Length <= containerLimit;
}

ZQCBool ZQCStoreItemList::Reserve(std::int32_t capacity)
{
    m_Sorted = zq::MakeArrayNoThrow<ZQCStoreItem*>(static_cast<std::size_t>(capacity));
    // A failed allocation leaves a capacity of 0, which keeps Index from writing through the null
    // array.
    m_SortedCapacity = m_Sorted ? capacity : 0;
    m_SortedCount = 0;
    return m_Sorted != nullptr;
}

void ZQCStoreItemList::Index(ZQCStoreItem& item)
{
    // Entries are stored in the order they arrive and are not sorted here, so they must be added
    // in CompareNames order for Find to work.
    if (m_SortedCount < m_SortedCapacity)
        m_Sorted[m_SortedCount++] = &item;
    m_TotalLength += item.m_Length;
}

ZQCStoreItem* ZQCStoreItemList::Find(const ZQCStringRef& name)
{
    // With nothing in the sorted index the owned list is walked from its head instead.
    if (m_SortedCount == 0) {
        for (ZQCStoreItem* item = First(); item != nullptr; item = Next(item)) {
            if (item->m_Name == name)
                return item;
        }
        return nullptr;
    }
    std::int32_t low = 0;
    std::int32_t high = m_SortedCount - 1;
    while (low <= high) {
        // Halves the range each time. With five entries the first probe is 2; a name that sorts
        // after it moves low to 3, and the next probe is 3 + (4 - 3) / 2 = 3.
        const std::int32_t middle = low + (high - low) / 2;
        const int order = CompareNames(name, m_Sorted[middle]->m_Name);
        if (order == 0)
            return m_Sorted[middle];
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

namespace zq {

bool StreamTable::Add(std::int32_t id, ZQCStoreItemStream* stream)
{
    // Locate searches by halves, so ids must rise from entry to entry.
    VERIFY(m_Used == 0 || id > m_Entries[m_Used - 1].id);
    // A full table of 8 with 3 streams open has 5 holes, at least 4, so it shrinks to 3 entries
    // and needs no new memory. With 5 open there are only 3 holes, and it grows to 16 below.
    if (m_Used == m_Capacity && m_Used - m_Open >= m_Used / 2 && m_Used > 0) {
        // At least half are holes: closing them up keeps the table as long as the open streams.
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < m_Used; ++i) {
            if (m_Entries[i].stream != nullptr)
                m_Entries[kept++] = m_Entries[i];
        }
        m_Used = kept;
        // The entries have moved, and those kept are all open, so the scan for the first open one
        // starts over.
        m_FirstOpen = 0;
    }
    if (m_Used == m_Capacity) {
        const std::int32_t capacity = m_Capacity > 0 ? m_Capacity * 2 : 8;
        // The old array stays in place until the new one exists, so running out of memory leaves
        // the table as it was.
        std::unique_ptr<Entry[]> grown = zq::MakeArrayNoThrow<Entry>(static_cast<std::size_t>(capacity));
        if (grown == nullptr)
            return false;
        std::copy(m_Entries.get(), m_Entries.get() + m_Used, grown.get());
        m_Entries = std::move(grown);
        m_Capacity = capacity;
    }
    m_Entries[m_Used++] = Entry { id, stream };
    ++m_Open;
    return true;
}

StreamTable::Entry* StreamTable::Locate(std::int32_t id) const
{
    Entry* end = m_Entries.get() + m_Used;
    // Holes keep their ids, so the used entries stay sorted and the search works across them.
    Entry* found = std::lower_bound(m_Entries.get(), end, id, [](const Entry& entry, std::int32_t wanted) { return entry.id < wanted; });
    return found != end && found->id == id ? found : nullptr;
}

ZQCStoreItemStream* StreamTable::Find(std::int32_t id) const
{
    const Entry* entry = Locate(id);
    return entry != nullptr ? entry->stream : nullptr;
}

void StreamTable::Remove(std::int32_t id)
{
    Entry* entry = Locate(id);
    // An id already taken out is ignored, so m_Open is not lowered twice for one stream.
    if (entry == nullptr || entry->stream == nullptr)
        return;
    entry->stream = nullptr;
    // With nothing open the holes go at once.
    if (--m_Open == 0)
        m_Used = m_FirstOpen = 0;
}

ZQCStoreItemStream* StreamTable::TakeFirst()
{
    for (; m_FirstOpen < m_Used; ++m_FirstOpen) {
        // The pointer is copied before Remove clears the entry. m_FirstOpen may stay on the new
        // hole; the next call steps over it, so draining the table passes over the entries once.
        if (ZQCStoreItemStream* stream = m_Entries[m_FirstOpen].stream) {
            Remove(m_Entries[m_FirstOpen].id);
            return stream;
        }
    }
    return nullptr;
}

}

ZQCString MakeItemName(const ZQCStringRef& name)
{
    ZQCString root = GetMungeListPath();
    if (root.IsEmpty()) {
        const ZQCEngine* engine = GetEngine();
        if (engine != nullptr && engine->GetTemplateLibrary() != nullptr)
            root = engine->GetTemplateLibrary()->GetDirectory();
    }
    const std::int32_t rootLength = root.GetLength();
    if (rootLength == 0 || name.GetLength() < rootLength)
        return ZQCString(name);
    const ZQCString head = ZQCString(name).Left(rootLength);
    if (head != root)
        return ZQCString(name);
    // With root "C:\T" and name "C:\T\A.WAV", from is 4, the backslash there moves it to 5, and
    // the result is "A.WAV".
    std::int32_t from = rootLength;
    if (from < name.GetLength() && TextOf(name)[from] == '\\')
        ++from;
    return ZQCString(TextOf(name) + from);
}

ZQCStoreItemStream::ZQCStoreItemStream(const char* name, ZQCPackedResourceStore* store)
    : m_Name(MakeItemName(ZQCStringRef(name)))
{
    // No store (the setting that makes one is off) counts as an item not found.
    if (store == nullptr || store->m_Container == HFILE_ERROR)
        return;
    const ZQCStoreItem* item = store->FindItem(m_Name);
    // Stream ids are never reused in the run: 1, 2, 3, ...
    const std::int32_t id = zq::EngineFloor().lastStreamId + 1;
    if (item == nullptr || !store->m_Streams.Add(id, this))
        return;
    // The id counts as used only once the table holds the stream. The members are set last, so a
    // stream that found nothing keeps a null store and its destructor leaves the table alone.
    zq::EngineFloor().lastStreamId = id;
    m_Item = item;
    m_Store = store;
    m_Id = id;
    m_Ok = true;
}

ZQCStoreItemStream::~ZQCStoreItemStream()
{
    if (m_Store != nullptr)
        m_Store->m_Streams.Remove(m_Id);
}

// The item belongs to the store's list and goes away with it, so both pointers are dropped. After
// this IsFound is false, and the destructor no longer reaches for the store.
void ZQCStoreItemStream::Detach()
{
    m_Store = nullptr;
    m_Item = nullptr;
    m_Ok = false;
}

std::int32_t ZQCFileItemStream::Read(void* buffer, std::int32_t count)
{
    m_Ok = false;
    if (!IsFound() || buffer == nullptr || count <= 0)
        return 0;
    // A position set from outside may lie anywhere; only one inside the item reads its bytes.
    if (m_Position < 0 || m_Position > m_Item->m_Length)
        return 0;
    const HFILE container = m_Store->GetContainerHandle();
    // Several streams share the handle: it is positioned before every read.
    const LONG at = m_Item->m_Start + m_Position;
    if (SeekFile(container, at, FILE_BEGIN) != at)
        return 0;
    const std::int32_t left = m_Item->m_Length - m_Position;
    // Cuts the request at the item's end. With length 100, position 90 and count 20, left is 10:
    // 10 bytes are read and returned, the position becomes 100, and m_Ok stays false because fewer
    // than 20 came.
    const std::int32_t wanted = count > left ? (left > 0 ? left : 0) : count;
    const std::int32_t got = wanted > 0 ? ReadFileBlock(container, buffer, static_cast<UINT>(wanted)) : 0;
    if (got < 0)
        return 0;
    m_Position += got;
    m_Ok = got == count;
    return got;
}

std::int32_t ZQCFileItemStream::Seek(std::int32_t position, int origin)
{
    m_Ok = false;
    if (!IsFound())
        return -1;
    // The target is worked out in 64 bits so that adding the position or length cannot wrap before
    // the range check. With length 100, FILE_END and -10 give 90.
    std::int64_t target = position;
    if (origin == FILE_CURRENT)
        target += m_Position;
    else if (origin == FILE_END)
        target += m_Item->m_Length;
    else if (origin != FILE_BEGIN)
        return -1;
    // The length itself is allowed: it is the position just past the last byte, where a read gives
    // 0.
    if (target < 0 || target > m_Item->m_Length)
        return -1;
    const LONG at = static_cast<LONG>(m_Item->m_Start + target);
    if (SeekFile(m_Store->GetContainerHandle(), at, FILE_BEGIN) != at)
        return -1;
    // Set only after the container has moved, so a failed seek keeps the old position.
    m_Position = static_cast<std::int32_t>(target);
    m_Ok = true;
    return m_Position;
}

ZQCPackedResourceStore::ZQCPackedResourceStore(const char* path)
    : m_Path(path)
{
    // The index is read through a handle of its own, which is closed again before the container is
    // opened for item reads.
    ReadItemIndex(path);
    if (path == nullptr || std::strlen(path) > kMaxContainerPath)
        return;
    m_Container = OpenFileWithRetry(path, OF_READ, m_OpenError);
    // A handle that comes with an error code is not kept. It is closed and set back to
    // HFILE_ERROR, the value new streams test before they look up a name.
    if (m_Container != HFILE_ERROR && m_OpenError != 0) {
        CloseFile(m_Container);
        m_Container = HFILE_ERROR;
    }
    m_Open = m_Container != HFILE_ERROR;
}

ZQCPackedResourceStore::~ZQCPackedResourceStore()
{
    if (m_Container != HFILE_ERROR)
        CloseFile(m_Container);
    // A stream outliving the store (media are deleted after the engine) must not reach it.
    while (ZQCStoreItemStream* stream = m_Streams.TakeFirst())
        stream->Detach();
}

void ZQCPackedResourceStore::ReadItemIndex(const char* path)
{
    int error = 0;
    const HFILE handle = path != nullptr ? OpenFileWithRetry(path, OF_READ, error) : HFILE_ERROR;
    if (handle == HFILE_ERROR)
        return;
    if (error == 0) {
        const std::int64_t size = GetFileSizeOf(handle);
        ZQCBinaryReader reader(handle, 0);
        // Stays -1 when the tail cannot be read, which fails the range check below. The last four
        // bytes hold the index's offset: in a file of 1000 bytes they start at 996, and an offset
        // of 900 means that items must end by 900.
        std::int32_t indexAt = -1;
        if (size >= 4 && IsStreamOpen(reader) && !StreamFailed(reader))
            reader.Seek(static_cast<std::int32_t>(size - 4)).ReadLong(indexAt);
        // The index lies between the items and the tail; items lie before the index.
        if (!StreamFailed(reader) && indexAt >= 0 && indexAt <= size - 4) {
            reader.Seek(indexAt);
            std::int32_t count = 0;
            reader.ReadInt16(count);
            // The sorted index needs its room before the first Add, since Index leaves out entries
            // it has no room for.
            if (!StreamFailed(reader) && count > 0 && m_Items.Reserve(count)) {
                for (std::int32_t i = 0; i < count && !StreamFailed(reader); ++i) {
                    std::unique_ptr<ZQCStoreItem> item = zq::MakeNoThrow<ZQCStoreItem>();
                    if (item == nullptr)
                        break;
                    item->Read(reader, indexAt);
                    // An entry whose range is not valid is dropped and reading goes on with the
                    // next. Leaving one out does not disturb the order of the rest.
                    if (!StreamFailed(reader) && item->m_Valid)
                        (void)m_Items.Add(std::move(item));
                }
            }
        }
    }
    CloseFile(handle);
}

std::int32_t ZQCPackedResourceStore::Open(const char* name)
{
    std::unique_ptr<ZQCFileItemStream> stream = zq::MakeNoThrow<ZQCFileItemStream>(name, this);
    if (stream == nullptr)
        return 0;
    // Ids start at 1, so 0 and -1 are free to report failure. A stream that found nothing is
    // deleted on return.
    if (!stream->IsFound())
        return -1;
    // The stream is its id's from here on, until Close(id) takes it.
    return stream.release()->GetId();
}

ZQCStoreItemStream* ZQCPackedResourceStore::FindStream(std::int32_t id)
{
    return m_Streams.Find(id);
}

std::int32_t ZQCPackedResourceStore::Read(std::int32_t id, void* buffer, std::int32_t count)
{
    ZQCStoreItemStream* stream = FindStream(id);
    return stream != nullptr ? stream->Read(buffer, count) : 0;
}

std::int32_t ZQCPackedResourceStore::Seek(std::int32_t id, std::int32_t position, int origin)
{
    ZQCStoreItemStream* stream = FindStream(id);
    return stream != nullptr ? stream->Seek(position, origin) : -1;
}

// Pointers got from FindStream for this id are dead after the call. For an unknown id the owner
// holds null and deletes nothing.
void ZQCPackedResourceStore::Close(std::int32_t id)
{
    // The stream's destructor takes it out of the table.
    const std::unique_ptr<ZQCStoreItemStream> stream(FindStream(id));
}
