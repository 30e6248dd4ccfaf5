// Logical palettes: creation, entries, selection, realisation into the system palette,
// animation, nearest-colour matching, and the colour resolution that drawing uses.
#include "platform/core/gdi/Palette.h"

#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Verify.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace plat {
namespace {

// The colour an entry stands for: a PC_EXPLICIT entry names a system palette index in its low word.
PALETTEENTRY EntryColour(const PALETTEENTRY& entry)
{
    if ((entry.peFlags & PC_EXPLICIT) == 0)
        return entry;
    const PALETTEENTRY& system = SystemPaletteEntries()[entry.peRed];
    return PALETTEENTRY { system.peRed, system.peGreen, system.peBlue, 0 };
}

int Distance(const PALETTEENTRY& e, BYTE r, BYTE g, BYTE b)
{
    const int dr = e.peRed - r;
    const int dg = e.peGreen - g;
    const int db = e.peBlue - b;
    return dr * dr + dg * dg + db * db;
}

// The nearest static colour of the system palette; plain RGB colours draw in these on a palette screen.
BYTE NearestStatic(BYTE r, BYTE g, BYTE b)
{
    const PALETTEENTRY (&system)[256] = SystemPaletteEntries();
    int best = 0;
    int bestDistance = Distance(system[0], r, g, b);
    for (int i = 1; i < 256; ++i) {
        if (i == FirstFreeEntry)
            i = EndFreeEntry;
        const int d = Distance(system[i], r, g, b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return static_cast<BYTE>(best);
}

// The lowest system entry of each colour an entry may share, kept by colour in a small hash table so
// that a realisation looks an entry up in one probe instead of walking the 256 system entries. At
// most 256 indices are ever added, so the table stays at most half full.
class SharedColours {
public:
    // Notes that system entry index shows colour; a colour known already keeps the lower index.
    void Add(const PALETTEENTRY& colour, int index)
    {
        const std::uint32_t key = Key(colour);
        std::size_t bucket = Bucket(key);
        while (m_Keys[bucket] != 0 && m_Keys[bucket] != key)
            bucket = (bucket + 1) % Buckets;
        if (m_Keys[bucket] == 0 || index < m_Index[bucket])
            m_Index[bucket] = static_cast<BYTE>(index);
        m_Keys[bucket] = key;
    }
    // The lowest system entry added for colour's red, green and blue; -1 when none was.
    int Find(const PALETTEENTRY& colour) const
    {
        const std::uint32_t key = Key(colour);
        for (std::size_t bucket = Bucket(key); m_Keys[bucket] != 0; bucket = (bucket + 1) % Buckets)
            if (m_Keys[bucket] == key)
                return m_Index[bucket];
        return -1;
    }

private:
    static constexpr std::size_t Buckets = 512;
    // The colour plus one, so that 0 marks an empty bucket.
    static std::uint32_t Key(const PALETTEENTRY& colour)
    {
        return ((static_cast<std::uint32_t>(colour.peRed) << 16) | (static_cast<std::uint32_t>(colour.peGreen) << 8) | colour.peBlue) + 1;
    }
    static std::size_t Bucket(std::uint32_t key) { return (key * 2654435761u) >> 23; }

    std::array<std::uint32_t, Buckets> m_Keys {};
    std::array<BYTE, Buckets> m_Index {};
};

GdiPalette* SelectedPalette(DeviceContext& dc)
{
    auto* palette = GdiTable::Find<GdiPalette>(dc.m_State.palette, GdiKind::Palette);
    if (palette == nullptr || palette->m_Entries.empty())
        palette = GdiTable::Find<GdiPalette>(GdiTable::Stock(DEFAULT_PALETTE), GdiKind::Palette);
    return palette;
}

bool IsMappingCurrent(const GdiPalette& palette)
{
    return palette.m_Mapped && palette.m_MappedEpoch == SlotClaimEpoch();
}

// The system palette index that logical entry i shows as on the screen.
BYTE SystemIndexOf(const GdiPalette& palette, std::size_t i)
{
    const PALETTEENTRY& entry = palette.m_Entries[i];
    if ((entry.peFlags & PC_EXPLICIT) != 0)
        return entry.peRed;
    if (IsMappingCurrent(palette))
        return palette.m_SystemIndex[i];
    return NearestEntry(SystemPaletteEntries(), 256, entry.peRed, entry.peGreen, entry.peBlue);
}

// The logical entry a PALETTEINDEX or PALETTERGB colour selects; an index past the end takes entry 0.
std::size_t LogicalEntryOf(const GdiPalette& palette, COLORREF colour)
{
    if ((colour >> 24) == 0x01) {
        const std::size_t index = colour & 0xFFFF;
        return index < palette.m_Entries.size() ? index : 0;
    }
    return NearestEntry(palette.m_Entries.data(), static_cast<int>(palette.m_Entries.size()), GetRValue(colour), GetGValue(colour),
        GetBValue(colour));
}

bool IsPaletteRelative(COLORREF colour)
{
    const DWORD form = colour >> 24;
    return form == 0x01 || form == 0x02;
}

// The RGB colour a COLORREF stands for on this DC, before matching it to the target's colours.
PALETTEENTRY RequestedColour(DeviceContext& dc, COLORREF colour)
{
    if (IsPaletteRelative(colour)) {
        if (GdiPalette* palette = SelectedPalette(dc))
            return EntryColour(palette->m_Entries[LogicalEntryOf(*palette, colour)]);
    }
    return PALETTEENTRY { GetRValue(colour), GetGValue(colour), GetBValue(colour), 0 };
}

}

BYTE NearestEntry(const PALETTEENTRY* entries, int count, BYTE r, BYTE g, BYTE b)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < count && i < 256; ++i) {
        const int d = Distance(EntryColour(entries[i]), r, g, b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return static_cast<BYTE>(best);
}

BYTE ColourToPixel(DeviceContext& dc, COLORREF colour)
{
    if (dc.IsOnScreen()) {
        if (IsPaletteRelative(colour)) {
            if (GdiPalette* palette = SelectedPalette(dc))
                return SystemIndexOf(*palette, LogicalEntryOf(*palette, colour));
        }
        return NearestStatic(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    auto* bitmap = GdiTable::Find<GdiBitmap>(dc.m_State.bitmap, GdiKind::Bitmap);
    if (bitmap == nullptr)
        return 0;
    // A DIB section matches a PALETTERGB colour against its own colour table, whatever palette
    // the DC holds; device bitmaps, whose pixels are the screen's, go through the logical palette.
    const bool ownTable = bitmap->m_IsSection && (colour >> 24) == 0x02;
    const PALETTEENTRY wanted =
        ownTable ? PALETTEENTRY { GetRValue(colour), GetGValue(colour), GetBValue(colour), 0 } : RequestedColour(dc, colour);
    int best = 0;
    int bestDistance = INT32_MAX;
    const int count = bitmap->m_Mono ? 2 : std::clamp<int>(static_cast<int>(bitmap->m_Header.biClrUsed == 0 ? 256 : bitmap->m_Header.biClrUsed), 1, 256);
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& q = bitmap->m_Colours[i];
        const int d = Distance(PALETTEENTRY { q.rgbRed, q.rgbGreen, q.rgbBlue, 0 }, wanted.peRed, wanted.peGreen, wanted.peBlue);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return static_cast<BYTE>(best);
}

COLORREF PixelToColour(DeviceContext& dc, BYTE pixel)
{
    if (dc.IsOnScreen()) {
        const PALETTEENTRY& e = SystemPaletteEntries()[pixel];
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    auto* bitmap = GdiTable::Find<GdiBitmap>(dc.m_State.bitmap, GdiKind::Bitmap);
    if (bitmap == nullptr)
        return CLR_INVALID;
    const RGBQUAD& q = bitmap->m_Colours[pixel];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

}

using plat::DeviceContext;
using plat::FindDc;
using plat::GdiKind;
using plat::GdiPalette;
using plat::GdiTable;

namespace {

// The palette behind a handle; null with ERROR_INVALID_HANDLE for a null, stale or other kind's handle.
GdiPalette* FindPalette(HPALETTE palette)
{
    auto* found = GdiTable::Find<GdiPalette>(palette, GdiKind::Palette);
    if (found == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

// Places the palette's entries into the system palette. A foreground palette first frees every
// claimed entry (so palettes realised before find their mapping stale); a background one only
// uses entries nobody claimed. Entries flagged PC_RESERVED or PC_NOCOLLAPSE in a foreground
// palette always take an entry of their own while one is free; other entries, and every entry of
// a background palette, share an exact match when there is one. A PC_RESERVED entry that takes a
// free entry holds it as a reserved slot: no other entry matches it, and only its owner animates
// it. An entry left without a free entry maps to the nearest colour among the static and shared
// entries. Answers the number of entries placed into free system entries.
UINT Realise(GdiPalette& palette, bool background)
{
    if (!background)
        plat::FreeClaimedSlots();
    std::array<plat::SlotClaim, 256>& claims = plat::SlotClaims();
    PALETTEENTRY system[256];
    std::copy(std::begin(plat::SystemPaletteEntries()), std::end(plat::SystemPaletteEntries()), system);
    const auto isStatic = [](int i) { return i < plat::FirstFreeEntry || i >= plat::EndFreeEntry; };
    // Static entries and shared claims are what other palettes' entries may map onto.
    const auto isMatchable = [&](int i) { return isStatic(i) || claims[i] == plat::SlotClaim::Shared; };
    int nextFree = plat::FirstFreeEntry;
    const auto takeFree = [&]() -> int {
        while (nextFree < plat::EndFreeEntry && claims[nextFree] != plat::SlotClaim::Free)
            ++nextFree;
        return nextFree < plat::EndFreeEntry ? nextFree++ : -1;
    };
    plat::SharedColours shared;
    for (int i = 0; i < 256; ++i)
        if (isMatchable(i))
            shared.Add(system[i], i);
    const auto findNearest = [&](const PALETTEENTRY& e) -> int {
        int best = 0;
        int bestDistance = INT32_MAX;
        for (int i = 0; i < 256; ++i) {
            const int d = isMatchable(i) ? plat::Distance(system[i], e.peRed, e.peGreen, e.peBlue) : INT32_MAX;
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };
    UINT placed = 0;
    for (std::size_t i = 0; i < palette.m_Entries.size(); ++i) {
        const PALETTEENTRY& entry = palette.m_Entries[i];
        palette.m_OwnsSlot[i] = false;
        if ((entry.peFlags & PC_EXPLICIT) != 0) {
            palette.m_SystemIndex[i] = entry.peRed;
            continue;
        }
        const bool reserved = (entry.peFlags & PC_RESERVED) != 0;
        // A background palette takes what is already there before it claims anything.
        const bool ownEntry = !background && (entry.peFlags & (PC_RESERVED | PC_NOCOLLAPSE)) != 0;
        int slot = ownEntry ? -1 : shared.Find(entry);
        if (slot < 0) {
            slot = takeFree();
            if (slot >= 0) {
                system[slot] = PALETTEENTRY { entry.peRed, entry.peGreen, entry.peBlue, 0 };
                claims[slot] = reserved ? plat::SlotClaim::Reserved : plat::SlotClaim::Shared;
                if (!reserved)
                    shared.Add(system[slot], slot);
                palette.m_OwnsSlot[i] = reserved;
                ++placed;
            }
        }
        if (slot < 0)
            slot = findNearest(entry);
        palette.m_SystemIndex[i] = static_cast<BYTE>(slot);
    }
    plat::SetSystemPaletteEntries(plat::FirstFreeEntry, plat::EndFreeEntry - plat::FirstFreeEntry, system + plat::FirstFreeEntry);
    palette.m_Mapped = true;
    palette.m_MappedEpoch = plat::SlotClaimEpoch();
    return placed;
}

}

HPALETTE CreatePalette(const LOGPALETTE* logPalette)
{
    if (logPalette == nullptr || logPalette->palNumEntries == 0 || logPalette->palVersion != 0x300) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<PALETTEENTRY> entries(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return static_cast<HPALETTE>(GdiTable::Add(std::make_unique<GdiPalette>(std::move(entries))));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries)
{
    GdiPalette* found = FindPalette(palette);
    if (found == nullptr)
        return 0;
    const UINT size = static_cast<UINT>(found->m_Entries.size());
    if (entries == nullptr)
        return size;
    if (start >= size)
        return 0;
    const UINT copied = std::min(count, size - start);
    std::copy_n(found->m_Entries.begin() + start, copied, entries);
    return copied;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    GdiPalette* found = FindPalette(palette);
    if (found == nullptr || entries == nullptr || found->IsStock())
        return 0;
    const UINT size = static_cast<UINT>(found->m_Entries.size());
    if (start >= size)
        return 0;
    const UINT copied = std::min(count, size - start);
    std::copy_n(entries, copied, found->m_Entries.begin() + start);
    // New colours take effect at the next realisation.
    found->m_Mapped = false;
    return copied;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || FindPalette(palette) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dc->m_State.paletteBackground = forceBackground != FALSE;
    return static_cast<HPALETTE>(dc->Swap(dc->m_State.palette, palette));
}

UINT RealizePalette(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return GDI_ERROR;
    GdiPalette* palette = FindPalette(static_cast<HPALETTE>(dc->m_State.palette));
    // A memory DC's colours are its bitmap's colour table, and the default palette is already
    // in the system palette.
    if (palette == nullptr || !dc->IsOnScreen() || palette->IsStock())
        return 0;
    const bool background = dc->m_State.paletteBackground;
    const HWND changer = dc->Window();
    std::array<PALETTEENTRY, 256> before {};
    std::copy(std::begin(plat::SystemPaletteEntries()), std::end(plat::SystemPaletteEntries()), before.begin());
    const UINT placed = Realise(*palette, background);
    // Once a foreground realisation has changed the system palette's colours, every top-level
    // window hears which window changed it, the changer included, so that the others realise
    // theirs in the background. A background realisation tells nobody: those answer the notice.
    const auto sameColour = [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
        return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
    };
    if (!background && !std::equal(before.begin(), before.end(), std::begin(plat::SystemPaletteEntries()), sameColour)) {
        // A window's procedure may destroy windows; each is found again before it hears.
        const std::vector<HWND> topLevel = plat::DesktopRecord().children;
        for (HWND hwnd : topLevel)
            if (const plat::Window* window = plat::FindWindowRecord(hwnd); window != nullptr && !window->destroying)
                SendMessageA(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changer), 0);
    }
    return placed;
}

BOOL UnrealizeObject(HGDIOBJ object)
{
    plat::GdiObject* found = GdiTable::Find(object);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (found->Kind() == GdiKind::Palette)
        static_cast<GdiPalette*>(found)->m_Mapped = false;
    return TRUE;
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    GdiPalette* found = FindPalette(palette);
    if (found == nullptr || entries == nullptr)
        return FALSE;
    const UINT size = static_cast<UINT>(found->m_Entries.size());
    if (start >= size)
        return FALSE;
    const bool onScreen = plat::IsMappingCurrent(*found);
    const UINT end = start + std::min(count, size - start);
    for (UINT i = start; i < end; ++i) {
        PALETTEENTRY& entry = found->m_Entries[i];
        // Only reserved entries move; their system entries change colour, the pixels stay.
        if ((entry.peFlags & PC_RESERVED) == 0)
            continue;
        const PALETTEENTRY& next = entries[i - start];
        entry.peRed = next.peRed;
        entry.peGreen = next.peGreen;
        entry.peBlue = next.peBlue;
        // An entry that found no free slot of its own shows through a static or shared colour,
        // which must not change under other pixels: it keeps its logical colour only.
        if (onScreen && found->m_OwnsSlot[i]) {
            const BYTE slot = found->m_SystemIndex[i];
            VERIFY(slot >= plat::FirstFreeEntry && slot < plat::EndFreeEntry);
            const PALETTEENTRY system { next.peRed, next.peGreen, next.peBlue, 0 };
            plat::SetSystemPaletteEntries(slot, 1, &system);
        }
    }
    return TRUE;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour)
{
    GdiPalette* found = FindPalette(palette);
    if (found == nullptr)
        return CLR_INVALID;
    return plat::NearestEntry(found->m_Entries.data(), static_cast<int>(found->m_Entries.size()), GetRValue(colour), GetGValue(colour),
        GetBValue(colour));
}

COLORREF GetNearestColor(HDC hdc, COLORREF colour)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // A palette-relative colour answers the selected palette's entry, whether or not it has been
    // realised; a plain one the colour it draws in.
    if (plat::IsPaletteRelative(colour)) {
        const PALETTEENTRY e = plat::RequestedColour(*dc, colour);
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return plat::PixelToColour(*dc, plat::ColourToPixel(*dc, colour));
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries)
{
    if (FindDc(hdc) == nullptr)
        return 0;
    if (entries == nullptr)
        return 256;
    if (start >= 256)
        return 0;
    const UINT copied = std::min(count, 256 - start);
    std::copy_n(plat::SystemPaletteEntries() + start, copied, entries);
    return copied;
}
