// The compiled form of a module's resources: typed binary entries and the string table, as the
// resource compiler writes them into C++ source, and the registration that LoadStringA and
// FindResourceA serve for the program instance.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// A resource type or name: an integer id, or a name kept upper-cased so that look-ups compare
// without regard to letter case. Exactly one of the two is set: id is 0 when name is set.
struct ResourceKey {
    std::uint16_t id;
    const char* name;
};

// One binary resource. data points at size bytes that live as long as the table.
struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    std::uint16_t language;
    const std::uint8_t* data;
    std::uint32_t size;
};

// One string-table row. text holds length bytes (Windows-1252) followed by a NUL.
struct ResourceString {
    std::uint32_t id;
    const char* text;
    std::uint32_t length;
};

// A module's resources. Entries are in script order; strings are sorted by id with no
// duplicates, so a look-up is a binary search.
struct ResourceTable {
    const ResourceEntry* entries;
    std::size_t entryCount;
    const ResourceString* strings;
    std::size_t stringCount;
};

// Registers the table the running layer's program instance serves its resources from (null
// unregisters); each run starts with none. The table must outlive every handle obtained from it;
// the compiled program table is static. ModuleResources answers null while no layer runs.
void SetModuleResources(const ResourceTable* table);
const ResourceTable* ModuleResources();

// The string with the id, or null when the table has none.
const ResourceString* FindResourceString(const ResourceTable& table, std::uint32_t id);

}
