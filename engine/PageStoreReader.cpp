// Loading the packed page store: the checked head, the name table laid out with terminators, the
// template block handed to the template library and the title object, and the offset table; and
// the lookups of names and records afterwards.
#include "engine/PageStoreReader.h"

#include "engine/PageStore.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "foundation/ZQCVersionRecord.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// A view with an explicit length: a name may hold a zero byte before its end.
class StoreNameView : public ZQCStringRef {
public:
    StoreNameView(char* text, std::int32_t length)
    {
        m_Text = text;
        m_Length = length;
    }
};

const char* TextOf(const ZQCStringRef& text)
{
    return text.GetText() ? text.GetText() : "";
}

// A 32-bit big-endian field at the bytes, as a signed value.
std::int32_t Big32At(const BYTE* bytes)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3]);
}

// Reads exactly count bytes from the handle's position; false for fewer.
bool ReadExactly(HFILE handle, void* buffer, std::int32_t count)
{
    if (count == 0)
        return true;
    return ReadFileHuge(handle, buffer, count) == count;
}

// Closes the handle when the load ends, whichever way.
class HandleCloser {
public:
    explicit HandleCloser(HFILE handle) : m_Handle(handle) { }
    ~HandleCloser() { CloseFile(m_Handle); }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    HFILE m_Handle;
};

}

namespace zq {

void PageStoreReader::ReportUnusable(const ZQCString& path)
{
    ZQCString title;
    (void)title.LoadResourceString(zq::ids::ProgramTitle);
    ErrorBoxOk(zq::msg::kCannotOpenAndTerminate, TextOf(path), TextOf(title));
}

ZQCBool PageStoreReader::Load(const ZQCString& path, std::unique_ptr<ZQCTemplateLibrary>& library, ZQCTitleAppBase* title)
{
    int openError = 0;
    const HFILE handle = OpenFileWithRetry(TextOf(path), OF_READ, openError);
    if (handle == HFILE_ERROR) {
        ReportUnusable(path);
        return false;
    }
    HandleCloser closer(handle);
    const std::int64_t fileSize = GetFileSizeOf(handle);

    PageStoreHeader header;
    {
        ZQCBinaryReader reader(0, TextOf(path));
        ZQCStoreVersionRecord record;
        ReadStoreVersionRecord(reader, record);
        // A record that cannot be read whole (an empty or cut store) says nothing about the
        // data's edition: the store is unusable, not a wrong CD.
        if (StreamFailed(reader)) {
            ReportUnusable(path);
            return false;
        }
        if (!CheckStoreVersion(record))
            return false;
        if (!ReadPageStoreHeader(reader, fileSize, header)) {
            ReportUnusable(path);
            return false;
        }
    }

    if (SeekFile(handle, header.nameTableStart, FILE_BEGIN) != header.nameTableStart
        || !ReadNameTable(handle, header.nameTableSize)) {
        ReportUnusable(path);
        return false;
    }

    // The template block is read through the file's buffer rather than whole into memory: a
    // large title's templates are walked once and made from the file when first asked for, so
    // start-up touches no memory for the block. Both readers end where the block ends.
    const std::int32_t templateStart = header.nameTableStart + header.nameTableSize;
    const std::int32_t templateSize = header.TemplateBlockSize();
    {
        ZQCBinaryReader block(templateStart, TextOf(path), templateSize);
        auto source = std::make_unique<ZQCBinaryReader>(templateStart, TextOf(path), templateSize);
        if (!block.IsOpen() || !source->IsOpen()) {
            ReportUnusable(path);
            return false;
        }
        library = zq::MakeNoThrow<ZQCTemplateLibrary>();
        if (!library)
            return false;
        if (!library->Read(block, std::move(source))) {
            library.reset();
            ReportUnusable(path);
            return false;
        }
        // The title data block follows in the same block; its answer is not looked at.
        if (title != nullptr)
            (void)title->LoadFromStore(block);
    }
    if (SeekFile(handle, header.templateEnd, FILE_BEGIN) != header.templateEnd) {
        ReportUnusable(path);
        return false;
    }

    // The offset table: a BE32 count M and M offsets, all inside the A - C bytes. The table is
    // kept as read and an offset taken from its bytes when its record is asked for; it is checked
    // against the object data then, so one bad record spoils only its own page.
    const std::int32_t tableSize = header.OffsetTableSize();
    std::unique_ptr<BYTE[]> table = zq::MakeArrayNoThrow<BYTE>(static_cast<std::size_t>(tableSize) + 1);
    if (!table) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        return false;
    }
    if (!ReadExactly(handle, table.get(), tableSize)) {
        ReportUnusable(path);
        return false;
    }
    const std::int32_t count = tableSize >= 4 ? Big32At(table.get()) : -1;
    const std::int64_t objectSize = fileSize - header.objectBase;
    if (count < 0 || 4 + 4 * static_cast<std::int64_t>(count) > tableSize) {
        ReportUnusable(path);
        return false;
    }
    m_OffsetTable = std::move(table);
    m_ObjectCount = count;
    m_ObjectDataSize = objectSize;
    m_ObjectBase = header.objectBase;
    m_StorePath = path;
    m_ObjectReader = std::make_unique<ZQCBinaryReader>(header.objectBase, TextOf(path));
    return true;
}

ZQCBool PageStoreReader::ReadNameTable(HFILE handle, std::int32_t size)
{
    if (size < 2)
        return false;
    // One byte more than the table, for the terminator after the last name once laid out.
    std::unique_ptr<char[]> raw = zq::MakeArrayNoThrow<char>(static_cast<std::size_t>(size) + 1);
    if (!raw) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        return false;
    }
    if (!ReadExactly(handle, raw.get(), size))
        return false;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(raw.get());
    // A count of 0x8000 or more reads negative: no names.
    const std::int32_t count = std::max<std::int32_t>(zq::Big16At(bytes), 0);
    // Every entry is checked now; the names are laid out when one is first asked for.
    std::int32_t from = 2;
    for (std::int32_t i = 0; i < count; ++i) {
        if (size - from < 2)
            return false;
        const std::int32_t length = zq::Big16At(bytes + from);
        from += 2;
        if (length < 0 || length > size - from)
            return false;
        from += length;
    }
    m_StringPool.SetStoreNames(nullptr, 0);
    m_NameRecords.reset();
    m_NameTable = std::move(raw);
    m_NameCount = count;
    m_NamesLaidOut = false;
    return true;
}

bool PageStoreReader::LayOutNames() const
{
    if (m_NamesLaidOut || !m_NameTable)
        return m_NamesLaidOut;
    std::unique_ptr<ZQCStringRef[]> records = zq::MakeArrayNoThrow<ZQCStringRef>(static_cast<std::size_t>(m_NameCount) + 1);
    if (!records) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        return false;
    }
    // Each name moves down over its length field and gets a zero byte after it, so views of names
    // of any length end in place. A name lands at least four bytes before where it stood, so its
    // zero byte never reaches the next entry's length before that is read.
    char* names = m_NameTable.get();
    const BYTE* bytes = reinterpret_cast<const BYTE*>(names);
    std::int32_t from = 2;
    std::int32_t to = 0;
    for (std::int32_t i = 0; i < m_NameCount; ++i) {
        const std::int32_t length = zq::Big16At(bytes + from);
        from += 2;
        std::memmove(names + to, names + from, static_cast<std::size_t>(length));
        names[to + length] = '\0';
        records[i] = StoreNameView(names + to, length);
        from += length;
        to += length + 1;
    }
    names[to] = '\0';
    m_NameRecords = std::move(records);
    m_NamesLaidOut = true;
    m_StringPool.SetStoreNames(m_NameRecords.get(), m_NameCount);
    return true;
}

void PageStoreReader::Close()
{
    m_ObjectReader.reset();
    m_OffsetTable.reset();
    m_ObjectCount = 0;
    m_StringPool.SetStoreNames(nullptr, 0);
    m_NameRecords.reset();
    m_NameTable.reset();
    m_NameCount = 0;
    m_NamesLaidOut = false;
}

ZQCStringRef PageStoreReader::GetName(std::int32_t index) const
{
    if (index < 0 || index >= m_NameCount || !LayOutNames())
        return ZQCStringRef();
    return m_NameRecords[index];
}

std::int32_t PageStoreReader::GetObjectOffset(std::int32_t index) const
{
    if (!m_OffsetTable || index < 0 || index >= m_ObjectCount)
        return -1;
    return Big32At(m_OffsetTable.get() + 4 + 4 * static_cast<std::size_t>(index));
}

ZQCBinaryReader* PageStoreReader::GetObjectReader(std::int32_t index)
{
    const std::int32_t offset = GetObjectOffset(index);
    // -1 marks an index without a record; any other offset outside the object data is a record
    // that cannot be there.
    if (offset < 0 || offset >= m_ObjectDataSize || !m_ObjectReader)
        return nullptr;
    if (m_ObjectReader->GetState() != StreamGood)
        m_ObjectReader = std::make_unique<ZQCBinaryReader>(m_ObjectBase, TextOf(m_StorePath));
    m_ObjectReader->Seek(offset);
    return m_ObjectReader.get();
}

void PageStoreReader::SetNamesFromStore(ZQCBool fromStore)
{
    m_NamesFromStore = fromStore;
    m_StringPool.SetNamesFromStore(fromStore);
}

ZQCStringRef PageStoreReader::InternName(const ZQCStringRef& name)
{
    const char* text = TextOf(name);
    // Walked with the pool's cursor, one step per entry; the count bounds the walk, since an empty
    // entry reads like the walk's end.
    const std::int32_t count = m_StringPool.GetCount();
    ZQCStringRef entry = m_StringPool.First();
    for (std::int32_t i = 0; i < count; ++i, entry = m_StringPool.Next(entry)) {
        if (std::strcmp(TextOf(entry), text) == 0)
            return entry;
    }
    if (!m_StringPool.add(name))
        return ZQCStringRef();
    return m_StringPool.GetAt(m_StringPool.GetCount() - 1);
}

}
