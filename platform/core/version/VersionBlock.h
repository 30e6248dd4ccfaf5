// The version block: how a module's version strings and translations are stored, written by the
// resource compiler and read by the built-in VerQueryValueA.
//
// Layout, little-endian, every count and length checked when read:
//   0  "ZQVB"
//   4  DWORD total length of the block in bytes
//   8  WORD  translation count T
//  10  WORD  string table count S
//  12  T pairs of (WORD language, WORD code page)
//      S string tables, each: WORD name length N (bytes, NUL included), WORD value count V,
//      the N name bytes, then V values, each: WORD key length K, WORD text length L (both with
//      the NUL), the K key bytes, the L text bytes.
// The translation pairs start at offset 12, so a caller that reads them as WORDs from a block
// aligned to 4 reads them aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct VersionStringTable {
    std::string name; // eight hex digits: language and code page, "080904e4"
    std::vector<std::pair<std::string, std::string>> values; // key, text
};

struct VersionInfo {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
    std::vector<VersionStringTable> stringTables;
};

// Encodes the block; false when a name, key, text or count does not fit its 16-bit field.
[[nodiscard]] bool EncodeVersionBlock(const VersionInfo& info, std::vector<std::uint8_t>& block);

// The total length a block claims, or 0 when the bytes do not start a block of at least the
// header's size within available bytes.
std::uint32_t VersionBlockLength(const std::uint8_t* block, std::size_t available);

// Looks a path up in a block whose length field bounds every read: "\VarFileInfo\Translation"
// answers the translation pairs (length in bytes); "\StringFileInfo\<table>\<key>" answers the
// text (length in characters, NUL included). Components compare without regard to letter case
// and empty components are skipped. The answer points into the block. False when the path names
// nothing or the block is malformed.
[[nodiscard]] bool QueryVersionBlock(const std::uint8_t* block, const char* path, const void** value, std::uint32_t* length);

}
