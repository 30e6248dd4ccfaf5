// The engine's palettes: "PALETTE" resources read byte by byte (entry counts and sizes checked),
// the current and the default palette each deleted once whichever way they were selected, and a
// start-up without any palette to load.
#include "engine/EnginePalettes.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/win32/Gdi.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The module's resources are the given entries while the scope lasts.
class ResourceScope {
public:
    // The table points into the caller's vector and copies nothing, so a vector with entries must
    // outlive the scope and must not grow meanwhile.
    explicit ResourceScope(const std::vector<plat::ResourceEntry>& entries)
        : m_Table { entries.data(), entries.size(), nullptr, 0 }
    {
        plat::SetModuleResources(&m_Table);
    }
    // Puts back the program's own resources and not whatever was installed before, so scopes must
    // not be nested.
    ~ResourceScope() { plat::SetModuleResources(&zq::ProgramResources()); }
    // The address of m_Table is registered with the module, so a copy would leave two scopes
    // ending the same registration.
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

private:
    plat::ResourceTable m_Table;
};

// A LOGPALETTE image: version 0x300, the stored count, then entries of grey levels.
std::vector<std::uint8_t> PaletteImage(int storedCount, int entries)
{
    // Four bytes of head, then four for each entry. The stored count is a separate argument so
    // that it can disagree with the entries really there.
    std::vector<std::uint8_t> bytes(4 + 4 * static_cast<std::size_t>(entries), 0);
    bytes[1] = 0x03;
    // The count is stored low byte first: 257 becomes 0x01, 0x01, and 256 becomes 0x00, 0x01.
    bytes[2] = static_cast<std::uint8_t>(storedCount & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(storedCount >> 8);
    for (int i = 0; i < entries; ++i)
        std::fill_n(bytes.begin() + 4 + 4 * i, 3, static_cast<std::uint8_t>(i));
    return bytes;
}

TEST(EnginePalettes, PaletteResourcesAreCheckedBeforeTheyAreRead)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        UINT entries; // 0: no palette
    };
    // The limits are 1 and 256 entries. PaletteImage(3, 2) announces 4 + 3 * 4 = 16 bytes but
    // holds 12, so it must be refused rather than read past its end.
    const std::vector<Case> cases = {
        { "two entries", PaletteImage(2, 2), 2 },
        { "a full palette", PaletteImage(256, 256), 256 },
        { "no entries", PaletteImage(0, 0), 0 },
        { "more entries than a palette holds", PaletteImage(257, 257), 0 },
        { "a count past the bytes there are", PaletteImage(3, 2), 0 },
        { "shorter than its head", { 0x00, 0x03, 0x01 }, 0 },
    };
    std::vector<plat::ResourceEntry> entries;
    // Resource ids start at 1, so case i is loaded as i + 1 below. Each entry points at the bytes
    // in cases, which therefore has to stay unchanged.
    for (std::size_t i = 0; i < cases.size(); ++i)
        entries.push_back(plat::ResourceEntry { { 0, "PALETTE" }, { static_cast<std::uint16_t>(i + 1), nullptr }, 0x409, cases[i].bytes.data(),
            static_cast<std::uint32_t>(cases[i].bytes.size()) });
    const ResourceScope scope(entries);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        HPALETTE palette = zq::EnginePalettes::Load(static_cast<int>(i + 1));
        EXPECT_EQ(palette != nullptr, cases[i].entries != 0) << cases[i].name;
        if (palette == nullptr)
            continue;
        // With no buffer to fill, GetPaletteEntries returns the number of entries in the palette.
        EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), cases[i].entries) << cases[i].name;
        // Load hands the palette over to its caller, who has to delete it.
        DeleteObject(palette);
    }
    EXPECT_EQ(zq::EnginePalettes::Load(99), nullptr) << "no resource of the id";
}

TEST(EnginePalettes, CurrentAndDefaultAreEachDeletedOnce)
{
    LOGPALETTE grey { 0x300, 1, { { 128, 128, 128, 0 } } };
    HPALETTE first = CreatePalette(&grey);
    HPALETTE second = CreatePalette(&grey);
    {
        zq::EnginePalettes palettes;
        // Select returns the palette that was current before, here none. The true makes first the
        // default as well, so it must survive being replaced as current on the next line.
        EXPECT_EQ(palettes.Select(first, true), nullptr);
        EXPECT_EQ(palettes.Select(second, false), first) << "the previous current palette";
        EXPECT_EQ(palettes.GetCurrent(), second);
        EXPECT_EQ(palettes.GetDefault(), first);
    }
    // GetObjectType gives 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(first), 0u) << "the default went with the palettes";
    EXPECT_EQ(GetObjectType(second), 0u) << "the current went with the palettes";

    // One palette in both roles: Release must delete it and clear both pointers, so the destructor
    // that follows finds nothing left to delete.
    HPALETTE both = CreatePalette(&grey);
    zq::EnginePalettes palettes;
    palettes.Select(both, true);
    palettes.Release();
    EXPECT_EQ(GetObjectType(both), 0u);
    EXPECT_EQ(palettes.GetCurrent(), nullptr);
    EXPECT_EQ(palettes.GetDefault(), nullptr);
}

TEST(EnginePalettes, StartWithoutAnyPaletteToLoadSelectsNone)
{
    const ResourceScope scope({});
    zq::EnginePalettes palettes;
    EXPECT_FALSE(palettes.LoadStartPalette(7));
    EXPECT_EQ(palettes.GetCurrent(), nullptr);
    EXPECT_EQ(palettes.GetDefault(), nullptr);
}

}
