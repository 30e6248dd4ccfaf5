// The dBASE table writer and its header reader.
#include "tools/writers/DbfWriter.h"

#include <algorithm>

namespace zq::writers {

namespace {

// Builds a table as one byte vector and reads it back by position. WriteDbfTable lays down the
// header, the field descriptors and the records; DbfRecordText finds a record through the numbers
// ReadDbfHeader takes from the stored header, so an overridden header length moves the place it
// reads from. PutLe and GetLe hold the shared little-endian order and need the addressed bytes to
// exist already.
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLe(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

}

std::vector<std::uint8_t> WriteDbfTable(const DbfTableSpec& spec)
{
    const std::size_t headerLength = 32 + 32 * spec.fields.size() + 1;
    // Starts at 1 for the deletion flag ahead of the fields: lengths 10 and 5 give a record of 16
    // bytes, under a header of 32 + 64 + 1 = 97.
    std::size_t recordLength = 1;
    for (const DbfFieldSpec& field : spec.fields)
        recordLength += field.length;
    std::vector<std::uint8_t> bytes(headerLength, 0);
    bytes[0] = spec.version;
    std::copy(spec.date, spec.date + 3, bytes.begin() + 1);
    // The overrides change the stored numbers alone; the layout below keeps to the computed
    // lengths.
    PutLe(bytes, 4, spec.recordCount.value_or(static_cast<std::uint32_t>(spec.records.size())), 4);
    PutLe(bytes, 8, spec.headerLength.value_or(static_cast<std::uint16_t>(headerLength)), 2);
    PutLe(bytes, 10, static_cast<std::uint32_t>(recordLength), 2);
    std::size_t offset = 1;
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const DbfFieldSpec& field = spec.fields[i];
        const std::size_t at = 32 + 32 * i;
        // The header was filled with zeros, so a shorter name is zero-padded, while one of 11
        // bytes has no terminator.
        std::copy_n(field.name.begin(), std::min<std::size_t>(field.name.size(), 11), bytes.begin() + at);
        bytes[at + 11] = static_cast<std::uint8_t>(field.type);
        PutLe(bytes, at + 12, static_cast<std::uint32_t>(offset), 4);
        bytes[at + 16] = field.length;
        bytes[at + 17] = field.decimals;
        offset += field.length;
    }
    bytes[headerLength - 1] = 0x0D;
    for (const std::vector<std::string>& record : spec.records) {
        bytes.push_back(' ');
        for (std::size_t i = 0; i < spec.fields.size(); ++i) {
            // A record with too few texts gets blank fields; texts beyond the field list are not
            // written.
            std::string text = i < record.size() ? record[i] : std::string();
            text.resize(spec.fields[i].length, ' ');
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
    }
    if (spec.endOfFileByte)
        bytes.push_back(0x1A);
    return bytes;
}

std::vector<std::uint8_t> WriteMemoHeader(std::uint32_t nextFree, std::uint32_t blockSize, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        // Both tests run per byte, so a size below 8 cuts the numbers short instead of writing
        // past the vector.
        if (i < size)
            bytes[i] = static_cast<std::uint8_t>(nextFree >> (24 - 8 * i));
        if (i + 4 < size)
            bytes[i + 4] = static_cast<std::uint8_t>(blockSize >> (24 - 8 * i));
    }
    return bytes;
}

DbfHeader ReadDbfHeader(const std::vector<std::uint8_t>& file)
{
    DbfHeader header;
    if (file.size() < 32)
        return header;
    header.version = file[0];
    header.year = file[1];
    header.month = file[2];
    header.day = file[3];
    header.recordCount = GetLe(file, 4, 4);
    header.headerLength = static_cast<std::uint16_t>(GetLe(file, 8, 2));
    header.recordLength = static_cast<std::uint16_t>(GetLe(file, 10, 2));
    return header;
}

std::string DbfRecordText(const std::vector<std::uint8_t>& file, std::uint32_t recordNumber)
{
    const DbfHeader header = ReadDbfHeader(file);
    if (recordNumber == 0 || header.recordLength == 0)
        return {};
    // With a header of 97 and records of 16, record 2 starts at 97 + 16 = 113 and its text at 114,
    // after the flag.
    const std::size_t at = header.headerLength + static_cast<std::size_t>(recordNumber - 1) * header.recordLength;
    if (at + header.recordLength > file.size())
        return {};
    return std::string(file.begin() + static_cast<std::ptrdiff_t>(at) + 1, file.begin() + static_cast<std::ptrdiff_t>(at + header.recordLength));
}

}
