// The emulated screen, its system palette with the claims palettes hold on it, the dirty
// rectangle, and the PNG writer of headless runs. All of it is one part of the layer's state.
#include "platform/core/layer/Screen.h"

#include "platform/core/kernel/HostFile.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Rect.h"
#include "platform/win32/Errors.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat {

const PALETTEENTRY StaticColours[StaticColourCount] = {
    { 0x00, 0x00, 0x00, 0 }, { 0x80, 0x00, 0x00, 0 }, { 0x00, 0x80, 0x00, 0 }, { 0x80, 0x80, 0x00, 0 },
    { 0x00, 0x00, 0x80, 0 }, { 0x80, 0x00, 0x80, 0 }, { 0x00, 0x80, 0x80, 0 }, { 0xC0, 0xC0, 0xC0, 0 },
    { 0xC0, 0xDC, 0xC0, 0 }, { 0xA6, 0xCA, 0xF0, 0 },
    { 0xFF, 0xFB, 0xF0, 0 }, { 0xA0, 0xA0, 0xA4, 0 }, { 0x80, 0x80, 0x80, 0 }, { 0xFF, 0x00, 0x00, 0 },
    { 0x00, 0xFF, 0x00, 0 }, { 0xFF, 0xFF, 0x00, 0 }, { 0x00, 0x00, 0xFF, 0 }, { 0xFF, 0x00, 0xFF, 0 },
    { 0x00, 0xFF, 0xFF, 0 }, { 0xFF, 0xFF, 0xFF, 0 },
};

struct ScreenState {
    Surface8 surface;
    PALETTEENTRY entries[256] {};
    RGBQUAD quads[256] {};
    std::array<SlotClaim, 256> claims {};
    unsigned claimEpoch = 0;
    RECT dirty {};
    bool hasDirty = false;
    int logPixels = 96;
    int displayBits = 8;
};

namespace {

void SetQuad(ScreenState& screen, int index)
{
    const PALETTEENTRY& e = screen.entries[index];
    screen.quads[index] = RGBQUAD { e.peBlue, e.peGreen, e.peRed, 0 };
}

// A fresh screen in place; the claim epoch moves on so that mappings made before are stale. A
// screen of the same size keeps its pixels' storage, cleared to 0, so that start-up, which makes
// the default screen and then the one the options settle on, allocates it once.
void ResetScreen(ScreenState& state, int width, int height)
{
    if (width < 1 || height < 1) {
        width = DefaultScreenWidth;
        height = DefaultScreenHeight;
    }
    if (state.surface.OwnsStorage() && state.surface.Width() == width && state.surface.Height() == height)
        state.surface.Fill(0);
    else
        state.surface = Surface8(width, height);
    for (int i = 0; i < 256; ++i)
        state.entries[i] = PALETTEENTRY { 0, 0, 0, 0 };
    for (int i = 0; i < StaticColourCount / 2; ++i) {
        state.entries[i] = StaticColours[i];
        state.entries[EndFreeEntry + i] = StaticColours[StaticColourCount / 2 + i];
    }
    for (int i = 0; i < 256; ++i)
        SetQuad(state, i);
    state.claims.fill(SlotClaim::Free);
    ++state.claimEpoch;
    state.dirty = state.surface.Bounds();
    state.hasDirty = true;
}

ScreenState& Screen()
{
    return *Layer().screen;
}

}

void StateDeleter::operator()(ScreenState* state) const { delete state; }

StatePtr<ScreenState> MakeScreenState()
{
    StatePtr<ScreenState> state(new ScreenState);
    ResetScreen(*state, DefaultScreenWidth, DefaultScreenHeight);
    if (const char* bits = std::getenv("ZQ_DISPLAY_BITS"); bits != nullptr && std::strcmp(bits, "24") == 0)
        state->displayBits = 24;
    return state;
}

void InitialiseScreen(int width, int height)
{
    ResetScreen(Screen(), width, height);
}

Surface8& GetScreen()
{
    return Screen().surface;
}

const RGBQUAD (&GetSystemPalette())[256]
{
    return Screen().quads;
}

const PALETTEENTRY (&SystemPaletteEntries())[256]
{
    return Screen().entries;
}

void SetSystemPaletteEntries(int first, int count, const PALETTEENTRY* entries)
{
    ScreenState& screen = Screen();
    if (entries == nullptr || first < 0 || first >= 256 || count <= 0)
        return;
    count = std::min(count, 256 - first);
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        PALETTEENTRY& e = screen.entries[first + i];
        const PALETTEENTRY& n = entries[i];
        if (e.peRed != n.peRed || e.peGreen != n.peGreen || e.peBlue != n.peBlue || e.peFlags != n.peFlags) {
            e = n;
            SetQuad(screen, first + i);
            changed = true;
        }
    }
    if (changed)
        MarkScreenDirty(screen.surface.Bounds());
}

std::array<SlotClaim, 256>& SlotClaims()
{
    return Screen().claims;
}

void FreeClaimedSlots()
{
    ScreenState& screen = Screen();
    screen.claims.fill(SlotClaim::Free);
    ++screen.claimEpoch;
}

unsigned SlotClaimEpoch()
{
    return Screen().claimEpoch;
}

void MarkScreenDirty(const RECT& rc)
{
    ScreenState& screen = Screen();
    const RECT clipped = IntersectRects(rc, screen.surface.Bounds());
    if (IsEmptyRect(clipped))
        return;
    screen.dirty = screen.hasDirty ? UnionRects(screen.dirty, clipped) : clipped;
    screen.hasDirty = true;
}

bool IsScreenDirty()
{
    return Screen().hasDirty;
}

bool TakeScreenDirty(RECT& dirty)
{
    ScreenState& screen = Screen();
    if (!screen.hasDirty)
        return false;
    dirty = screen.dirty;
    screen.hasDirty = false;
    return true;
}

void SetLogPixels(int dpi)
{
    Screen().logPixels = dpi;
}

int LogPixels()
{
    return Screen().logPixels;
}

void SetDisplayBitsPerPixel(int bits)
{
    Screen().displayBits = bits == 24 ? 24 : 8;
}

int DisplayBitsPerPixel()
{
    return Screen().displayBits;
}

namespace {

// Owns the libpng write state so that every early return releases it. The image is made in memory
// and reaches the disk through one host-file replacement, so a failed write leaves no half file.
class PngEncoder {
public:
    PngEncoder()
    {
        m_Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (m_Png != nullptr)
            m_Info = png_create_info_struct(m_Png);
    }
    ~PngEncoder()
    {
        if (m_Png != nullptr)
            png_destroy_write_struct(&m_Png, m_Info != nullptr ? &m_Info : nullptr);
    }
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    png_structp Png() const { return m_Png; }
    png_infop Info() const { return m_Info; }

private:
    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) { }

// The libpng calls of WritePng, apart from it so that no local with a destructor lives across
// libpng's longjmp; false when libpng failed.
bool EncodePng(PngEncoder& file, const Surface8& surface, png_bytep* rows, const png_color* colours, std::string* encoded)
{
    if (setjmp(png_jmpbuf(file.Png())))
        return false;
    png_set_write_fn(file.Png(), encoded, AppendPngBytes, FlushNothing);
    png_set_IHDR(file.Png(), file.Info(), static_cast<png_uint_32>(surface.Width()), static_cast<png_uint_32>(surface.Height()), 8,
        PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(file.Png(), file.Info(), colours, 256);
    png_write_info(file.Png(), file.Info());
    png_write_image(file.Png(), rows);
    png_write_end(file.Png(), file.Info());
    return true;
}

// The surface with the colours as the bytes of an 8-bit indexed PNG; false when libpng failed.
bool EncodeIndexedPng(const Surface8& surface, const png_color (&colours)[256], std::string& encoded)
{
    PngEncoder file;
    if (file.Info() == nullptr)
        return false;
    encoded.clear();
    encoded.reserve(static_cast<std::size_t>(surface.Width()) * static_cast<std::size_t>(surface.Height()) / 4 + 1024);
    std::vector<png_bytep> rows(static_cast<std::size_t>(surface.Height()));
    for (int y = 0; y < surface.Height(); ++y)
        rows[y] = const_cast<png_bytep>(surface.Row(y));
    return EncodePng(file, surface, rows.data(), colours, &encoded);
}

// Writes the surface with the colours as an 8-bit indexed PNG.
bool WritePng(const char* path, const Surface8& surface, const png_color (&colours)[256])
{
    if (path == nullptr)
        return Fail("WritePng: no path");
    std::string encoded;
    if (!EncodeIndexedPng(surface, colours, encoded))
        return Fail("WritePng: libpng failed writing %s", path);
    if (!ReplaceHostFile(path, encoded))
        return Fail("WritePng: cannot write %s (error %lu)", path, static_cast<unsigned long>(GetLastError()));
    return true;
}

}

bool WriteScreenPng(const char* path)
{
    const PALETTEENTRY (&entries)[256] = SystemPaletteEntries();
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = png_color { entries[i].peRed, entries[i].peGreen, entries[i].peBlue };
    return WritePng(path, GetScreen(), colours);
}

bool WriteSurfacePng(const char* path, const Surface8& surface, const RGBQUAD (&palette)[256])
{
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = png_color { palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue };
    return WritePng(path, surface, colours);
}

bool EncodeSurfacePng(const Surface8& surface, const RGBQUAD (&palette)[256], std::string& encoded)
{
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = png_color { palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue };
    if (!EncodeIndexedPng(surface, colours, encoded))
        return Fail("EncodeSurfacePng: libpng failed on a %d x %d surface", surface.Width(), surface.Height());
    return true;
}

}
