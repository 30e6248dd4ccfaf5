// dBASE III table files written byte by byte from a description, with every header number open to
// a caller that wants it wrong (the table engine's tests), and the header read back for checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq::writers {

struct DbfFieldSpec {
    std::string name; // up to 11 bytes, stored as given
    char type { 'C' };
    std::uint8_t length { 1 };
    std::uint8_t decimals { 0 };
};

struct DbfTableSpec {
    std::uint8_t version { 3 };
    std::uint8_t date[3] { 99, 12, 31 }; // year - 1900, month, day
    std::vector<DbfFieldSpec> fields {};
    // One text per field and record, padded with spaces or cut to the field's length.
    std::vector<std::vector<std::string>> records {};
    // Header numbers written in place of the true ones.
    std::optional<std::uint16_t> headerLength {};
    std::optional<std::uint32_t> recordCount {};
    bool endOfFileByte { true };
};

std::vector<std::uint8_t> WriteDbfTable(const DbfTableSpec& spec);

// A memo file header: next free block and block size, big-endian, then zeros up to size bytes.
std::vector<std::uint8_t> WriteMemoHeader(std::uint32_t nextFree, std::uint32_t blockSize, std::size_t size = 2024);

// The numbers of a table file's first 32 bytes; all zero for a file shorter than that.
struct DbfHeader {
    std::uint8_t version { 0 };
    std::uint8_t year { 0 };
    std::uint8_t month { 0 };
    std::uint8_t day { 0 };
    std::uint32_t recordCount { 0 };
    std::uint16_t headerLength { 0 };
    std::uint16_t recordLength { 0 };
};
DbfHeader ReadDbfHeader(const std::vector<std::uint8_t>& file);

// Record n (from 1) of a file with this header, without its deletion flag; empty when the file
// does not hold it.
std::string DbfRecordText(const std::vector<std::uint8_t>& file, std::uint32_t recordNumber);

}
