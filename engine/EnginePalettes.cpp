// The engine's palettes: loading them from resources, selecting, releasing, and the caption colour
// map.
#include "engine/EnginePalettes.h"

#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "graphics/Palettes.h"
#include "graphics/PaletteEffects.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"

#include <new>
#include <vector>

namespace {

constexpr int kCaptionEffectMode = 10;

}

namespace zq {

HPALETTE EnginePalettes::Load(int id)
{
    HRSRC resource = FindResourceA(GetInstanceHandle(), MAKEINTRESOURCEA(id), "PALETTE");
    if (resource == nullptr)
        return nullptr;
    HGLOBAL loaded = LoadResource(GetInstanceHandle(), resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    const DWORD size = SizeofResource(GetInstanceHandle(), resource);
    // A LOGPALETTE image: version and entry count (little-endian words), then the entries.
    if (bytes == nullptr || size < 4)
        return nullptr;
    // The low byte comes first: bytes 0 and 1 give 0 + 256 = 256 entries, the largest count
    // accepted.
    const unsigned count = static_cast<unsigned>(bytes[2] | (bytes[3] << 8));
    // Each entry takes 4 bytes after the 4-byte header, so 256 entries need at least 1028 bytes.
    // Without this test the loop could read past the resource's end.
    if (count == 0 || count > 256 || size < 4 + count * 4)
        return nullptr;
    // LOGPALETTE already contains one entry, so the block has room for one more than count. It is
    // needed only until CreatePalette returns, as GDI keeps its own copy.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    palette->palNumEntries = static_cast<WORD>(count);
    for (unsigned i = 0; i < count; ++i) {
        const BYTE* entry = bytes + 4 + i * 4;
        palette->palPalEntry[i] = PALETTEENTRY { entry[0], entry[1], entry[2], entry[3] };
    }
    return CreatePalette(palette);
}

ZQCBool EnginePalettes::LoadStartPalette(int id)
{
    HPALETTE palette = Load(id);
    if (palette == nullptr)
        palette = CreatePaletteFromBitmapResource(id);
    if (palette == nullptr) {
        ErrorBoxOk(zq::msg::kResourcesShort);
        OhNoItsAnError(zq::msg::kPaletteResourceMissing);
        return false;
    }
    Select(palette, true);
    return true;
}

// Nothing is deleted here. With alsoDefault false the old palette may still be the default, so the
// caller must compare it with GetDefault before deleting the handle it gets back.
HPALETTE EnginePalettes::Select(HPALETTE palette, ZQCBool alsoDefault)
{
    HPALETTE previous = m_Current;
    m_Current = palette;
    if (alsoDefault)
        m_Default = palette;
    return previous;
}

void EnginePalettes::Release()
{
    if (m_Current != nullptr)
        DeleteObject(m_Current);
    // LoadStartPalette puts one handle in both members; the comparison keeps it from being deleted
    // twice.
    if (m_Default != nullptr && m_Default != m_Current)
        DeleteObject(m_Default);
    // Cleared so that a second Release, such as the destructor's, finds nothing to delete.
    m_Current = m_Default = nullptr;
}

const std::uint16_t* EnginePalettes::BuildCaptionColourMap()
{
    // Made once and then kept: a later Select does not change it, so ReleaseCaptionColourMap has
    // to come first for a map of the new palette.
    if (m_CaptionColourMap == nullptr) {
        // Starts zeroed because the effect's result is not looked at: entries it leaves unwritten
        // read as 0.
        std::unique_ptr<std::uint16_t[]> map = zq::MakeArrayNoThrow<std::uint16_t>(256, zq::ArrayStart::Zeroed);
        if (map == nullptr)
            return nullptr;
        (void)GetPaletteEffectMap(m_Current, kCaptionEffectMode, 0, 0, map.get());
        m_CaptionColourMap = std::move(map);
    }
    return m_CaptionColourMap.get();
}

}
