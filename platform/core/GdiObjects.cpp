// The GDI handle table, the stock objects, brushes and pens, and the object queries.
#include "platform/core/GdiObjects.h"

#include "platform/core/Dc.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/win32/Errors.h"

#include <cstring>
#include <unordered_map>

namespace plat {
namespace {

// Handles are spaced out and start high so that small integers and null never match one.
constexpr std::uintptr_t FirstHandle = 0x10000;
// Handles run 0x10000, 0x10010, 0x10020 and so on, so a value a little off a real handle finds
// nothing.
constexpr std::uintptr_t HandleStep = 0x10;
// The stock bitmap a fresh memory DC holds has no GetStockObject index of its own.
constexpr int StockBitmapIndex = 21;
// Must stay one above StockBitmapIndex, because that slot is the last one in the stock array.
constexpr int StockCount = 22;

// The map owns every object; the stock array only repeats handles that are also keys in the map.
// Slots that CreateStockObjects leaves unfilled stay null.
struct Table {
    std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
    std::uintptr_t next = FirstHandle;
    void* stock[StockCount] {};
};

Table& TheTable();

// Storing goes through GdiTable::Add, which fetches the table by itself; the table parameter here
// only receives the handle in its stock slot.
void* AddStock(Table& table, int index, std::unique_ptr<GdiObject> object)
{
    void* handle = GdiTable::Add(std::move(object));
    table.stock[index] = handle;
    return handle;
}

void CreateStockObjects(Table& table)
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
    // A 1 x 1 bitmap of 8 bits per pixel: its single row is padded to 4 bytes, hence a size and a
    // pitch of 4. make_unique zeroes the bits, so the pixel holds index 0, which the colour table
    // makes black.
    auto bitmap = std::make_unique<GdiBitmap>();
    bitmap->m_Header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_Header.biWidth = 1;
    bitmap->m_Header.biHeight = 1;
    bitmap->m_Header.biPlanes = 1;
    bitmap->m_Header.biBitCount = 8;
    bitmap->m_BitsSize = 4;
    bitmap->m_Bits = std::make_unique<BYTE[]>(bitmap->m_BitsSize);
    bitmap->m_Surface = Surface8::View(bitmap->m_Bits.get(), 1, 1, 4);
    bitmap->m_Colours[0] = RGBQUAD { 0, 0, 0, 0 };
    // Keep every AddStock call above the loop that follows. The loop sets m_Stock through the
    // filled slots, and an object added after it would stay unmarked and could be destroyed by
    // Delete.
    AddStock(table, StockBitmapIndex, std::move(bitmap));
    for (void* handle : table.stock)
        if (handle != nullptr)
            table.objects.at(reinterpret_cast<std::uintptr_t>(handle))->m_Stock = true;
}

// The table lives for the whole process and is never destroyed, so DCs and objects still alive
// at exit never run their destructors against a table that is going away.
Table& TheTable()
{
    static Table* table = nullptr;
    if (table == nullptr) {
        // The pointer is set before the stock objects are made, because each AddStock comes back
        // here through GdiTable::Add. With the order reversed, that inner call would still see
        // null and start building another table.
        table = new Table;
        CreateStockObjects(*table);
    }
    return *table;
}

}

// Takes ownership and returns the new key. The counter only moves forward and Remove gives nothing
// back to it, so a stale handle fails in Find instead of reaching a newer object.
void* GdiTable::Add(std::unique_ptr<GdiObject> object)
{
    Table& table = TheTable();
    const std::uintptr_t handle = table.next;
    table.next += HandleStep;
    table.objects.emplace(handle, std::move(object));
    return reinterpret_cast<void*>(handle);
}

// The pointer is borrowed from the table and is good only until the entry is removed. Adding other
// objects doesn't move it, since the map stores unique_ptrs.
GdiObject* GdiTable::Find(const void* handle)
{
    if (handle == nullptr)
        return nullptr;
    Table& table = TheTable();
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second.get();
}

// Removes at once, without looking at m_Stock or m_HeldBy; Delete and LetGo make those checks
// before calling. An unknown handle is ignored.
void GdiTable::Remove(const void* handle)
{
    Table& table = TheTable();
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.objects.end())
        return;
    // The entry leaves the table before the object dies: a DC's destructor lets go of what it
    // holds, which may remove further entries.
    std::unique_ptr<GdiObject> object = std::move(it->second);
    table.objects.erase(it);
    object.reset();
}

// Gives null for an index out of range, for an unfilled slot and for the bitmap's private index,
// which is reachable only through StockBitmap.
void* GdiTable::Stock(int index)
{
    if (index < 0 || index >= StockCount || index == StockBitmapIndex)
        return nullptr;
    return TheTable().stock[index];
}

void* GdiTable::StockBitmap()
{
    return TheTable().stock[StockBitmapIndex];
}

// Holds are counted, so an object held twice needs two LetGo calls before a pending delete can
// take effect.
void GdiTable::Hold(const void* handle)
{
    if (GdiObject* object = Find(handle))
        ++object->m_HeldBy;
}

void GdiTable::LetGo(const void* handle)
{
    GdiObject* object = Find(handle);
    // An unmatched LetGo stops here, so the count can't drop below zero.
    if (object == nullptr || object->m_HeldBy == 0)
        return;
    --object->m_HeldBy;
    // Finishes a delete that was put off. After Remove the object pointer is dead and must not be
    // used.
    if (object->m_HeldBy == 0 && object->m_DeletePending)
        Remove(handle);
}

// For a pen held once, Delete returns TRUE but only marks it, and its handle still works; the
// LetGo that takes m_HeldBy from 1 to 0 then removes it. Stock objects report success and stay.
// DCs are refused here.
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
    if (found == nullptr)
        return 0;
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
    case GdiKind::Dc:
        // One kind covers both sorts of DC, so the object itself has to be asked.
        return static_cast<plat::DeviceContext*>(found)->IsMemory() ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    plat::GdiObject* found = GdiTable::Find(object);
    if (found == nullptr || size < 0)
        return 0;
    // A null buffer asks for the size needed, and size is then not compared. A buffer that is too
    // small gets 0 and is left untouched, never partly filled.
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
        const LOGBRUSH logBrush { brush->m_Hollow ? BS_NULL : BS_SOLID, brush->m_Colour, 0 };
        return fill(&logBrush, sizeof logBrush);
    }
    case GdiKind::Pen: {
        const auto* pen = static_cast<plat::GdiPen*>(found);
        const LOGPEN logPen { static_cast<UINT>(pen->m_Style), POINT { pen->m_Width, 0 }, pen->m_Colour };
        return fill(&logPen, sizeof logPen);
    }
    case GdiKind::Palette: {
        // A palette answers with its entry count as a WORD, not with the entries.
        const WORD count = static_cast<WORD>(static_cast<plat::GdiPalette*>(found)->m_Entries.size());
        return fill(&count, sizeof count);
    }
    case GdiKind::Bitmap: {
        const auto* bitmap = static_cast<plat::GdiBitmap*>(found);
        DIBSECTION section {};
        section.dsBm.bmType = 0;
        section.dsBm.bmWidth = bitmap->m_Header.biWidth;
        // A negative biHeight marks a top-down bitmap; the height reported here is positive, so
        // -480 gives 480.
        section.dsBm.bmHeight = bitmap->m_Header.biHeight < 0 ? -bitmap->m_Header.biHeight : bitmap->m_Header.biHeight;
        section.dsBm.bmWidthBytes = plat::Surface8::PaddedPitch(bitmap->m_Header.biWidth);
        section.dsBm.bmPlanes = 1;
        section.dsBm.bmBitsPixel = 8;
        section.dsBm.bmBits = found->IsStock() ? nullptr : bitmap->m_Bits.get();
        section.dsBmih = bitmap->m_Header;
        // The size passed in picks the structure, even with a null buffer: room for a DIBSECTION
        // gets all of it, anything less gets only the BITMAP part. The stock bitmap always answers
        // with BITMAP and a null bits pointer.
        if (size >= static_cast<int>(sizeof(DIBSECTION)) && !found->IsStock())
            return fill(&section, sizeof section);
        return fill(&section.dsBm, sizeof section.dsBm);
    }
    case GdiKind::Font:
    case GdiKind::Dc:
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
    if (style != PS_SOLID && style != PS_NULL) {
        // FIXME: dashed and inside-frame pens draw solid until a caller needs them.
        plat::Log("CreatePen: style %d drawn as solid", style);
        style = PS_SOLID;
    }
    // Widths below 1 are stored as 1, so a pen asked for with width 0 is one pixel wide.
    return static_cast<HPEN>(GdiTable::Add(std::make_unique<plat::GdiPen>(style, width < 1 ? 1 : width, colour)));
}
