// Loading the packed page store through one handle: the checked head, the name table with its
// names ended in place, the template block handed to the template library and the title object,
// and the offset table; and the lookups of names and records afterwards.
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
    // The one handle on the store: every reader below reads through it from its own position.
    auto file = std::make_shared<SharedFile>(handle);
    const std::int64_t fileSize = GetFileSizeOf(handle);

    PageStoreHeader header;
    {
        ZQCBinaryReader reader(file, 0, -1);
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

    // The template block is read through a reader's buffer rather than whole into memory: a
    // large title's templates are walked once and made from the file when first asked for, so
    // start-up touches no memory for the block. Both readers end where the block ends.
    const std::int32_t templateStart = header.nameTableStart + header.nameTableSize;
    const std::int32_t templateSize = header.TemplateBlockSize();
    {
        ZQCBinaryReader block(file, templateStart, templateSize);
        auto source = std::make_unique<ZQCBinaryReader>(file, templateStart, templateSize);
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
        // The title data block follows in the same block, when the block goes on past the
        // library. One that does not read whole makes the store unusable, as a library that does
        // not would: the title's tables would stand half filled.
        if (title != nullptr && block.Tell() < templateSize && !title->LoadFromStore(block)) {
            library.reset();
            ReportUnusable(path);
            return false;
        }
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
    m_ObjectReader = std::make_unique<ZQCBinaryReader>(file, header.objectBase, -1);
    m_StoreFile = std::move(file);
    return true;
}

ZQCBool PageStoreReader::ReadNameTable(HFILE handle, std::int32_t size)
{
    if (size < 2)
        return false;
    // One byte more than the table, for the zero byte after the last name.
    std::unique_ptr<char[]> raw = zq::MakeArrayNoThrow<char>(static_cast<std::size_t>(size) + 1);
    if (!raw) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        return false;
    }
    if (!ReadExactly(handle, raw.get(), size))
        return false;
    char* names = raw.get();
    const BYTE* bytes = reinterpret_cast<const BYTE*>(names);
    // A count of 0x8000 or more reads negative: no names.
    const std::int32_t count = std::max<std::int32_t>(zq::Big16At(bytes), 0);
    std::unique_ptr<std::int32_t[]> starts = zq::MakeArrayNoThrow<std::int32_t>(static_cast<std::size_t>(count) + 1);
    if (!starts) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        return false;
    }
    // One pass checks every entry, notes where its name starts and ends the name before it: once
    // an entry's length is read, the length field's first byte, right after the name before,
    // becomes that name's zero byte, so every name ends in place whatever its length.
    std::int32_t from = 2;
    for (std::int32_t i = 0; i < count; ++i) {
        if (size - from < 2)
            return false;
        const std::int32_t length = zq::Big16At(bytes + from);
        names[from] = '\0';
        from += 2;
        if (length < 0 || length > size - from)
            return false;
        starts[i] = from;
        from += length;
    }
    names[from] = '\0';
    starts[count] = from + 2;
    m_StringPool.SetStoreNames(nullptr);
    m_NameTable = std::move(raw);
    m_NameStarts = std::move(starts);
    m_NameCount = count;
    m_StringPool.SetStoreNames(this);
    return true;
}

void PageStoreReader::Close()
{
    m_ObjectReader.reset();
    m_StoreFile.reset();
    m_OffsetTable.reset();
    m_ObjectCount = 0;
    m_StringPool.SetStoreNames(nullptr);
    m_NameStarts.reset();
    m_NameTable.reset();
    m_NameCount = 0;
}

ZQCStringRef PageStoreReader::GetName(std::int32_t index) const
{
    if (index < 0 || index >= m_NameCount)
        return ZQCStringRef();
    const std::int32_t start = m_NameStarts[index];
    return StoreNameView(m_NameTable.get() + start, m_NameStarts[index + 1] - start - 2);
}

std::int32_t PageStoreReader::IndexOfNameText(const char* text) const
{
    if (m_NameCount == 0 || text == nullptr)
        return -1;
    // Compared as addresses: a text outside the table is no name. The starts rise with the index.
    const auto table = reinterpret_cast<std::uintptr_t>(m_NameTable.get());
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    if (address < table || address - table > static_cast<std::uintptr_t>(m_NameStarts[m_NameCount]))
        return -1;
    const auto start = static_cast<std::int32_t>(address - table);
    const std::int32_t* first = m_NameStarts.get();
    const std::int32_t* last = first + m_NameCount;
    const std::int32_t* found = std::lower_bound(first, last, start);
    return found != last && *found == start ? static_cast<std::int32_t>(found - first) : -1;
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
        m_ObjectReader = std::make_unique<ZQCBinaryReader>(m_StoreFile, m_ObjectBase, -1);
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
