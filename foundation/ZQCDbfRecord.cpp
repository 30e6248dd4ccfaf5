// Record objects of a table: field values to and from their text in the record, the search by
// template, the field accessor and the keyed table's two updates. Numbers are written and read
// the same whatever the host's locale.
#include "foundation/ZQCDbfRecord.h"

#include "foundation/Allocation.h"
#include "foundation/DbfStatus.h"
#include "foundation/Language.h"
#include "platform/core/layer/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Room for any number the fields can hold: 255 digits of width, 255 decimals, the sign and point.
constexpr std::size_t kNumberText = 600;
// FindField sizes its upper-case copy by this, one byte more, and refuses a longer name before
// copying.
constexpr std::size_t kMaxNameLength = 255;
// Upper bound in bytes that Find uses to work out how many records it reads at a time.
constexpr std::size_t kSearchBytes = 65535;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number as the field's format writes it: width characters at least, right-aligned, with the
// decimals as a fixed-point number, without them as an integer cut toward zero. False for a value
// no text of the program's formats can hold.
bool FormatNumber(double value, unsigned width, unsigned decimals, char* out, std::size_t& length)
{
    // Infinities and NaN are refused here, so the cast to an integer below starts from a finite
    // value.
    if (!std::isfinite(value))
        return false;
    char digits[kNumberText];
    std::to_chars_result done;
    if (decimals > 0) {
        done = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, static_cast<int>(decimals));
    } else {
        const double whole = std::trunc(value);
        // The limits lie just inside the range of a 64-bit integer (about 9.223e18), because
        // casting a larger double would be undefined.
        if (whole >= 9.2e18 || whole <= -9.2e18)
            return false;
        done = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(whole));
    }
    if (done.ec != std::errc())
        return false;
    const std::size_t used = static_cast<std::size_t>(done.ptr - digits);
    // With width 8 and 2 decimals, 12.5 becomes "12.50", five characters, and gets three blanks in
    // front. A text longer than width is not cut: length then exceeds width, and the caller has to
    // compare the two. No terminator is written.
    const std::size_t pad = used < width ? width - used : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, digits, used);
    length = pad + used;
    return true;
}

// The leading number of a text as strtod reads it: blanks skipped, then a sign and a decimal
// number; a text without one reads 0. False when the number is out of range.
bool ParseDouble(const char* text, double& value)
{
    while (IsSpace(*text))
        ++text;
    // std::from_chars takes no leading plus sign, so it is stepped over. "+-5" keeps its plus,
    // fails to parse and reads 0, as with strtod.
    if (*text == '+' && text[1] != '-')
        ++text;
    value = 0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result done = std::from_chars(text, end, value, std::chars_format::general);
    if (done.ec == std::errc::result_out_of_range)
        return false;
    // Text without a number, such as "abc", is not an error and gives 0. Characters after a number
    // are ignored, so "12abc" gives 12.
    if (done.ec != std::errc())
        value = 0;
    // std::from_chars also accepts "inf" and "nan", which no field can hold, so they are turned
    // down here.
    return std::isfinite(value);
}

// The leading decimal integer of count bytes, as strtol reads it. False when it does not fit in
// 32 bits.
bool ParseInteger(const std::uint8_t* bytes, std::size_t count, std::int32_t& value)
{
    std::size_t at = 0;
    while (at < count && IsSpace(static_cast<char>(bytes[at])))
        ++at;
    bool negative = false;
    if (at < count && (bytes[at] == '+' || bytes[at] == '-'))
        negative = bytes[at++] == '-';
    std::int64_t magnitude = 0;
    for (; at < count && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (bytes[at] - '0');
        // The bound is 2147483648, one above the largest positive value, so that -2147483648 can
        // still be read. Leaving the loop at once also keeps a long run of digits from overflowing
        // the 64-bit magnitude.
        if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Catches the one magnitude the loop lets through that is valid only with a minus sign:
    // 2147483648 without it.
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// Left-aligns text in the field: shorter text is padded with blanks, longer text is cut at length.
// No terminator is stored, and text must not be null.
void FillText(std::uint8_t* data, std::uint16_t length, const char* text)
{
    std::memset(data, ' ', length);
    std::memcpy(data, text, std::min<std::size_t>(length, std::strlen(text)));
}

}

// The accessor's first error sticks: once its status is non-zero, further sets are skipped.
// Returning the accessor lets the caller chain a set with GetStatus.
ZQCDbfField& ZQCDbfField::SetString(const char* text)
{
    if (m_Status == 0)
        m_Status = m_Record->PutStringAt(m_Index, text);
    return *this;
}

ZQCDbfField& ZQCDbfField::SetLong(std::int32_t value)
{
    if (m_Status == 0)
        m_Status = m_Record->SetLongAt(m_Index, value);
    return *this;
}

// A failure also answers 0, so the result alone does not tell a stored zero from an unreadable
// field.
std::int32_t ZQCDbfField::GetLong() const
{
    std::int32_t value = 0;
    if (m_Status != 0 || m_Record->GetLongAt(m_Index, value) != 0)
        return 0;
    return value;
}

// Points straight into the record's image, not to a copy. The bytes have no terminator, and the
// pointer is dead once the record is attached again or destroyed.
std::uint8_t* ZQCDbfField::GetData() const
{
    DbfFieldView field;
    if (m_Status != 0 || m_Record->FieldInfo(m_Index, field) != 0)
        return nullptr;
    return field.data;
}

ZQCDbfRecord::ZQCDbfRecord() = default;

// A constructor cannot return Attach's status, so the caller must check the record's own status
// before using it.
ZQCDbfRecord::ZQCDbfRecord(ZQCDbfTable* table)
{
    (void)Attach(table);
}

ZQCDbfRecord::~ZQCDbfRecord()
{
    Unbind();
}

// Frees the image but not the table, which the record only points to. The status is left alone;
// Attach resets it separately.
void ZQCDbfRecord::Unbind()
{
    m_Image.reset();
    m_ImageCapacity = 0;
    m_ImageCount = 0;
    m_SetFieldCount = 0;
    m_RecordLength = 0;
    m_Table = nullptr;
}

// Drops the former binding first, so after a failure the record is left unbound rather than tied
// to the old table. A null table simply unbinds and succeeds.
std::int16_t ZQCDbfRecord::Attach(ZQCDbfTable* table)
{
    Unbind();
    m_Status = 0;
    if (!table)
        return m_Status;
    // kDbfNotOpenOrEmpty is let through because a table without records can still have a layout,
    // and a record must be bindable to it to append the first row. The record length checked next
    // tells whether a layout exists.
    if (table->GetError() != 0 && table->GetError() != kDbfNotOpenOrEmpty)
        return Fail(table->GetError());
    if (table->GetRecordLength() == 0)
        return Fail(kDbfNotOpenOrEmpty);
    m_Image = zq::MakeArrayNoThrow<std::uint8_t>(table->GetRecordLength());
    if (!m_Image)
        return Fail(kDbfOutOfMemory);
    m_Table = table;
    m_RecordLength = table->GetRecordLength();
    // A new image is all blanks, which ParseInteger reads as 0 in a number field that was never
    // set.
    std::memset(m_Image.get(), ' ', m_RecordLength);
    m_ImageCapacity = 1;
    m_ImageCount = 1;
    return m_Status;
}

// Resolves an index to a view whose data points into this record's image. It only returns errors
// and does not store them, so Field can probe an index without spoiling the record.
std::int16_t ZQCDbfRecord::FieldInfo(std::int32_t index, DbfFieldView& view) const
{
    if (!m_Table || !m_Image)
        return kDbfNoTable;
    if (m_Table->GetError() != 0 && m_Table->GetError() != kDbfNotOpenOrEmpty)
        return m_Table->GetError();
    DbfFieldDescriptor field;
    // The table may have been opened again with another layout since the binding: a field that
    // does not lie inside this image is no field of it.
    if (index < 0 || index > 0xFFFF || !m_Table->DescribeField(static_cast<std::uint16_t>(index), field)
        || field.offset + field.length > m_RecordLength)
        return kDbfBadField;
    view.type = field.type;
    view.data = m_Image.get() + field.offset;
    view.length = field.length;
    view.decimals = field.decimals;
    return 0;
}

// Common entry check of the setters and also of the getters: an earlier error of the record is
// answered again before anything is touched, and a bad index becomes the record's error.
std::int16_t ZQCDbfRecord::FieldForWrite(std::int32_t index, DbfFieldView& field)
{
    if (m_Status != 0)
        return m_Status;
    if (const std::int16_t status = FieldInfo(index, field); status != 0)
        return Fail(status);
    return 0;
}

// Remembers which fields were set, each once. When the record serves as the template of Find, this
// list is the search key. Its cap also keeps the key array in Find within bounds.
void ZQCDbfRecord::NoteSet(std::int32_t index)
{
    for (std::uint16_t i = 0; i < m_SetFieldCount; ++i)
        if (m_SetFields[i] == index)
            return;
    if (m_SetFieldCount < kMaxSetFields)
        m_SetFields[m_SetFieldCount++] = static_cast<std::uint16_t>(index);
}

// Compares in upper case and only up to the first blank, so "name  " looks for "NAME". index is
// written only on success.
std::int16_t ZQCDbfRecord::FindField(const char* name, std::int32_t& index) const
{
    if (!m_Table)
        return kDbfNoTable;
    if (!name || !*name)
        return kDbfNoSuchField;
    const std::size_t length = std::strlen(name);
    if (length >= kMaxNameLength + 1)
        return kDbfNoSuchField;
    char upper[kMaxNameLength + 1];
    std::size_t used = 0;
    while (used < length && name[used] != ' ') {
        upper[used] = plat::AsciiToUpper(name[used]);
        ++used;
    }
    const int found = m_Table->FindFieldNamed(std::string_view(upper, used));
    if (found < 0)
        return kDbfNoSuchField;
    index = found;
    return 0;
}

// An invalid index does not fail here; the accessor carries the status and refuses to work. The
// accessor keeps a pointer to this record, so it must not outlive it.
ZQCDbfField ZQCDbfRecord::Field(std::int32_t index)
{
    DbfFieldView field;
    return ZQCDbfField(index, this, FieldInfo(index, field));
}

// Whatever the lookup's reason, a failed name yields an accessor with kDbfBadField, and the
// record's own status stays unchanged.
ZQCDbfField ZQCDbfRecord::FieldByName(const char* name)
{
    std::int32_t index = -1;
    if (FindField(name, index) != 0)
        return ZQCDbfField(-1, this, kDbfBadField);
    return Field(index);
}

// Writes the type's empty value instead of plain blanks, and counts the field as set, so a
// template can search for empty values.
std::int16_t ZQCDbfRecord::SetEmpty(std::int32_t index)
{
    DbfFieldView field;
    if (const std::int16_t status = FieldForWrite(index, field); status != 0)
        return status;
    switch (field.type) {
    case 'N': {
        char text[kNumberText];
        std::size_t used = 0;
        // A field of length 8 with 2 decimals gets "    0.00". With length 3, "0.00" does not fit,
        // and the fallback stores a right-aligned single "0".
        if (FormatNumber(0.0, field.length, field.decimals, text, used) && used <= field.length) {
            std::memcpy(field.data, text, used);
        } else {
            std::memset(field.data, ' ', field.length);
            if (field.length > 0)
                field.data[field.length - 1] = '0';
        }
        break;
    }
    case 'D':
        FillText(field.data, field.length, "19000101");
        break;
    case 'L':
        FillText(field.data, field.length, "F");
        break;
    case 'M':
    case 'G':
        FillText(field.data, field.length, "0000000000");
        break;
    default:
        std::memset(field.data, ' ', field.length);
        break;
    }
    NoteSet(index);
    return 0;
}

// Shared path of the numeric setters. The text is built aside and checked against the field's
// length before copying, so a value that does not fit leaves the image as it was.
std::int16_t ZQCDbfRecord::StoreNumber(std::int32_t index, double value, bool packedDate)
{
    DbfFieldView field;
    if (const std::int16_t status = FieldForWrite(index, field); status != 0)
        return status;
    // Zero takes the type's empty value: "F" in an L field, 19000101 in a D field, blanks in a
    // character field.
    if (value == 0)
        return SetEmpty(index);
    char text[kNumberText];
    std::size_t used = 0;
    if (field.type == 'L') {
        text[0] = 'T';
        used = 1;
    } else if (packedDate && field.type == 'D') {
        // The year is in the upper 16 bits, then a byte each for month and day: 132645647 is
        // 0x07E8030F, giving 2024, 3 and 15, stored as "20240315".
        const auto packed = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
        const unsigned year = packed >> 16;
        const unsigned month = (packed >> 8) & 0xFF;
        const unsigned day = packed & 0xFF;
        const int written = std::snprintf(text, sizeof text, "%04u%02u%02u", year, month, day);
        used = written > 0 ? static_cast<std::size_t>(written) : 0;
    } else if (!FormatNumber(value, field.length, field.decimals, text, used)) {
        return Fail(kDbfOutOfRange);
    }
    // Numbers are refused, never cut: with length 8 and 2 decimals, 12345.678 fits as "12345.68",
    // but 123456.78 needs nine characters. A year above 9999 likewise overruns an eight-byte date.
    if (used > field.length)
        return Fail(kDbfOutOfRange);
    std::memcpy(field.data, text, used);
    NoteSet(index);
    return 0;
}

// A date field takes the value as plain digits here, so 20240315 is stored as it reads; SetLongAt
// expects the packed form instead.
std::int16_t ZQCDbfRecord::SetIntAt(std::int32_t index, std::int32_t value)
{
    return StoreNumber(index, value, false);
}

std::int16_t ZQCDbfRecord::SetLongAt(std::int32_t index, std::int32_t value)
{
    return StoreNumber(index, value, true);
}

std::int16_t ZQCDbfRecord::SetDoubleAt(std::int32_t index, double value)
{
    return StoreNumber(index, value, false);
}

// Text for an N field goes through a number and is formatted anew, so " 7" ends up right-aligned
// with the field's decimals. Other types take the text as it is, cut or padded to the field.
std::int16_t ZQCDbfRecord::PutStringAt(std::int32_t index, const char* text)
{
    DbfFieldView field;
    if (const std::int16_t status = FieldForWrite(index, field); status != 0)
        return status;
    if (!text || !*text)
        return SetEmpty(index);
    if (field.type == 'N') {
        double value = 0;
        if (!ParseDouble(text, value))
            return Fail(kDbfOutOfRange);
        return SetDoubleAt(index, value);
    }
    FillText(field.data, field.length, text);
    NoteSet(index);
    return 0;
}

// The padding blanks of the field are copied along with its text; nothing is trimmed.
std::int16_t ZQCDbfRecord::GetStringAt(std::int32_t index, char* buffer, std::size_t length)
{
    DbfFieldView field;
    if (const std::int16_t status = FieldForWrite(index, field); status != 0)
        return status;
    if (length == 0)
        return Fail(kDbfNoRoom);
    if (!buffer)
        return Fail(kDbfBadArgument);
    const std::size_t count = std::min<std::size_t>(length, field.length);
    std::memcpy(buffer, field.data, count);
    buffer[count] = '\0';
    return 0;
}

std::int16_t ZQCDbfRecord::GetIntAt(std::int32_t index, std::int32_t& value)
{
    DbfFieldView field;
    if (const std::int16_t status = FieldForWrite(index, field); status != 0)
        return status;
    if (field.type == 'L') {
        // Only a leading "F" counts as false; any other byte, a blank included, reads 1.
        value = field.length > 0 && field.data[0] == 'F' ? 0 : 1;
        return 0;
    }
    std::int32_t parsed = 0;
    // Reading stops at the first character that is not a digit, so "12.50" gives 12 and a date
    // field gives its digits as one number.
    if (!ParseInteger(field.data, std::min<std::size_t>(field.length, 32), parsed))
        return Fail(kDbfOutOfRange);
    value = parsed;
    return 0;
}

std::int16_t ZQCDbfRecord::GetLongAt(std::int32_t index, std::int32_t& value)
{
    return GetIntAt(index, value);
}

// Unlike FieldByName, the by-name calls make an unknown name the record's own error, which then
// blocks later field calls.
std::int16_t ZQCDbfRecord::PutString(const char* name, const char* text)
{
    std::int32_t index = -1;
    if (const std::int16_t status = FindField(name, index); status != 0)
        return Fail(status);
    return PutStringAt(index, text);
}

std::int16_t ZQCDbfRecord::PutInt(const char* name, std::int32_t value)
{
    std::int32_t index = -1;
    if (const std::int16_t status = FindField(name, index); status != 0)
        return Fail(status);
    return SetIntAt(index, value);
}

std::int16_t ZQCDbfRecord::GetString(const char* name, char* buffer, std::size_t length)
{
    std::int32_t index = -1;
    if (const std::int16_t status = FindField(name, index); status != 0)
        return Fail(status);
    return GetStringAt(index, buffer, length);
}

std::int16_t ZQCDbfRecord::GetInt(const char* name, std::int32_t& value)
{
    std::int32_t index = -1;
    if (const std::int16_t status = FindField(name, index); status != 0)
        return Fail(status);
    return GetIntAt(index, value);
}

// Scans the table from the top for the first record equal to the template in each of its key
// fields. On a hit the table stands on that record and its bytes replace this record's image;
// countOut is then 1, otherwise 0. A failed search may leave the table at another position.
std::int16_t ZQCDbfRecord::Find(const ZQCDbfRecord& templateRecord, std::uint32_t flags, std::uint32_t* countOut)
{
    if (countOut)
        *countOut = 0;
    if (m_Status != 0)
        return m_Status;
    if (!m_Table)
        return Fail(kDbfNoTable);
    // The table's own state is answered, never kept here: a search of an empty table must not
    // stop the record object from being filled and appended afterwards.
    if (m_Table->GetError() != 0)
        return m_Table->GetError();
    if (m_Table->GetRecordCount() == 0 || m_Table->GetCurrentRecord() == 0)
        return kDbfNotOpenOrEmpty;
    m_IgnoreCase = (flags & kDbfFindIgnoreCase) != 0;

    struct Key {
        std::uint16_t offset;
        std::uint16_t length;
    };
    Key keys[kMaxSetFields];
    int keyCount = 0;
    // The key offsets address both the template's image and the records read, so both must share
    // the table and the record length. Otherwise no key is collected and the search is refused.
    if (templateRecord.m_Table == m_Table && templateRecord.m_RecordLength == m_RecordLength) {
        for (std::uint16_t i = 0; i < templateRecord.m_SetFieldCount; ++i) {
            DbfFieldDescriptor set;
            if (!m_Table->DescribeField(templateRecord.m_SetFields[i], set))
                continue;
            const int index = m_Table->FindFieldNamed(set.name);
            DbfFieldDescriptor field;
            if (index < 0 || !m_Table->DescribeField(static_cast<std::uint16_t>(index), field) || field.type == 'M'
                || field.type == 'G' || field.offset + field.length > m_RecordLength)
                continue;
            keys[keyCount++] = Key { field.offset, field.length };
        }
    }
    // Without a key every comparison would hold and the first record would be taken as a match.
    if (keyCount == 0)
        return Fail(kDbfBadArgument);

    if (const std::int16_t status = m_Table->GoTop(); status != 0)
        return status;
    // A record of 100 bytes gives 65535 / 104 = 630 records a read. The minimum of 1 keeps the
    // scan going for records too long for the limit.
    const std::uint32_t perChunk = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kSearchBytes / (m_RecordLength + 4u)));
    const std::uint32_t chunkRecords = std::min(perChunk, m_Table->GetRecordCount());
    std::unique_ptr<std::uint8_t[]> chunk = zq::MakeArrayNoThrow<std::uint8_t>(static_cast<std::size_t>(chunkRecords) * m_RecordLength);
    if (!chunk)
        return Fail(kDbfOutOfMemory);
    const std::uint8_t* wanted = templateRecord.m_Image.get();
    for (;;) {
        const std::uint32_t first = m_Table->GetCurrentRecord();
        // Record numbers start at 1, hence the + 1. With 1000 records and 630 a read, the second
        // round starts at 631 and takes the remaining 370.
        const std::uint32_t count = std::min(chunkRecords, m_Table->GetRecordCount() - first + 1);
        if (const std::int16_t status = m_Table->ReadCurrent(chunk.get(), count, m_RecordLength); status != 0)
            return status;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* record = chunk.get() + static_cast<std::size_t>(i) * m_RecordLength;
            bool matches = true;
            for (int k = 0; k < keyCount && matches; ++k) {
                // The full width is compared, padding included, so "AB" does not match "ABC".
                // Numbers and dates are compared as stored text, not by value.
                for (std::uint16_t b = 0; b < keys[k].length && matches; ++b) {
                    std::uint8_t have = record[keys[k].offset + b];
                    std::uint8_t want = wanted[keys[k].offset + b];
                    if (m_IgnoreCase) {
                        have = CharToUpper(have);
                        want = CharToUpper(want);
                    }
                    matches = have == want;
                }
            }
            if (!matches)
                continue;
            // Moves the table from the start of the chunk to the hit, so that a following
            // WriteCurrent, as in UpdateKey, replaces this record.
            if (const std::int16_t status = m_Table->Goto(first + i); status != 0)
                return status;
            std::memcpy(m_Image.get(), record, m_RecordLength);
            m_ImageCount = 1;
            if (countOut)
                *countOut = 1;
            return m_Status = 0;
        }
        if (m_Table->Skip(static_cast<std::int32_t>(count)) != 0)
            break;
    }
    // Returned without Fail, so the record stays usable: UpdateKey goes on to fill and append the
    // same object after this answer.
    return kDbfNoMatch;
}

// Finds the row whose field 0 equals key, appending one if there is none, then sets field 1 to
// value or, with add, to its old number plus value.
std::int16_t ZQCDbfKeyedTable::UpdateKey(const char* key, std::int32_t value, bool add)
{
    if (!key || !*key)
        return kDbfBadArgument;
    ZQCDbfRecord result(this);
    ZQCDbfRecord wanted(this);
    if (!result.IsOk())
        return result.GetStatus();
    if (wanted.PutStringAt(0, key) != 0)
        return wanted.GetStatus();
    // Find answers kDbfNotOpenOrEmpty for an empty table, which would end the update as an error,
    // so the search is skipped.
    bool append = GetRecordCount() == 0;
    if (!append) {
        const std::int16_t status = result.Find(wanted, m_ExactCase ? 0 : kDbfFindIgnoreCase);
        if (status == kDbfNoMatch)
            append = true;
        else if (status != 0)
            return status;
    }
    if (append) {
        // Only the key is filled in before the append. The number field is still blank and reads
        // 0, so a new counter bumped once becomes 1.
        if (result.PutStringAt(0, key) != 0)
            return result.GetStatus();
        if (const std::int16_t status = AppendRecord(result); status != 0)
            return status;
    }
    ZQCDbfField number = result.Field(1);
    // Summed in 64 bits so that 2147483647 plus 1 is seen as out of range instead of wrapping. A
    // lower check is not needed for the two callers below, as the only one that adds passes 1.
    std::int64_t stored = value;
    if (add)
        stored += number.GetLong();
    if (stored > std::numeric_limits<std::int32_t>::max())
        return kDbfOutOfRange;
    if (number.SetLong(static_cast<std::int32_t>(stored)).GetStatus() != 0)
        return number.GetStatus();
    return WriteCurrent(result);
}

std::int16_t ZQCDbfKeyedTable::PutKeyValue(const char* key, std::int32_t value)
{
    return UpdateKey(key, value, false);
}

std::int16_t ZQCDbfKeyedTable::BumpCounter(const char* key)
{
    return UpdateKey(key, 1, true);
}
