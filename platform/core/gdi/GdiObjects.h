// The GDI objects behind brush, pen, palette, bitmap and font handles, and the handle table that
// turns a handle into its object. Handle values come from the GDI kind's own range and are never
// reused, so a stale handle, a made-up one or one of another kind finds nothing.
#pragma once

#include "platform/core/gdi/Region.h"
#include "platform/core/layer/Surface8.h"
#include "platform/win32/Gdi.h"

#include <memory>
#include <vector>

namespace plat {

enum class GdiKind { Brush, Pen, Palette, Bitmap, Font, Dc, Region };

class GdiObject {
public:
    explicit GdiObject(GdiKind kind)
        : m_Kind(kind)
    {
    }
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    GdiKind Kind() const { return m_Kind; }
    bool IsStock() const { return m_Stock; }

private:
    GdiKind m_Kind;

public:
    // Kept by the handle table only.
    bool m_Stock = false;
    // DCs holding the object; DeleteObject of a held object waits until this drops to 0.
    int m_HeldBy = 0;
    bool m_DeletePending = false;
};

class GdiBrush final : public GdiObject {
public:
    GdiBrush(COLORREF colour, bool hollow)
        : GdiObject(GdiKind::Brush)
        , m_Colour(colour)
        , m_Hollow(hollow)
    {
    }
    COLORREF m_Colour;
    bool m_Hollow;
    // A pattern brush: 8 x 8 pixels, row by row. A monochrome pattern holds 0 and 1 (text and
    // background colour of the DC it draws on); a colour one holds pixel indices.
    bool m_HasPattern = false;
    bool m_MonoPattern = false;
    BYTE m_Pattern[8][8] {};
};

class GdiPen final : public GdiObject {
public:
    GdiPen(int style, int width, COLORREF colour)
        : GdiObject(GdiKind::Pen)
        , m_Style(style)
        , m_Width(width)
        , m_Colour(colour)
    {
    }
    bool IsNull() const { return m_Style == PS_NULL; }
    int m_Style;
    int m_Width;
    COLORREF m_Colour;
};

class GdiPalette final : public GdiObject {
public:
    explicit GdiPalette(std::vector<PALETTEENTRY> entries)
        : GdiObject(GdiKind::Palette)
        , m_Entries(std::move(entries))
        , m_SystemIndex(m_Entries.size(), 0)
        , m_OwnsSlot(m_Entries.size(), false)
    {
    }
    std::vector<PALETTEENTRY> m_Entries;
    // Where each entry went in the system palette at the last realisation, and whether the entry
    // holds that system entry as a reserved slot of its own (only those animate); valid while
    // m_Mapped and the slot claim epoch equals m_MappedEpoch.
    std::vector<BYTE> m_SystemIndex;
    std::vector<bool> m_OwnsSlot;
    unsigned m_MappedEpoch = 0;
    bool m_Mapped = false;
};

// A bitmap: an 8-bit DIB section or device bitmap, or a monochrome bitmap (the stock 1 x 1 one a
// fresh memory DC holds among them). A monochrome bitmap keeps one byte a pixel, 0 or 1, so every
// pixel loop works on one format.
// A bitmap's bits come zero-filled from calloc, or, for a section its maker fills, as malloc leaves
// them. Bits of more than kLargestSectionLeftToFill bytes lie in pages mapped for the bitmap alone,
// as a Windows section's do: they read as zero, become resident only where they are written and
// go back whole when the bitmap goes, with no bookkeeping over the whole block by a memory checker.
// The last byte ends where a page the program cannot touch starts, and another such page lies
// before the first, so a pixel loop that runs past either end stops the run.
struct FreeBitmapBits {
    // The pages mapped for the bits, guards included; null for bits from the heap.
    void* m_Mapping = nullptr;
    std::size_t m_MappingBytes = 0;
    void operator()(BYTE* bits) const;
};
using BitmapBits = std::unique_ptr<BYTE[], FreeBitmapBits>;
// How a bitmap's bits start: zero-filled, or as the heap leaves them for a maker that writes them.
enum class BitsStart { Cleared, Uncleared };
// Bits of that many bytes, starting as asked; null when the memory cannot be had.
BitmapBits AllocateBitmapBits(std::size_t bytes, BitsStart start = BitsStart::Cleared);

class GdiBitmap final : public GdiObject {
public:
    GdiBitmap()
        : GdiObject(GdiKind::Bitmap)
    {
    }
    bool m_Mono = false;
    // A DIB section hands its bits to the program; other bitmaps keep them.
    bool m_IsSection = false;
    BITMAPINFOHEADER m_Header {};
    RGBQUAD m_Colours[256] {};
    BitmapBits m_Bits;
    std::size_t m_BitsSize = 0;
    // The bits seen as rows, with a negative pitch for bottom-up storage.
    Surface8 m_Surface;
    // The memory DC the bitmap is selected into; a bitmap sits in at most one DC at a time.
    HDC m_SelectedInto = nullptr;
};

class GdiRegion final : public GdiObject {
public:
    GdiRegion()
        : GdiObject(GdiKind::Region)
    {
    }
    Region m_Region;
};

class RealisedFont;

// A logical font: the description as the caller gave it, and the face and size it resolves to,
// found on first use (Font.cpp). The stock system font is made with the default constructor.
class GdiFont final : public GdiObject {
public:
    GdiFont();
    explicit GdiFont(const LOGFONTA& description);

    LOGFONTA m_LogFont {};
    // Shared with the other logical fonts of the same description and with the font cache's list
    // of recent fonts; the face and its glyphs go when the last of them lets go. The cache and the
    // library behind the face outlive every GDI object of the run.
    std::shared_ptr<RealisedFont> m_Realised;
};

// The one table of GDI handles: objects and DCs share it so a handle never means two things. It
// is a part of the layer's state: each run makes its own stock objects, and Shutdown destroys
// every object and DC of the run.
class GdiTable {
public:
    // Takes ownership and answers the new handle; null, with a log line, once the GDI kind's
    // handle values are used up.
    static void* Add(std::unique_ptr<GdiObject> object);
    // The object behind a handle, or null for a bad, deleted, null or other kind's handle.
    static GdiObject* Find(const void* handle);
    template<typename T>
    static T* Find(const void* handle, GdiKind kind)
    {
        GdiObject* object = Find(handle);
        return object != nullptr && object->Kind() == kind ? static_cast<T*>(object) : nullptr;
    }
    // Removes and destroys the object now (DCs, and objects no DC holds). A DC lets go of what it
    // holds first, which may remove objects whose deletion was waiting for it.
    static void Remove(const void* handle);

    // The stock object for a GetStockObject index, or null.
    static void* Stock(int index);
    // The 1 x 1 bitmap a fresh memory DC holds.
    static void* StockBitmap();

    // Selection bookkeeping: a DC starts or stops holding an object. Letting go of the last hold
    // on an object whose deletion was asked for deletes it.
    static void Hold(const void* handle);
    static void LetGo(const void* handle);
    // DeleteObject: FALSE for a bad handle, a DC or a palette a DC still holds; stock objects
    // stay; other held objects go when the last DC lets go.
    static BOOL Delete(const void* handle);
};

}
