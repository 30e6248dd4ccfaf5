// The engine's reader of the packed page store: it opens the store once, loads its head, name
// table, template block and offset table, keeps the names and the offset table's bytes, and stands
// a reader on any page or panel record asked for.
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCString.h"
#include "foundation/ZQCTableString.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

class ZQCTemplateLibrary;
class ZQCTitleAppBase;

namespace zq {

class PageStoreReader final : private ZQCNameSource {
public:
    PageStoreReader() = default;
    PageStoreReader(const PageStoreReader&) = delete;
    PageStoreReader& operator=(const PageStoreReader&) = delete;

    // Loads the store at the path: the version record (checked against the program), the name
    // table, the template library (made into library, where the engine finds it while it is read)
    // with the title data block after it (handed to the title object, when there is one and the
    // block goes on past the library), and the offset table; then keeps a reader on the store for
    // the records. Every count, length and offset is checked against the file; a store that does
    // not hold together, its title data included, is refused with message 1134 (1019 when memory
    // runs out), and library is left empty when it was not read whole. True when the store is
    // usable.
    ZQCBool Load(const ZQCString& path, std::unique_ptr<ZQCTemplateLibrary>& library, ZQCTitleAppBase* title);
    // Reads the name table of size bytes from the handle's position and checks every entry, noting
    // where each name starts and ending each with a zero byte in place. False when the table is
    // short or an entry runs past its end (message 1019 when memory runs out).
    ZQCBool ReadNameTable(HFILE handle, std::int32_t size);
    // Lets go of the records' reader, the offsets and the names.
    void Close();

    // The name at a 0-based index as a view valid until Close; empty outside the table.
    ZQCStringRef GetName(std::int32_t index) const override;
    // The number of entries of the offset table, and the offset of one (relative to the object
    // data); -1 outside the table.
    std::int32_t GetObjectCount() const { return m_ObjectCount; }
    std::int32_t GetObjectOffset(std::int32_t index) const;
    // The reader standing on the record of the index; null for an index without a record (offset
    // -1), outside the offset table or whose offset lies outside the object data. A reader left in
    // error by an earlier record is opened afresh.
    ZQCBinaryReader* GetObjectReader(std::int32_t index);

    // The pool entry equal to the name (exact bytes), added when missing. Only used while names
    // do not come from the store.
    ZQCStringRef InternName(const ZQCStringRef& name);
    void SetNamesFromStore(ZQCBool fromStore);
    ZQCBool IsNamesFromStore() const { return m_NamesFromStore; }
    ZQCTableString& GetStringPool() { return m_StringPool; }

private:
    // Message 1134 with the path and the program title.
    static void ReportUnusable(const ZQCString& path);
    std::int32_t GetNameCount() const override { return m_NameCount; }
    std::int32_t IndexOfNameText(const char* text) const override;

    ZQCBool m_NamesFromStore;
    // Answers from the names once they are read.
    ZQCTableString m_StringPool;
    // The name table as read, each name's length field's first byte overwritten with the zero
    // byte that ends the name before it (the last ends with the byte added after the table).
    std::unique_ptr<char[]> m_NameTable;
    // Where each name's text starts in the table, and one more entry: where a name after the last
    // would start. Name i is m_NameStarts[i + 1] - m_NameStarts[i] - 2 bytes long.
    std::unique_ptr<std::int32_t[]> m_NameStarts;
    std::int32_t m_NameCount { 0 };
    // The offset table as stored: the BE32 count, then one BE32 offset per index.
    std::unique_ptr<BYTE[]> m_OffsetTable;
    std::int32_t m_ObjectCount { 0 };
    std::int32_t m_ObjectBase { 0 };
    // The bytes of object data after the object base; record offsets must lie inside them.
    std::int64_t m_ObjectDataSize { 0 };
    // The store, opened once: the load, the records' reader and the template library's reader of
    // the template block all read through it.
    std::shared_ptr<SharedFile> m_StoreFile;
    std::unique_ptr<ZQCBinaryReader> m_ObjectReader;
};

}
