// The table object: opening and creating dBASE III tables, the header write, positioning,
// appending and deleting records.
#include "foundation/ZQCDbfTable.h"

#include "foundation/Allocation.h"
#include "foundation/DbfStatus.h"
#include "foundation/FoundationState.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/testing/DbfDates.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
// An end byte follows the last descriptor, so a table of two fields has a header of 32 + 2 * 32 +
// 1 = 97 bytes and its first record starts at offset 97.
constexpr std::uint8_t kDescriptorEnd = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint16_t kMaxFields = 255;
constexpr std::uint16_t kMaxHeaderLength = 8191;
// A table this engine creates must open again: 254 descriptors are the most whose header stays
// within the header length that opening accepts.
constexpr std::uint16_t kMaxCreatedFields = (kMaxHeaderLength - 33) / 32;
constexpr std::size_t kMemoHeaderSize = 2024;
constexpr std::uint32_t kMemoBlockSize = 2048;
constexpr std::uint32_t kMaxMemoBlock = 65536;
// A record is at most 65535 bytes long, so even the longest one fits whole into a single piece
// when records are moved.
constexpr std::size_t kMovePiece = 65535;
constexpr std::size_t kDataBuffer = 4096;
constexpr std::size_t kMemoBuffer = 2048;

// Converts the C library's local time, whose year counts from 1900 and whose month counts from 0,
// to the full year and 1-based month of DbfDate. On failure today is left untouched and the header
// write keeps the stored date.
bool HostDate(DbfDate& today)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return false;
    today.year = local.tm_year + 1900;
    today.month = local.tm_mon + 1;
    today.day = local.tm_mday;
    return true;
}

}

namespace zq {

// Where header writes take today's date from.
struct DbfTableState {
    DbfDateSource dateSource { HostDate };
};

FoundationPart<DbfTableState> MakeDbfTableState()
{
    return FoundationPart<DbfTableState>(new DbfTableState);
}

// The state type is complete only in this source file, so making and deleting it both have to
// happen here.
void FoundationStateDeleter::operator()(DbfTableState* state) const
{
    delete state;
}

}

namespace {

// The date source lives in the shared foundation state, not in a table, so a change to it affects
// the header writes of all tables.
DbfDateSource& DateSource()
{
    return zq::Foundation().dbfTable->dateSource;
}

// The leading decimal digits of text as a number, held at limit.
unsigned LeadingNumber(std::string_view text, unsigned limit)
{
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Capping after each digit keeps the product small however many digits follow: with limit
        // 255, "300" goes 3, 30, 255. Text without a leading digit gives 0.
        value = std::min(value * 10 + static_cast<unsigned>(c - '0'), limit);
    }
    return value;
}

// One field of a field list: views into the upper-cased copy.
struct FieldEntry {
    std::string_view name;
    std::string_view type;
};

// The fields of a field list such as "PAGE:C8|OFFSET:N10", split at '|' and ':' in an
// upper-cased copy that text keeps. Every field needs a name and a type; an empty field list
// or a field without either gives kDbfBadArgument.
struct ParsedFieldList {
    std::unique_ptr<char[]> text;
    std::unique_ptr<FieldEntry[]> fields;
    std::size_t count { 0 };
};

std::int16_t ParseFieldList(const char* fieldList, ParsedFieldList& parsed)
{
    if (!fieldList || !*fieldList)
        return kDbfBadArgument;
    const std::size_t length = std::strlen(fieldList);
    parsed.text = zq::MakeArrayNoThrow<char>(length + 1);
    if (!parsed.text)
        return kDbfOutOfMemory;
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) {
        parsed.text[i] = plat::AsciiToUpper(fieldList[i]);
        // Each bar adds one field to the initial one, so the count is the exact size of the entry
        // array. A trailing bar therefore announces an empty last field, which the missing colon
        // then refuses.
        count += fieldList[i] == '|';
    }
    parsed.text[length] = '\0';
    parsed.fields = zq::MakeArrayNoThrow<FieldEntry>(count);
    if (!parsed.fields)
        return kDbfOutOfMemory;
    const std::string_view all(parsed.text.get(), length);
    std::size_t start = 0;
    for (std::size_t index = 0; index < count; ++index) {
        // Without another bar find answers npos, and the minimum turns that into the end of the
        // text, so the last field needs no special case.
        const std::size_t bar = std::min(all.find('|', start), length);
        const std::string_view field = all.substr(start, bar - start);
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos)
            return kDbfBadArgument;
        FieldEntry& entry = parsed.fields[index];
        // Only the first colon separates; later ones stay part of the type text. Both views point
        // into parsed.text, so the entries are valid only as long as that buffer lives.
        entry.name = field.substr(0, colon);
        entry.type = field.substr(colon + 1);
        // A name that begins with a space would be stored as an empty one, and one that begins
        // with the end-of-descriptors byte would be that byte: either ends the descriptors when
        // the table is read again.
        if (entry.name.empty() || entry.name.front() == ' ' || entry.name.front() == static_cast<char>(kDescriptorEnd)
            || entry.type.empty())
            return kDbfBadArgument;
        start = bar + 1;
    }
    parsed.count = count;
    return 0;
}

// Fills one 32-byte descriptor from a field of the field list; the offset is set by the caller.
void DescribeFromField(const FieldEntry& entry, std::uint8_t* descriptor, bool& isMemo)
{
    // Bytes beyond the name keep the zeros of the caller's zeroed array, and that padding ends the
    // name on reading. A full 11-byte name has no terminator, because byte 11 holds the type. An
    // inner space also becomes 0, so "MY KEY" reads back as "MY".
    const std::size_t nameLength = std::min<std::size_t>(entry.name.size(), 11);
    for (std::size_t i = 0; i < nameLength; ++i)
        descriptor[i] = entry.name[i] == ' ' ? 0 : static_cast<std::uint8_t>(entry.name[i]);
    const char type = entry.type.front();
    // These defaults serve the memo types M and G and every type letter the switch does not know,
    // which is stored as given.
    unsigned length = 10;
    unsigned decimals = 0;
    isMemo = false;
    switch (type) {
    case 'C':
    case 'N': {
        char compact[16];
        std::size_t used = 0;
        // Spaces are dropped before the numbers are read, so "N 10 . 2" means the same as "N10.2".
        // At most 15 characters are looked at, which keeps used inside compact.
        for (std::size_t i = 0; i < entry.type.size() && i < 15; ++i)
            if (entry.type[i] != ' ')
                compact[used++] = entry.type[i];
        std::string_view text(compact, used);
        if (type == 'N') {
            // For "N10.2" the dot is at index 3: the decimals become 2 and the text shrinks to
            // "N10", which gives length 10 below. Decimals are held at 5, so "N10.7" stores 5.
            const std::size_t dot = text.find('.', 1);
            if (dot != std::string_view::npos) {
                decimals = LeadingNumber(text.substr(dot + 1), 5);
                text = text.substr(0, dot);
            }
        }
        // The length must fit the descriptor's single byte and must not be 0: "C300" becomes 255,
        // and a bare "C" becomes 1.
        length = std::max(LeadingNumber(text.substr(1), 255), 1u);
        break;
    }
    case 'L':
        length = 1;
        break;
    case 'D':
        length = 8;
        break;
    case 'M':
    case 'G':
        isMemo = true;
        break;
    default:
        break;
    }
    descriptor[11] = static_cast<std::uint8_t>(type);
    descriptor[16] = static_cast<std::uint8_t>(length);
    descriptor[17] = static_cast<std::uint8_t>(decimals);
}

}

// Null restores the host clock, so the stored source can always be called without a check.
void SetDbfDateSource(DbfDateSource source)
{
    DateSource() = source ? source : HostDate;
}

ZQCDbfTable::ZQCDbfTable()
    : m_Error(kDbfNotOpenOrEmpty)
{
}

// Destroying a table whose status is 0 still rewrites its header through Close; the result is
// dropped because a destructor cannot report it.
ZQCDbfTable::~ZQCDbfTable()
{
    (void)Close(false);
}

// Resets everything that describes one table's contents. The status, the version and the header
// date are left alone, so a caller can still ask for them after Close.
void ZQCDbfTable::ClearState()
{
    m_MemoBlock.reset();
    m_MemoBlockSize = 0;
    m_MemoNextFree = 0;
    m_CurrentRecord = 0;
    m_RecordCount = 0;
    m_HeaderLength = 0;
    m_RecordLength = 0;
    m_FieldCount = 0;
    m_Descriptors.reset();
    m_DescriptorBytes = 0;
}

DbfDate ZQCDbfTable::GetHeaderDate() const
{
    return DbfDate { m_Year + 1900, m_Month, m_Day };
}

// Record numbers start at 1; 0 would wrap round to a huge offset, so callers check first. The
// widening comes before the multiplication, since large tables pass 32 bits. With header length 97
// and record length 19, record 3 starts at 97 + 2 * 19 = 135.
std::uint64_t ZQCDbfTable::RecordOffset(std::uint32_t recordNumber) const
{
    return m_HeaderLength + static_cast<std::uint64_t>(recordNumber - 1) * m_RecordLength;
}

bool ZQCDbfTable::DescribeField(std::uint16_t index, DbfFieldDescriptor& field) const
{
    if (index >= m_FieldCount)
        return false;
    const std::uint8_t* descriptor = m_Descriptors.get() + index * kDescriptorSize;
    std::size_t nameLength = 0;
    while (nameLength < 11 && descriptor[nameLength] != 0)
        ++nameLength;
    // The name is a view into m_Descriptors, not a copy, so it dies when the table is closed or
    // opened again.
    field.name = std::string_view(reinterpret_cast<const char*>(descriptor), nameLength);
    field.type = static_cast<char>(descriptor[11]);
    // Offsets are computed from the field lengths when the table is opened or created and lie
    // below the record length, so they fit 16 bits.
    field.offset = static_cast<std::uint16_t>(plat::LoadLe32(descriptor + 12));
    field.length = descriptor[16];
    field.decimals = descriptor[17];
    return true;
}

int ZQCDbfTable::FindFieldNamed(std::string_view name) const
{
    DbfFieldDescriptor field;
    for (std::uint16_t index = 0; index < m_FieldCount; ++index)
        if (DescribeField(index, field) && field.name == name)
            return index;
    return -1;
}

// The status is cleared first because opening is the way out of a kept failure. Only a zero answer
// from the existence check leads to the existing file; otherwise the table is created, even when
// openExisting is set.
std::int16_t ZQCDbfTable::Open(const char* name, const char* fieldList, int bufferSize, ZQCBool openExisting)
{
    m_Error = 0;
    ClearState();
    if (openExisting && TableFileExists(name, "DBF") == 0)
        return OpenExisting(name, bufferSize);
    return Create(name, fieldList);
}

std::int16_t ZQCDbfTable::OpenExisting(const char* name, int bufferSize)
{
    if (m_DataFile.Open(name, "DBF", kDbfModeReadWrite, bufferSize) != 0)
        return Fail(m_DataFile.GetStatus());
    std::uint8_t header[kHeaderSize];
    if (m_DataFile.ReadAt(0, header, kHeaderSize, 1) != 0)
        return Fail(kDbfDamaged);
    // The smallest header accepted is 33 bytes, the fixed part and one more byte, so the
    // descriptor array allocated below is never empty.
    const std::uint16_t headerLength = plat::LoadLe16(header + 8);
    if (headerLength < kHeaderSize + 1 || headerLength > kMaxHeaderLength)
        return Fail(kDbfDamaged);
    m_Version = header[0];
    m_Year = header[1];
    m_Month = header[2];
    m_Day = header[3];
    const std::uint32_t recordCount = plat::LoadLe32(header + 4);

    m_DescriptorBytes = headerLength - kHeaderSize;
    m_Descriptors = zq::MakeArrayNoThrow<std::uint8_t>(m_DescriptorBytes);
    if (!m_Descriptors || m_DataFile.ReadAt(kHeaderSize, m_Descriptors.get(), m_DescriptorBytes, 1) != 0)
        return Fail(kDbfDamaged);

    // Only descriptors that lie wholly inside the header count; the first that begins with 0 or
    // the end byte ends them.
    const std::size_t room = std::min<std::size_t>(m_DescriptorBytes / kDescriptorSize, kMaxFields);
    std::uint16_t fieldCount = 0;
    while (fieldCount < room) {
        const std::uint8_t first = m_Descriptors[fieldCount * kDescriptorSize];
        if (first == 0 || first == kDescriptorEnd)
            break;
        ++fieldCount;
    }
    if (fieldCount == 0)
        return Fail(kDbfDamaged);

    // The record layout comes from the field lengths; the stored offsets and record length are
    // not trusted.
    std::uint32_t recordLength = 1;
    for (std::uint16_t index = 0; index < fieldCount; ++index) {
        std::uint8_t* descriptor = m_Descriptors.get() + index * kDescriptorSize;
        // Offsets start at 1 because byte 0 of each record is the deletion flag. Fields C8 and N10
        // get offsets 1 and 9 and a record length of 19.
        plat::StoreLe32(descriptor + 12, recordLength);
        recordLength += descriptor[16];
        if (recordLength > 0xFFFF)
            return Fail(kDbfRecordTooLong);
    }

    // A count whose records would end beyond the file is a damaged header.
    std::uint64_t fileSize = 0;
    if (m_DataFile.GetSize(fileSize) != 0)
        return Fail(m_DataFile.GetStatus());
    // The end-of-file byte is not required: with header 97 and 5 records of 19 bytes, a file of
    // 192 bytes passes and one of 191 is refused. The sum is done in 64 bits so that a huge count
    // cannot wrap and slip through.
    if (headerLength + static_cast<std::uint64_t>(recordCount) * recordLength > fileSize)
        return Fail(kDbfDamaged);

    // The layout is taken over only after all checks have passed, so a refused file leaves the
    // count, the lengths and the field count at 0.
    m_HeaderLength = headerLength;
    m_RecordLength = static_cast<std::uint16_t>(recordLength);
    m_FieldCount = fieldCount;
    m_RecordCount = recordCount;

    for (std::uint16_t index = 0; index < fieldCount; ++index) {
        const char type = static_cast<char>(m_Descriptors[index * kDescriptorSize + 11]);
        if (type == 'M' || type == 'G') {
            // One memo file serves all memo fields of the table, so the first M or G field settles
            // it.
            OpenMemoFile(name);
            break;
        }
    }
    // An empty table opens with status 0 and no current record. A failing seek needs no handling
    // here, because Goto keeps it in m_Error, which is returned.
    if (m_Error == 0 && m_RecordCount > 0)
        (void)GoTop();
    return m_Error;
}

// Memo blocks are never read or written: the memo file gives its header, and the table stays
// usable without it when it is missing or its block size is unusable.
void ZQCDbfTable::OpenMemoFile(const char* name)
{
    if (m_MemoFile.Open(name, "FPT", kDbfModeReadWrite, kMemoBuffer) != 0)
        return;
    std::uint8_t header[kMemoHeaderSize];
    // Unlike a memo file that does not open, one whose header cannot be read sets the table's
    // status, and the open then fails with it.
    if (Fail(m_MemoFile.ReadAt(0, header, kMemoHeaderSize, 1)) != 0)
        return;
    m_MemoNextFree = plat::LoadBe32(header);
    const std::uint32_t blockSize = plat::LoadBe32(header + 4);
    if (blockSize >= 1 && blockSize <= kMaxMemoBlock) {
        m_MemoBlock = zq::MakeArrayNoThrow<std::uint8_t>(blockSize);
        if (m_MemoBlock)
            m_MemoBlockSize = blockSize;
    }
}

std::int16_t ZQCDbfTable::CreateMemoFile(const char* name, bool& made)
{
    if (m_MemoFile.Open(name, "FPT", kDbfModeCreate, kMemoBuffer) != 0)
        return m_MemoFile.GetStatus();
    made = !static_cast<bool>(m_MemoFile.IsReadOnly());
    std::uint8_t header[kMemoHeaderSize] {};
    // The memo header is big-endian, unlike the table's. Bytes 0 to 3 hold the next free block, 1,
    // and bytes 4 to 7 the block size: 8 in byte 6 is 8 * 256 = 2048. OpenMemoFile reads the same
    // two numbers back.
    header[3] = 1;
    header[6] = static_cast<std::uint8_t>(kMemoBlockSize >> 8);
    if (m_MemoFile.WriteAt(0, header, kMemoHeaderSize, 1) != 0 || m_MemoFile.Flush() != 0)
        return m_MemoFile.GetStatus();
    m_MemoNextFree = 1;
    m_MemoBlock = zq::MakeArrayNoThrow<std::uint8_t>(kMemoBlockSize);
    // Running out of memory for the block does not fail the creation; the size 0 tells that there
    // is no block.
    m_MemoBlockSize = m_MemoBlock ? kMemoBlockSize : 0;
    return 0;
}

std::int16_t ZQCDbfTable::Create(const char* name, const char* fieldList)
{
    bool dataMade = false;
    bool memoMade = false;
    const std::int16_t status = MakeTableFiles(name, fieldList, dataMade, memoMade);
    if (status != 0) {
        // A table that could not be made whole leaves none of the files it made behind: a later
        // open would find the broken file and refuse it for good. Files it only found (opened
        // read-only) stay.
        if (dataMade)
            (void)m_DataFile.Close(true);
        if (memoMade)
            (void)m_MemoFile.Close(true);
    }
    return status;
}

std::int16_t ZQCDbfTable::MakeTableFiles(const char* name, const char* fieldList, bool& dataMade, bool& memoMade)
{
    // The field list is checked before any file is opened, so a malformed list leaves nothing on
    // disk.
    ParsedFieldList parsed;
    if (const std::int16_t status = ParseFieldList(fieldList, parsed); status != 0)
        return Fail(status);
    if (parsed.count < 2)
        return Fail(kDbfBadArgument);
    const std::uint16_t fieldCount = static_cast<std::uint16_t>(std::min<std::size_t>(parsed.count, kMaxCreatedFields));
    const std::uint16_t headerLength = static_cast<std::uint16_t>(kDescriptorSize * fieldCount + kHeaderSize + 1);

    if (m_DataFile.Open(name, "DBF", kDbfModeCreate, kDataBuffer) != 0)
        return Fail(m_DataFile.GetStatus());
    // Set straight after the open, so that any later failing return lets Create remove the file.
    dataMade = !static_cast<bool>(m_DataFile.IsReadOnly());
    m_DescriptorBytes = kDescriptorSize * fieldCount + 1;
    m_Descriptors = zq::MakeArrayNoThrow<std::uint8_t>(m_DescriptorBytes, zq::ArrayStart::Zeroed);
    if (!m_Descriptors)
        return Fail(kDbfOutOfMemory);

    // The sum needs no overflow check: 254 fields of 255 bytes and the deletion flag make 64771,
    // which still fits the 16-bit record length.
    std::uint32_t recordLength = 1;
    bool memoAsked = false;
    for (std::uint16_t index = 0; index < fieldCount; ++index) {
        std::uint8_t* descriptor = m_Descriptors.get() + index * kDescriptorSize;
        bool isMemo = false;
        DescribeFromField(parsed.fields[index], descriptor, isMemo);
        // Further memo fields share the file made for the first one.
        if (isMemo && !memoAsked) {
            memoAsked = true;
            if (const std::int16_t status = CreateMemoFile(name, memoMade); status != 0)
                return Fail(status);
        }
        plat::StoreLe32(descriptor + 12, recordLength);
        recordLength += descriptor[16];
    }
    m_Descriptors[m_DescriptorBytes - 1] = kDescriptorEnd;
    m_HeaderLength = headerLength;
    m_RecordLength = static_cast<std::uint16_t>(recordLength);
    m_FieldCount = fieldCount;
    m_Version = 3;

    if (m_DataFile.Reopen(kDbfModeReadWrite) != 0)
        return Fail(m_DataFile.GetStatus());
    // WriteHeader takes the count and lengths from the members, so they must be set before this
    // call. The new file then ends after the descriptors; the first append writes the end-of-file
    // byte.
    if (WriteHeader() != 0)
        return m_Error;
    if (m_DataFile.WriteAt(kHeaderSize, m_Descriptors.get(), m_DescriptorBytes, 1) != 0 || m_DataFile.Flush() != 0)
        return Fail(m_DataFile.GetStatus());
    return m_Error;
}

// Rewrites the first 32 bytes: version 3, today's date, the count and the lengths; the reserved
// bytes stay as the file holds them. Without today's date the stored date stays and the rest is
// written all the same, so the count on disk never goes stale.
std::int16_t ZQCDbfTable::WriteHeader()
{
    // Without a writable file there is nothing to update, and this counts as success: the status
    // becomes 0, so a table opened read-only closes without an error.
    if (!m_DataFile.IsOpen() || m_DataFile.IsReadOnly())
        return Fail(0);
    std::uint8_t header[kHeaderSize] {};
    std::uint64_t fileSize = 0;
    if (m_DataFile.GetSize(fileSize) != 0)
        return Fail(kDbfDamaged);
    // A newly created file may be shorter than 32 bytes. Only the bytes that exist are read, and
    // the rest stay zero.
    const std::size_t present = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kHeaderSize));
    if (present > 0 && m_DataFile.ReadAt(0, header, present, 1) != 0)
        return Fail(kDbfDamaged);
    DbfDate today;
    // The year is stored in one byte as years since 1900, so only 1900 to 2155 can be written;
    // 1999 is stored as 99. A date outside the ranges is treated like no date.
    const bool dated = DateSource()(today) && today.year >= 1900 && today.year <= 1900 + 255 && today.month >= 1
        && today.month <= 12 && today.day >= 1 && today.day <= 31;
    header[0] = 3;
    if (dated) {
        header[1] = static_cast<std::uint8_t>(today.year - 1900);
        header[2] = static_cast<std::uint8_t>(today.month);
        header[3] = static_cast<std::uint8_t>(today.day);
    }
    plat::StoreLe32(header + 4, m_RecordCount);
    plat::StoreLe16(header + 8, m_HeaderLength);
    plat::StoreLe16(header + 10, m_RecordLength);
    if (m_DataFile.WriteAt(0, header, kHeaderSize, 1) != 0 || m_DataFile.Flush() != 0)
        return Fail(kDbfDamaged);
    m_Version = 3;
    // The members follow only after the write and flush have succeeded, so GetHeaderDate does not
    // answer a date that failed to reach the file.
    if (dated) {
        m_Year = header[1];
        m_Month = header[2];
        m_Day = header[3];
    }
    return Fail(0);
}

std::int16_t ZQCDbfTable::Close(ZQCBool deleteFile)
{
    if (m_Error == 0) {
        (void)m_DataFile.Lock();
        // The header must be written before ClearState, which zeroes the count and lengths it
        // stores. If both steps fail, the header's status wins over that of closing the file.
        const std::int16_t header = WriteHeader();
        (void)m_DataFile.Unlock();
        const std::int16_t closed = m_DataFile.Close(deleteFile);
        m_Error = header != 0 ? header : closed;
    }
    ClearState();
    return m_Error;
}

std::int16_t ZQCDbfTable::Goto(std::uint32_t recordNumber)
{
    if (m_Error != 0)
        return m_Error;
    // A newly created table has status 0 until a positioning call such as this one finds it empty.
    // AppendRecord accepts the status kept here, so the table can still be filled.
    if (m_RecordCount == 0)
        return Fail(kDbfNotOpenOrEmpty);
    if (recordNumber == 0 || recordNumber > m_RecordCount)
        return kDbfOutOfRange;
    if (m_DataFile.Seek(RecordOffset(recordNumber)) != 0)
        return Fail(m_DataFile.GetStatus());
    m_CurrentRecord = recordNumber;
    return 0;
}

std::int16_t ZQCDbfTable::Skip(std::int32_t count)
{
    if (count == 0)
        return m_Error;
    // With a single record any move leaves the table, whatever the current position is.
    if (m_RecordCount == 1)
        return count < 0 ? kDbfStartOfTable : kDbfEndOfTable;
    // The target is computed in 64 bits because a 32-bit record number plus a signed step could
    // wrap and look like a valid record.
    const std::int64_t target = static_cast<std::int64_t>(m_CurrentRecord) + count;
    if (count < 0 && target < 1)
        return kDbfStartOfTable;
    if (count > 0 && target > static_cast<std::int64_t>(m_RecordCount))
        return kDbfEndOfTable;
    return Goto(static_cast<std::uint32_t>(target));
}

std::int16_t ZQCDbfTable::ReadCurrent(void* buffer, std::uint32_t count, std::uint16_t recordLength)
{
    if (m_Error != 0)
        return m_Error;
    if (m_RecordCount == 0 || m_CurrentRecord == 0)
        return Fail(kDbfNotOpenOrEmpty);
    if (!buffer || recordLength != m_RecordLength)
        return kDbfBadArgument;
    // The current record itself counts: at record 4 of 5 at most 2 records can be read. The
    // subtraction cannot wrap, because the current record never exceeds the count.
    if (count > m_RecordCount - m_CurrentRecord + 1)
        return kDbfOutOfRange;
    if (m_DataFile.ReadAt(RecordOffset(m_CurrentRecord), buffer, m_RecordLength, count) != 0)
        return Fail(m_DataFile.GetStatus());
    return 0;
}

std::int16_t ZQCDbfTable::WriteCurrent(const ZQCDbfRecord& record)
{
    if (m_Error != 0)
        return m_Error;
    if (m_RecordCount == 0 || m_CurrentRecord == 0)
        return Fail(kDbfNotOpenOrEmpty);
    if (record.GetStatus() != 0)
        return record.GetStatus();
    // Only the length is compared, so a record object bound to another table with the same record
    // length is accepted as well.
    if (record.GetRecordLength() != m_RecordLength || !record.GetImage())
        return kDbfBadArgument;
    if (m_DataFile.WriteAt(RecordOffset(m_CurrentRecord), record.GetImage(), m_RecordLength, 1) != 0
        || m_DataFile.Flush() != 0)
        return Fail(m_DataFile.GetStatus());
    return 0;
}

std::int16_t ZQCDbfTable::AppendRecord(const ZQCDbfRecord& record)
{
    if (m_Error != 0 && m_Error != kDbfNotOpenOrEmpty)
        return m_Error;
    // A record object that failed must not be stored as if it held what the caller set.
    if (record.GetStatus() != 0)
        return record.GetStatus();
    if (m_RecordLength == 0 || !m_DataFile.IsOpen())
        return kDbfNotOpenOrEmpty;
    if (record.GetRecordLength() != m_RecordLength || !record.GetImage())
        return kDbfBadArgument;
    // An empty table carries kDbfNotOpenOrEmpty, which the append is about to make untrue. The
    // refusals above return before this line and leave the kept status as it was.
    m_Error = 0;
    // At the largest 32-bit count the next record number would wrap to 0, and so would the count.
    if (m_RecordCount == 0xFFFFFFFF)
        return Fail(kDbfWriteFailed);
    if (m_DataFile.Lock() != 0)
        return Fail(kDbfWriteFailed);

    // The new record starts where the old end-of-file byte stands and overwrites it; a new end
    // byte follows directly. The count is raised only after the flush, so until then the header on
    // disk describes the old table.
    const std::uint64_t offset = RecordOffset(m_RecordCount + 1);
    const std::uint8_t end = kEndOfFile;
    if (m_DataFile.WriteAt(offset, record.GetImage(), m_RecordLength, 1) != 0 || m_DataFile.Write(&end, 1, 1) != 0
        || m_DataFile.Flush() != 0) {
        (void)m_DataFile.Unlock();
        return Fail(kDbfWriteFailed);
    }
    ++m_RecordCount;
    m_CurrentRecord = m_RecordCount;
    // The header write leaves the file position in the header, so the file is positioned back at
    // the new record, as Goto would do.
    if (WriteHeader() == 0 && m_DataFile.Seek(offset) != 0)
        Fail(m_DataFile.GetStatus());
    (void)m_DataFile.Unlock();
    return m_Error;
}

std::int16_t ZQCDbfTable::DeleteCurrentRecord()
{
    if (m_Error != 0)
        return m_Error;
    if (m_CurrentRecord == 0 || m_RecordCount == 0)
        return Fail(kDbfNotOpenOrEmpty);
    if (m_DataFile.Lock() != 0)
        return Fail(kDbfWriteFailed);

    // Every later record moves up one place, in pieces of at most 65535 bytes; the first failing
    // read or write ends the deletion before the count changes.
    const std::uint32_t perPiece = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kMovePiece / m_RecordLength));
    const std::uint32_t toMove = m_RecordCount - m_CurrentRecord;
    std::unique_ptr<std::uint8_t[]> piece;
    // When the last record is deleted nothing moves, so no buffer is allocated and the loop below
    // does not run.
    if (toMove > 0) {
        piece = zq::MakeArrayNoThrow<std::uint8_t>(static_cast<std::size_t>(std::min(perPiece, toMove)) * m_RecordLength);
        if (!piece) {
            (void)m_DataFile.Unlock();
            return Fail(kDbfOutOfMemory);
        }
    }
    std::uint32_t next = m_CurrentRecord + 1;
    // Going upwards matters: each piece is read before the write one place lower can touch it, and
    // that write covers only records already copied. Deleting record 2 of 5 moves 3, 4 and 5 to
    // places 2, 3 and 4.
    while (next <= m_RecordCount) {
        const std::uint32_t count = std::min(perPiece, m_RecordCount - next + 1);
        if (m_DataFile.ReadAt(RecordOffset(next), piece.get(), m_RecordLength, count) != 0
            || m_DataFile.WriteAt(RecordOffset(next - 1), piece.get(), m_RecordLength, count) != 0) {
            (void)m_DataFile.Unlock();
            return Fail(kDbfWriteFailed);
        }
        next += count;
    }
    const std::uint8_t end = kEndOfFile;
    // The old last place is now free, and its first byte becomes the end-of-file byte. With header
    // 97, record length 19 and 5 records that is offset 97 + 4 * 19 = 173, so the file is cut to
    // 174 bytes below.
    if (m_DataFile.WriteAt(RecordOffset(m_RecordCount), &end, 1, 1) != 0 || m_DataFile.Flush() != 0) {
        (void)m_DataFile.Unlock();
        return Fail(kDbfWriteFailed);
    }

    --m_RecordCount;
    // Deleting the only record leaves 0 here, meaning no current record, and the seek below is
    // then skipped.
    m_CurrentRecord = m_RecordCount;
    if (WriteHeader() != 0) {
        (void)m_DataFile.Unlock();
        return m_Error;
    }
    if (m_CurrentRecord > 0 && m_DataFile.Seek(RecordOffset(m_CurrentRecord)) != 0)
        Fail(m_DataFile.GetStatus());
    else if (m_DataFile.SetSize(m_HeaderLength + static_cast<std::uint64_t>(m_RecordLength) * m_RecordCount + 1) != 0)
        Fail(kDbfWriteFailed);
    (void)m_DataFile.Unlock();
    return m_Error;
}
