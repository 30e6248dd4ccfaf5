// The GDI handle table, the stock objects, brushes and pens, and the object queries.
#include "platform/core/gdi/GdiObjects.h"

#include "platform/core/gdi/Dc.h"
#include "platform/core/gdi/SectionToFill.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/MemoryFaults.h"
#include "platform/win32/Errors.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {
namespace {

// The stock bitmap a fresh memory DC holds has no GetStockObject index of its own.
constexpr int StockBitmapIndex = 21;
constexpr int StockCount = 22;

}

struct GdiState {
    std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
    void* stock[StockCount] {};
    // Bitmaps of more bytes than this get no memory; 0 for no limit.
    std::size_t refusedBitmapsOver = 0;
};

namespace {

GdiState& Table()
{
    return *Layer().gdi;
}

// Destroys an object that has left the table (or never entered it). A DC first lets go of what
// it holds; the objects it releases are still found through the running layer.
void Retire(std::unique_ptr<GdiObject> object)
{
    if (object->Kind() == GdiKind::Dc)
        static_cast<DeviceContext*>(object.get())->LetGoOfSelections();
}

BitmapBits CallocBits(std::size_t bytes)
{
    return BitmapBits(static_cast<BYTE*>(std::calloc(bytes, 1)));
}

// Bits of that many bytes in pages of their own between two guard pages, ending at the second;
// null when the pages cannot be had. The bytes before the first in its page are marked unusable
// for a memory checker.
BitmapBits MapBits(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t usable = (bytes + page - 1) / page * page;
    const std::size_t mappingBytes = usable + 2 * page;
    void* mapping = mmap(nullptr, mappingBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    BYTE* first = static_cast<BYTE*>(mapping) + page;
    if (mprotect(first, usable, PROT_READ | PROT_WRITE) != 0) {
        (void)munmap(mapping, mappingBytes);
        return nullptr;
    }
    BYTE* bits = first + (usable - bytes);
    ASAN_POISON_MEMORY_REGION(first, usable - bytes);
    return BitmapBits(bits, FreeBitmapBits { mapping, mappingBytes });
}

void* AddTo(GdiState& table, std::unique_ptr<GdiObject> object)
{
    const auto handle = NewHandle<std::uintptr_t>(HandleKind::Gdi);
    if (handle == 0) {
        Log("GDI: no handle values left");
        Retire(std::move(object));
        return nullptr;
    }
    table.objects.emplace(handle, std::move(object));
    return reinterpret_cast<void*>(handle);
}

void AddStock(GdiState& table, int index, std::unique_ptr<GdiObject> object)
{
    object->m_Stock = true;
    table.stock[index] = AddTo(table, std::move(object));
}

// The stock objects belong to one run: the table is not yet reachable through Layer() while the
// layer's state is being made, so they go straight into it.
void CreateStockObjects(GdiState& table)
{
    AddStock(table, WHITE_BRUSH, std::make_unique<GdiBrush>(RGB(255, 255, 255), false));
    AddStock(table, LTGRAY_BRUSH, std::make_unique<GdiBrush>(RGB(192, 192, 192), false));
    AddStock(table, GRAY_BRUSH, std::make_unique<GdiBrush>(RGB(128, 128, 128), false));
    AddStock(table, DKGRAY_BRUSH, std::make_unique<GdiBrush>(RGB(64, 64, 64), false));
    AddStock(table, BLACK_BRUSH, std::make_unique<GdiBrush>(RGB(0, 0, 0), false));
    AddStock(table, NULL_BRUSH, std::make_unique<GdiBrush>(RGB(0, 0, 0), true));
    AddStock(table, WHITE_PEN, std::make_unique<GdiPen>(PS_SOLID, 1, RGB(255, 255, 255)));
    AddStock(table, BLACK_PEN, std::make_unique<GdiPen>(PS_SOLID, 1, RGB(0, 0, 0)));
    AddStock(table, NULL_PEN, std::make_unique<GdiPen>(PS_NULL, 1, RGB(0, 0, 0)));
    AddStock(table, SYSTEM_FONT, std::make_unique<GdiFont>());
    std::vector<PALETTEENTRY> statics(StaticColours, StaticColours + StaticColourCount);
    AddStock(table, DEFAULT_PALETTE, std::make_unique<GdiPalette>(std::move(statics)));
    // A fresh memory DC holds a 1 x 1 monochrome bitmap, and bitmaps compatible with it are monochrome.
    auto bitmap = std::make_unique<GdiBitmap>();
    bitmap->m_Mono = true;
    bitmap->m_Header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_Header.biWidth = 1;
    bitmap->m_Header.biHeight = -1;
    bitmap->m_Header.biPlanes = 1;
    bitmap->m_Header.biBitCount = 1;
    bitmap->m_BitsSize = 4;
    bitmap->m_Bits = CallocBits(bitmap->m_BitsSize);
    // As for the other stock objects, the layer cannot start without it.
    if (bitmap->m_Bits == nullptr)
        throw std::bad_alloc();
    bitmap->m_Surface = Surface8::View(bitmap->m_Bits.get(), 1, 1, 4);
    bitmap->m_Colours[0] = RGBQUAD { 0, 0, 0, 0 };
    bitmap->m_Colours[1] = RGBQUAD { 255, 255, 255, 0 };
    AddStock(table, StockBitmapIndex, std::move(bitmap));
}

}

// Destroying the table runs no GDI bookkeeping: the run is over, and what DCs still hold dies
// with them.
void StateDeleter::operator()(GdiState* state) const { delete state; }

StatePtr<GdiState> MakeGdiState()
{
    StatePtr<GdiState> state(new GdiState);
    CreateStockObjects(*state);
    return state;
}

void RefuseBitmapsOver(std::size_t bytes)
{
    Table().refusedBitmapsOver = bytes;
}

void FreeBitmapBits::operator()(BYTE* bits) const
{
    if (m_Mapping == nullptr) {
        std::free(bits);
        return;
    }
    // Pages mapped again at these addresses later must not find the mark left before the first byte.
    BYTE* first = static_cast<BYTE*>(m_Mapping) + sysconf(_SC_PAGESIZE);
    ASAN_UNPOISON_MEMORY_REGION(first, static_cast<std::size_t>(bits - first));
    (void)munmap(m_Mapping, m_MappingBytes);
}

BitmapBits AllocateBitmapBits(std::size_t bytes, BitsStart start)
{
    const std::size_t limit = Table().refusedBitmapsOver;
    if (limit != 0 && bytes > limit)
        return nullptr;
    if (bytes > kLargestSectionLeftToFill)
        return MapBits(bytes);
    if (start == BitsStart::Uncleared)
        return BitmapBits(static_cast<BYTE*>(std::malloc(bytes)));
    return CallocBits(bytes);
}

void* GdiTable::Add(std::unique_ptr<GdiObject> object)
{
    return AddTo(Table(), std::move(object));
}

GdiObject* GdiTable::Find(const void* handle)
{
    if (!IsHandleOfKind(handle, HandleKind::Gdi))
        return nullptr;
    GdiState& table = Table();
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second.get();
}

void GdiTable::Remove(const void* handle)
{
    GdiState& table = Table();
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.objects.end())
        return;
    // The entry leaves the table before the object lets go of anything, so whatever that removes
    // in turn never meets this entry half gone.
    std::unique_ptr<GdiObject> object = std::move(it->second);
    table.objects.erase(it);
    Retire(std::move(object));
}

void* GdiTable::Stock(int index)
{
    if (index < 0 || index >= StockCount || index == StockBitmapIndex)
        return nullptr;
    return Table().stock[index];
}

void* GdiTable::StockBitmap()
{
    return Table().stock[StockBitmapIndex];
}

void GdiTable::Hold(const void* handle)
{
    if (GdiObject* object = Find(handle))
        ++object->m_HeldBy;
}

void GdiTable::LetGo(const void* handle)
{
    GdiObject* object = Find(handle);
    if (object == nullptr || object->m_HeldBy == 0)
        return;
    --object->m_HeldBy;
    if (object->m_HeldBy == 0 && object->m_DeletePending)
        Remove(handle);
}

BOOL GdiTable::Delete(const void* handle)
{
    GdiObject* object = Find(handle);
    if (object == nullptr || object->Kind() == GdiKind::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->m_Stock)
        return TRUE;
    if (object->m_HeldBy > 0) {
        // A palette still selected into a DC is not deleted: the call fails and frees nothing.
        if (object->Kind() == GdiKind::Palette) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        object->m_DeletePending = true;
        return TRUE;
    }
    Remove(handle);
    return TRUE;
}

}

using plat::GdiKind;
using plat::GdiTable;

HGDIOBJ GetStockObject(int object)
{
    return GdiTable::Stock(object);
}

BOOL DeleteObject(HGDIOBJ object)
{
    return GdiTable::Delete(object);
}

DWORD GetObjectType(HGDIOBJ object)
{
    plat::GdiObject* found = GdiTable::Find(object);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (found->Kind()) {
    case GdiKind::Brush:
        return OBJ_BRUSH;
    case GdiKind::Pen:
        return OBJ_PEN;
    case GdiKind::Palette:
        return OBJ_PAL;
    case GdiKind::Bitmap:
        return OBJ_BITMAP;
    case GdiKind::Font:
        return OBJ_FONT;
    case GdiKind::Region:
        return OBJ_REGION;
    case GdiKind::Dc:
        return static_cast<plat::DeviceContext*>(found)->IsMemory() ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    plat::GdiObject* found = GdiTable::Find(object);
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (size < 0)
        return 0;
    const auto fill = [&](const void* data, int bytes) {
        if (buffer == nullptr)
            return bytes;
        if (size < bytes)
            return 0;
        std::memcpy(buffer, data, static_cast<std::size_t>(bytes));
        return bytes;
    };
    switch (found->Kind()) {
    case GdiKind::Brush: {
        const auto* brush = static_cast<plat::GdiBrush*>(found);
        const LOGBRUSH logBrush { brush->m_HasPattern ? BS_PATTERN : brush->m_Hollow ? BS_NULL : BS_SOLID, brush->m_Colour, 0 };
        return fill(&logBrush, sizeof logBrush);
    }
    case GdiKind::Pen: {
        const auto* pen = static_cast<plat::GdiPen*>(found);
        const LOGPEN logPen { static_cast<UINT>(pen->m_Style), POINT { pen->m_Width, 0 }, pen->m_Colour };
        return fill(&logPen, sizeof logPen);
    }
    case GdiKind::Palette: {
        const WORD count = static_cast<WORD>(static_cast<plat::GdiPalette*>(found)->m_Entries.size());
        return fill(&count, sizeof count);
    }
    case GdiKind::Bitmap: {
        const auto* bitmap = static_cast<plat::GdiBitmap*>(found);
        DIBSECTION section {};
        section.dsBm.bmType = 0;
        section.dsBm.bmWidth = bitmap->m_Header.biWidth;
        section.dsBm.bmHeight = bitmap->m_Header.biHeight < 0 ? -bitmap->m_Header.biHeight : bitmap->m_Header.biHeight;
        // Device bitmaps report rows padded to 16 bits, DIB sections to 32 bits.
        const LONG width = bitmap->m_Header.biWidth;
        section.dsBm.bmWidthBytes = bitmap->m_Mono ? ((width + 15) / 16) * 2 : bitmap->m_IsSection ? plat::Surface8::PaddedPitch(width) : ((width + 1) / 2) * 2;
        section.dsBm.bmPlanes = 1;
        section.dsBm.bmBitsPixel = bitmap->m_Mono ? 1 : 8;
        section.dsBm.bmBits = bitmap->m_IsSection ? bitmap->m_Bits.get() : nullptr;
        section.dsBmih = bitmap->m_Header;
        if (size >= static_cast<int>(sizeof(DIBSECTION)) && bitmap->m_IsSection)
            return fill(&section, sizeof section);
        return fill(&section.dsBm, sizeof section.dsBm);
    }
    case GdiKind::Font:
        return fill(&static_cast<plat::GdiFont*>(found)->m_LogFont, sizeof(LOGFONTA));
    case GdiKind::Dc:
    case GdiKind::Region:
        return 0;
    }
    return 0;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    return GetObjectA(object, size, buffer);
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return static_cast<HBRUSH>(GdiTable::Add(std::make_unique<plat::GdiBrush>(colour, false)));
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("CreatePen: style %d is not a pen style", style);
        return nullptr;
    }
    // An inside-frame pen only differs from a solid one for wide pens on shapes drawn inside a box.
    if (style == PS_INSIDEFRAME)
        style = PS_SOLID;
    return static_cast<HPEN>(GdiTable::Add(std::make_unique<plat::GdiPen>(style, width < 1 ? 1 : width, colour)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (pen == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreatePatternBrush(HBITMAP bitmapHandle)
{
    auto* bitmap = GdiTable::Find<plat::GdiBitmap>(bitmapHandle, GdiKind::Bitmap);
    if (bitmap == nullptr || bitmap->m_Surface.IsEmpty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The brush keeps its own copy: the bitmap may be deleted at once.
    auto brush = std::make_unique<plat::GdiBrush>(RGB(0, 0, 0), false);
    brush->m_HasPattern = true;
    brush->m_MonoPattern = bitmap->m_Mono;
    const plat::Surface8& surface = bitmap->m_Surface;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            brush->m_Pattern[y][x] = surface.Row(y % surface.Height())[x % surface.Width()];
    return static_cast<HBRUSH>(GdiTable::Add(std::move(brush)));
}
