// The packed resource store: one container file of media items with a sorted index at its end,
// served as item streams that read and seek inside each item's byte range of the shared file.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCBinaryReader;
class ZQCPackedResourceStore;

// One index entry. Value 1 and value 2 are carried and not used by the player (the writer puts
// the source file's size and time there).
class ZQCStoreItem : public ZQCObject {
public:
    ZQCStoreItem() = default;
    ~ZQCStoreItem() override = default;

    // Reads the entry; valid when it was read whole and its bytes lie inside the container's
    // first containerLimit bytes.
    void Read(ZQCBinaryReader& reader, std::int64_t containerLimit);

    ZQCString m_Name;
    std::int32_t m_Value1 { 0 };
    std::int32_t m_Value2 { 0 };
    std::int32_t m_Length { 0 };
    std::int32_t m_Start { 0 };
    ZQCBool m_Valid;
};

// The entries in file order (owned), a sorted index over them and the sum of their lengths.
class ZQCStoreItemList : public ZQCOwningList<ZQCStoreItem> {
public:
    ZQCStoreItemList() = default;
    ~ZQCStoreItemList() override = default;

    // Makes room in the sorted index for capacity entries.
    ZQCBool Reserve(std::int32_t capacity);
    // Takes the item over at the tail and puts it into the sorted index while it has room; false,
    // the item staying with the caller, when no node can be had.
    template <std::derived_from<ZQCStoreItem> T>
    ZQCBool Add(std::unique_ptr<T>&& item)
    {
        ZQCStoreItem* added = item.get();
        if (added == nullptr || !Append(std::move(item)))
            return false;
        Index(*added);
        return true;
    }
    // The entry with the name (A-Z folded). The index must be sorted that way: the search is
    // binary. Without an index the entries are walked.
    ZQCStoreItem* Find(const ZQCStringRef& name);
    std::int64_t GetTotalLength() const { return m_TotalLength; }

private:
    // Puts a new entry into the sorted index while it has room, and counts its length.
    void Index(ZQCStoreItem& item);

    std::unique_ptr<ZQCStoreItem*[]> m_Sorted;
    std::int32_t m_SortedCapacity { 0 };
    std::int32_t m_SortedCount { 0 };
    std::int64_t m_TotalLength { 0 };
};

class ZQCStoreItemStream;

namespace zq {

// A store's open streams by id, for reads and seeks that find their stream in logarithmic time.
// Ids only grow, so a new stream goes at the end; a closed one leaves a hole that later additions
// squeeze out. The streams are not owned.
class StreamTable {
public:
    StreamTable() = default;
    StreamTable(const StreamTable&) = delete;
    StreamTable& operator=(const StreamTable&) = delete;

    // Adds the stream under an id larger than any added before; false when memory runs out.
    bool Add(std::int32_t id, ZQCStoreItemStream* stream);
    // The open stream with the id, or null.
    ZQCStoreItemStream* Find(std::int32_t id) const;
    // Takes the stream of the id out; nothing for an id not open.
    void Remove(std::int32_t id);
    // Takes out the open stream with the lowest id and answers it; null when none is open.
    ZQCStoreItemStream* TakeFirst();

private:
    struct Entry {
        std::int32_t id;
        // Null: a closed stream's hole.
        ZQCStoreItemStream* stream;
    };
    // The entry of the id among the used ones, or null.
    Entry* Locate(std::int32_t id) const;

    std::unique_ptr<Entry[]> m_Entries;
    std::int32_t m_Capacity { 0 };
    std::int32_t m_Used { 0 };
    std::int32_t m_Open { 0 };
    // Every entry before it is a hole.
    std::int32_t m_FirstOpen { 0 };
};

}

// The reading side of one item. An item stream found nothing (it is not ok and every read and seek
// fails) when the store is missing, has no container, or does not hold the name; it is detached
// (the same) when its store is destroyed while it is open.
class ZQCStoreItemStream : public ZQCItemStreamBase {
public:
    // Looks the name (made relative to the title's root) up and, when found, registers the
    // stream with the store under the next stream id.
    ZQCStoreItemStream(const char* name, ZQCPackedResourceStore* store);
    ZQCStoreItemStream(const ZQCStoreItemStream&) = delete;
    ZQCStoreItemStream& operator=(const ZQCStoreItemStream&) = delete;
    // Takes the stream out of its store's table.
    ~ZQCStoreItemStream() override;

    std::int32_t Read(void*, std::int32_t) override { return 0; }
    std::int32_t Seek(std::int32_t, int) override { return -1; }
    // Descending into RIFF chunks of an item is not supported.
    virtual std::int32_t Descend() { return 0; }
    virtual void Ascend() { }

    std::int32_t GetId() const { return m_Id; }
    ZQCBool IsOk() const { return m_Ok; }
    const ZQCString& GetName() const { return m_Name; }
    std::int32_t GetItemOffset() const { return m_Item ? m_Item->m_Start : 0; }
    std::int32_t GetItemLength() const { return m_Item ? m_Item->m_Length : 0; }
    std::int32_t GetPosition() const { return m_Position; }
    // Any position is kept; reads answer nothing while it lies outside 0..length.
    void SetPosition(std::int32_t position) { m_Position = position; }
    ZQCBool IsFound() const { return m_Item != nullptr && m_Store != nullptr; }
    // Called by the store as it is destroyed.
    void Detach();

protected:
    ZQCString m_Name;
    ZQCBool m_Ok;
    std::int32_t m_Id { 0 };
    const ZQCStoreItem* m_Item { nullptr };
    std::int32_t m_Position { 0 };
    ZQCPackedResourceStore* m_Store { nullptr };
};

// Reads and seeks the item's bytes in the container.
class ZQCFileItemStream : public ZQCStoreItemStream {
public:
    ZQCFileItemStream(const char* name, ZQCPackedResourceStore* store) : ZQCStoreItemStream(name, store) { }
    ~ZQCFileItemStream() override = default;

    // Copies up to count bytes from the position, no further than the item's end; ok only when
    // all count bytes came.
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The target is position (FILE_BEGIN), the current position plus position (FILE_CURRENT) or
    // the item's length plus position (FILE_END); it must lie inside 0..length. The new position,
    // or -1 with the position unchanged.
    std::int32_t Seek(std::int32_t position, int origin) override;
};

class ZQCPackedResourceStore : public ZQCObject {
public:
    // Reads the container's index and opens the container for item reads. A container that does
    // not open leaves the store closed, with the prompts of the open as the only message.
    explicit ZQCPackedResourceStore(const char* path);
    ZQCPackedResourceStore(const ZQCPackedResourceStore&) = delete;
    ZQCPackedResourceStore& operator=(const ZQCPackedResourceStore&) = delete;
    // Closes the container and detaches the streams still open.
    ~ZQCPackedResourceStore() override;

    ZQCBool IsOpen() const { return m_Open; }
    // A new item stream's id; -1 for a name not in the index (or no store), 0 when no stream can
    // be made.
    virtual std::int32_t Open(const char* name);
    // The stream's read; 0 for an unknown id.
    virtual std::int32_t Read(std::int32_t id, void* buffer, std::int32_t count);
    // The stream's seek; -1 for an unknown id.
    virtual std::int32_t Seek(std::int32_t id, std::int32_t position, int origin);
    // The open stream of the id, or null.
    virtual ZQCStoreItemStream* FindStream(std::int32_t id);
    // Takes the stream out and deletes it; nothing for an unknown id.
    virtual void Close(std::int32_t id);

    ZQCStoreItem* FindItem(const ZQCStringRef& name) { return m_Items.Find(name); }
    HFILE GetContainerHandle() const { return m_Container; }
    const ZQCStoreItemList& GetItems() const { return m_Items; }

private:
    friend class ZQCStoreItemStream;
    void ReadItemIndex(const char* path);

    ZQCString m_Path;
    HFILE m_Container { HFILE_ERROR };
    int m_OpenError { 0 };
    ZQCStoreItemList m_Items;
    zq::StreamTable m_Streams;
    ZQCBool m_Open;
};

// The name relative to the title's root (the MungeListPath setting, else the template library's
// directory): the root and one backslash after it are taken off a name that starts with it
// (A-Z folded); any other name is answered unchanged.
ZQCString MakeItemName(const ZQCStringRef& name);
