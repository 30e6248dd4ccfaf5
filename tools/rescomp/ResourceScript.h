// The resource compiler's reader: a resource script in the .rc subset the program uses, turned
// into typed binary resources and a string table held in memory.
#pragma once

#include "platform/core/kernel/ResourceTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zq {

// Resource types the script's keywords stand for.
constexpr std::uint16_t ScriptTypeCursor = 1;
constexpr std::uint16_t ScriptTypeBitmap = 2;
constexpr std::uint16_t ScriptTypeDialog = 5;
constexpr std::uint16_t ScriptTypeRcData = 10;
constexpr std::uint16_t ScriptTypeGroupCursor = 12;
constexpr std::uint16_t ScriptTypeGroupIcon = 14;
constexpr std::uint16_t ScriptTypeVersion = 16;

// A type or name as the script gave it: an integer id, or a name kept upper-cased.
struct ScriptKey {
    std::uint16_t id = 0;
    std::string name;
};

struct ScriptResource {
    ScriptKey type;
    ScriptKey name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

struct CompiledScript {
    std::vector<ScriptResource> resources;
    // Texts are the script's bytes, Windows-1252, never re-encoded.
    std::map<std::uint32_t, std::string> strings;
};

// Reads the script at path, the scripts it includes and the files it names (relative to the
// script that names them). On failure answers false with error set to "file:line: message".
[[nodiscard]] bool CompileScript(const std::string& path, CompiledScript& out, std::string& error);

// The C++ source that defines `const plat::ResourceTable& zq::ProgramResources()` over the
// compiled data.
std::string WriteTableSource(const CompiledScript& script, const std::string& scriptName);

// A plat::ResourceTable over a compiled script held in memory, so a script can be served by the
// layer without generating and building source. The view points into script, which must outlive it
// and stay unchanged.
class ScriptTableView {
public:
    explicit ScriptTableView(const CompiledScript& script);
    ScriptTableView(const ScriptTableView&) = delete;
    ScriptTableView& operator=(const ScriptTableView&) = delete;

    const plat::ResourceTable& Table() const { return m_Table; }

private:
    std::vector<plat::ResourceEntry> m_Entries;
    std::vector<plat::ResourceString> m_Strings;
    plat::ResourceTable m_Table {};
};

}
