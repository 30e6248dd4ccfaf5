// The collage, its grid layout and the list layout.
#include "objects/ZQCCollage.h"

#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCSlate.h"
#include "objects/HandlerRegistry.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCScrollable.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The defaults of a layout that has set no callbacks: nothing is painted or hit and no item
// follows another. In this code -1 stands for no item.
ZQCBool PaintNothing(ZQCGridLayout*, ZQCSlate*, const ZQCRect&, ZQCCollage*) { return false; }
std::int32_t NoItemAtPoint(ZQCGridLayout*, const ZQCPoint&, ZQCCollage*) { return -1; }
std::int32_t NoItem(ZQCGridLayout*, std::int32_t) { return -1; }
std::int32_t FirstCell(ZQCGridLayout*, std::int32_t) { return 0; }
// Together with FirstCell this makes any item span the whole grid, from cell 0 to the cell count.
std::int32_t CellCountOf(ZQCGridLayout* layout, std::int32_t) { return layout->GetCellCount(); }

// A coordinate held to the 16-bit range of rectangles.
std::int32_t ToRectRange(std::int64_t value)
{
    // Clamping comes before the narrowing to 16 bits, which would wrap: 40000 is held at 32767
    // instead of turning into -25536.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// Holds a layout's use counter around one callback call's preparation, as every wrapper does.
void TouchUse(ZQCUseCounter& use)
{
    use.Acquire();
    use.Release();
}

// The cast is unchecked. It holds because the callbacks using it are installed by the
// ZQCListLayout constructor and so receive a list layout.
ZQCListLayout& AsList(ZQCGridLayout* layout)
{
    return *static_cast<ZQCListLayout*>(layout);
}

// Missing data and a negative count both become 0, so the stepping functions have one empty case
// to handle.
std::int32_t CountOf(ZQCCollageData* data)
{
    return data != nullptr ? std::max(data->GetCount(), 0) : 0;
}

// A new handler from the factory; none when the factory makes nothing or an object of another
// family.
template <class Handler>
std::unique_ptr<Handler> MakeHandler(ZQCHandlerFactory factory)
{
    std::unique_ptr<ZQCObject> made = factory();
    // The type is tested while the first pointer still owns the object, so an object of another
    // family is destroyed on return. Ownership moves only after the test has passed.
    auto* handler = dynamic_cast<Handler*>(made.get());
    if (handler == nullptr)
        return nullptr;
    made.release();
    return std::unique_ptr<Handler>(handler);
}

// The names a stored collage may give for its style handler; all of them make the same list
// layout.
constexpr const char* kListLayoutNames[] = { "Regular", "GlobeRegular", "KFRegular", "MapRegular", "TourRegular" };

}

// The grid layout.

ZQCGridLayout::ZQCGridLayout()
    : m_Paint(PaintNothing)
    , m_ItemAtPoint(NoItemAtPoint)
    , m_NextItem(NoItem)
    , m_PreviousItem(NoItem)
    , m_ItemStart(FirstCell)
    , m_ItemEnd(CellCountOf)
    , m_CellRect(DefaultCellRect)
    , m_FirstVisibleItem(NoItem)
    , m_LastVisibleItem(NoItem)
{
}

// The plain grid has no record of its own, so nothing is read from the stream.
ZQCBool ZQCGridLayout::ReadFromStore(ZQCBinaryReader&, ZQCCollage*)
{
    return true;
}

ZQCBool ZQCGridLayout::Attach(ZQCCollage*)
{
    return true;
}

void ZQCGridLayout::SetPaintCallbacks(PaintFunction paint, ItemAtPointFunction itemAtPoint)
{
    m_Paint = paint;
    m_ItemAtPoint = itemAtPoint;
}

void ZQCGridLayout::SetStepCallbacks(StepFunction nextItem, StepFunction previousItem)
{
    m_NextItem = nextItem;
    m_PreviousItem = previousItem;
}

void ZQCGridLayout::SetSpanCallbacks(StepFunction itemStart, StepFunction itemEnd)
{
    m_ItemStart = itemStart;
    m_ItemEnd = itemEnd;
    // Setting the spans also puts back the default rectangle function, which works from those same
    // starts and ends.
    m_CellRect = DefaultCellRect;
}

void ZQCGridLayout::SetVisibleCallbacks(StepFunction firstVisibleItem, StepFunction lastVisibleItem)
{
    m_FirstVisibleItem = firstVisibleItem;
    m_LastVisibleItem = lastVisibleItem;
}

ZQCBool ZQCGridLayout::Paint(ZQCSlate* slate, const ZQCRect& update, ZQCCollage* collage)
{
    TouchUse(m_Use);
    return m_Paint(this, slate, update, collage);
}

std::int32_t ZQCGridLayout::ItemAtPoint(const ZQCPoint& point, ZQCCollage* collage)
{
    TouchUse(m_Use);
    return m_ItemAtPoint(this, point, collage);
}

// Unlike the span functions, -1 is passed on to the callback here and in PreviousItem. The list
// layout uses it as the way in: the next of -1 is the first item, the previous of -1 the last.
std::int32_t ZQCGridLayout::NextItem(std::int32_t item)
{
    TouchUse(m_Use);
    return m_NextItem(this, item);
}

std::int32_t ZQCGridLayout::PreviousItem(std::int32_t item)
{
    TouchUse(m_Use);
    return m_PreviousItem(this, item);
}

// No item in, no item out: the callback is not called for -1, so the results of a search can be
// chained without a test in between.
std::int32_t ZQCGridLayout::CallUnlessNone(StepFunction function, std::int32_t value)
{
    if (value == -1)
        return -1;
    TouchUse(m_Use);
    return function(this, value);
}

std::int32_t ZQCGridLayout::ItemStart(std::int32_t item)
{
    return CallUnlessNone(m_ItemStart, item);
}

std::int32_t ZQCGridLayout::ItemEnd(std::int32_t item)
{
    return CallUnlessNone(m_ItemEnd, item);
}

ZQCRect ZQCGridLayout::GetCellRect(ZQCCollage* collage, std::int32_t item)
{
    if (item == -1)
        return ZQCRect();
    TouchUse(m_Use);
    return m_CellRect(this, collage, item);
}

std::int32_t ZQCGridLayout::FirstVisibleItem(std::int32_t position)
{
    return CallUnlessNone(m_FirstVisibleItem, position);
}

std::int32_t ZQCGridLayout::LastVisibleItem(std::int32_t endPosition)
{
    return CallUnlessNone(m_LastVisibleItem, endPosition);
}

// Along the layout's direction the rectangle follows the item's cells, and across it the collage's
// full extent is kept. With a cell size of 20, top cell 3 and the collage's top at 100, an item on
// cells 4 up to 6 gets (4-3)*20=20 and (6-3)*20=60, so it runs from 120 to 160. An item scrolled
// out above gets coordinates before the collage's edge; clipping is left to the painting.
ZQCRect ZQCGridLayout::DefaultCellRect(ZQCGridLayout* layout, ZQCCollage* collage, std::int32_t item)
{
    if (collage == nullptr)
        return ZQCRect();
    ZQCRect rect = collage->GetRect();
    // Using 64 bits here carries the differences and products below without overflow until
    // ToRectRange holds the result.
    const std::int64_t top = collage->GetTopCell();
    const std::int64_t size = layout->m_CellSize;
    const std::int64_t start = (layout->ItemStart(item) - top) * size;
    const std::int64_t end = (layout->ItemEnd(item) - top) * size;
    if (layout->m_Vertical) {
        const std::int64_t origin = rect.m_Top;
        rect.m_Bottom = static_cast<std::int16_t>(ToRectRange(origin + end));
        rect.m_Top = static_cast<std::int16_t>(ToRectRange(origin + start));
    } else {
        const std::int64_t origin = rect.m_Left;
        rect.m_Right = static_cast<std::int16_t>(ToRectRange(origin + end));
        rect.m_Left = static_cast<std::int16_t>(ToRectRange(origin + start));
    }
    return rect;
}

void ZQCGridLayout::SetCellCount(std::int32_t count)
{
    const std::int32_t before = m_CellCount;
    // When the new count fits the visible cells, the scroll to 0 has to come while the old count
    // still stands: ScrollTo does nothing once CanScroll is false. Going from 50 cells to 8 with
    // 10 visible scrolls first and shrinks after.
    if (m_Collage != nullptr && count < before && count <= m_Collage->GetVisibleCells()) {
        // The group hears of the scroll and may end the collage: its cells stay as they were.
        m_Collage->ScrollTo(0, &ZQCCollage::NoAction);
        if (m_Collage->IsDead())
            return;
    }
    m_CellCount = count;
    // The collage is told after the count is stored, because the notice it sends makes the linked
    // group look at the new range. A growing count sends no notice from here.
    if (m_Collage != nullptr && count < before)
        m_Collage->OnCellCountShrunk(count);
}

// The list layout.

ZQCListLayout::ZQCListLayout()
{
    SetPaintCallbacks(PaintCells, ItemAtPoint);
    SetStepCallbacks(NextItem, PreviousItem);
    SetSpanCallbacks(ItemStart, ItemEnd);
    SetVisibleCallbacks(FirstVisibleItem, LastVisibleItem);
}

std::unique_ptr<ZQCObject> ZQCListLayout::Create()
{
    return zq::MakeNoThrow<ZQCListLayout>();
}

// Ties the layout to the items of the collage's data handler. The pointer is borrowed, so the
// collage destroys the layout before the handler.
ZQCBool ZQCListLayout::Attach(ZQCCollage* collage)
{
    ZQCSortedData* handler = collage != nullptr ? collage->GetDataHandler() : nullptr;
    m_Data = handler != nullptr ? handler->AsCollageData() : nullptr;
    // A handler without items leaves no cells.
    const std::int32_t last = ZQCGridLayout::PreviousItem(-1);
    // The end of the last item is the total number of cells: three items of two cells each end at
    // 2, 4 and 6, which gives 6 cells.
    SetCellCount(last != -1 && m_Data != nullptr ? m_Data->ItemEnd(last) : 0);
    return true;
}

// With five items -1 leads to 0, 3 leads to 4, and 4 leads to -1, which ends a walk.
std::int32_t ZQCListLayout::NextItem(ZQCGridLayout* layout, std::int32_t item)
{
    const std::int32_t count = CountOf(AsList(layout).m_Data);
    if (count == 0 || item >= count - 1)
        return -1;
    return item < 0 ? 0 : item + 1;
}

// With five items -1 leads to 4, and so does an index past the end such as 9; 3 leads to 2, and 0
// leads to -1.
std::int32_t ZQCListLayout::PreviousItem(ZQCGridLayout* layout, std::int32_t item)
{
    const std::int32_t count = CountOf(AsList(layout).m_Data);
    if (count == 0 || item == 0)
        return -1;
    return item < 0 || item > count ? count - 1 : item - 1;
}

// An item starts where the one before it ends, so the items follow each other without gaps and a
// handler only has to supply ends.
std::int32_t ZQCListLayout::ItemStart(ZQCGridLayout* layout, std::int32_t item)
{
    ZQCCollageData* data = AsList(layout).m_Data;
    if (item <= 0 || data == nullptr)
        return 0;
    return data->ItemEnd(item - 1);
}

std::int32_t ZQCListLayout::ItemEnd(ZQCGridLayout* layout, std::int32_t item)
{
    ZQCCollageData* data = AsList(layout).m_Data;
    return data != nullptr ? data->ItemEnd(item) : 0;
}

std::int32_t ZQCListLayout::FirstVisibleItem(ZQCGridLayout* layout, std::int32_t position)
{
    ZQCCollageData* data = AsList(layout).m_Data;
    return data != nullptr ? data->ItemAtCell(position) : -1;
}

// The end position is exclusive, so an item that starts exactly there is not visible yet. With
// items of two cells, end 6 finds item 3, whose start is 6, and the answer is item 2; end 7 cuts
// into item 3 and the answer is item 3. When no item covers the position, the last item of the
// list is the answer.
std::int32_t ZQCListLayout::LastVisibleItem(ZQCGridLayout* layout, std::int32_t endPosition)
{
    ZQCCollageData* data = AsList(layout).m_Data;
    if (data == nullptr)
        return -1;
    const std::int32_t covering = data->ItemAtCell(endPosition);
    const std::int32_t before = layout->PreviousItem(covering);
    if (covering == -1)
        return before;
    const std::int32_t start = before == -1 ? 0 : data->ItemEnd(before);
    return start == endPosition ? before : covering;
}

// Walks the items from the first to the last visible one and draws those that touch the update
// rectangle. One failed draw makes the result false but does not stop the others.
ZQCBool ZQCListLayout::PaintCells(ZQCGridLayout* layout, ZQCSlate* slate, const ZQCRect& update, ZQCCollage* collage)
{
    if (collage == nullptr)
        return false;
    const std::int32_t first = layout->FirstVisibleItem(collage->GetTopCell());
    const std::int32_t last = layout->LastVisibleItem(collage->GetVisibleEnd());
    ZQCBool result = true;
    // A draw may run an action that ends the collage: nothing more is drawn then.
    // Never more items than cells: a handler whose items do not rise ends the walk.
    std::int64_t budget = static_cast<std::int64_t>(std::max(layout->GetCellCount(), 0)) + 1;
    for (std::int32_t item = first; item != -1 && budget > 0; --budget) {
        ZQCCollageCursor cursor(collage->GetDataHandler(), item, collage);
        const ZQCRect cell = layout->GetCellRect(collage, item);
        if (cell.Intersects(update) && !cursor.DrawItem(cell, slate, item == collage->GetSelectedItem()))
            result = false;
        // This comes before anything else is asked of the collage or the layout, since the draw
        // may have ended both.
        if (collage->IsDead())
            return false;
        if (item == last)
            break;
        item = layout->NextItem(item);
    }
    return result;
}

// Turns the point into a cell, the cell into its items, and lets the handler accept or refuse the
// point. With the collage's top at 100, a cell size of 20 and top cell 3, a Y of 145 gives 45/20=2
// and so cell 5.
std::int32_t ZQCListLayout::ItemAtPoint(ZQCGridLayout* layout, const ZQCPoint& point, ZQCCollage* collage)
{
    const std::int32_t cells = layout->GetCellCount();
    if (cells <= 0 || collage == nullptr)
        return -1;
    const ZQCRect& rect = collage->GetRect();
    const std::int64_t offset = layout->IsVertical() ? point.m_Y - rect.m_Top : point.m_X - rect.m_Left;
    // A cell size of 0 would divide by zero below, so it counts as 1.
    const std::int64_t size = std::max(layout->GetCellSize(), 1);
    // Holding the cell within the grid makes a point past the last cell test the last item, whose
    // rectangle then refuses it. The early return above keeps the upper bound from falling below
    // 0.
    const std::int64_t cell = std::clamp<std::int64_t>(offset / size + collage->GetTopCell(), 0, cells - 1);
    const std::int32_t first = layout->FirstVisibleItem(static_cast<std::int32_t>(cell));
    const std::int32_t last = layout->LastVisibleItem(static_cast<std::int32_t>(cell + 1));
    std::int64_t budget = static_cast<std::int64_t>(cells) + 1;
    // A handler's point test may end the collage: no item then.
    for (std::int32_t item = first; item != -1 && budget > 0; --budget) {
        ZQCCollageCursor cursor(collage->GetDataHandler(), item, collage);
        const ZQCRect rectOfItem = layout->GetCellRect(collage, item);
        const bool accepted = rectOfItem.Contains(point) && cursor.AcceptPoint(rectOfItem, point);
        if (collage->IsDead())
            return -1;
        if (accepted)
            return item;
        if (item == last)
            break;
        item = layout->NextItem(item);
    }
    return -1;
}

// The collage.

ZQCCollage::ZQCCollage() = default;

ZQCCollage::~ZQCCollage()
{
    // Retiring happens while the object is still a whole collage, so its own OnRetire runs with
    // both handlers alive.
    Retire();
    // The layout goes first: it looks at the data handler, never the other way round.
    m_StyleHandler.reset();
    m_DataHandler.reset();
}

void ZQCCollage::OnRetire()
{
    StopAutoScroll();
    if (m_LinkedGroup != nullptr) {
        ZQCDisplayObject* group = m_LinkedGroup;
        // The link is cleared before the group is told, so if the group calls back in, Notify
        // finds no group to tell again.
        m_LinkedGroup = nullptr;
        group->OnNotify(GoneNotice, nullptr, 0, false);
    }
    ZQCDisplayObject::OnRetire();
}

// The record holds the colour and a number, the data handler's name, the style handler's name, and
// then the two handlers' own parts in that order. Both handlers have to exist before either part
// is read.
ZQCBool ZQCCollage::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    reader.ReadColour(m_BackColour).ReadLong(m_Reserved);
    reader.ReadString(m_DataHandlerName);
    // The stream is tested before the name is used, so a name cut short is not looked up.
    if (StreamFailed(reader))
        return false;
    zq::ObjectsState& floor = zq::ObjectsFloor();
    const ZQCHandlerFactory makeData = floor.dataHandlers.Find(m_DataHandlerName);
    if (makeData == nullptr)
        return false;
    m_DataHandler = MakeHandler<ZQCSortedData>(makeData);
    if (m_DataHandler == nullptr)
        return false;
    reader.ReadString(m_StyleHandlerName);
    if (StreamFailed(reader))
        return false;
    const ZQCHandlerFactory makeStyle = floor.styleHandlers.Find(m_StyleHandlerName);
    if (makeStyle == nullptr)
        return false;
    m_StyleHandler = MakeHandler<ZQCGridLayout>(makeStyle);
    if (m_StyleHandler == nullptr)
        return false;
    // A handler that refuses its part leaves the reader somewhere inside it; what follows would
    // read garbage.
    if (!m_DataHandler->ReadFromStore(reader, this))
        return false;
    if (!m_StyleHandler->ReadFromStore(reader, this))
        return false;
    return !StreamFailed(reader);
}

// Both handlers know the collage before either starts to work. The data handler's step comes
// before Attach, because Attach counts the cells from that handler's items, and the rectangle is
// fitted last.
ZQCBool ZQCCollage::Open()
{
    SetStyleBits(OwnCapture);
    if (m_DataHandler != nullptr)
        m_DataHandler->SetCollage(this);
    if (m_StyleHandler != nullptr)
        m_StyleHandler->SetCollage(this);
    if (m_DataHandler != nullptr)
        (void)m_DataHandler->Character(this);
    if (m_StyleHandler != nullptr)
        (void)m_StyleHandler->Attach(this);
    FitRectToCells();
    return true;
}

// Shrinks the rectangle to whole cells and centres what is left. A height of 107 with cells of 20
// gives 5 visible cells and 100 used pixels; the margin is 7/2=3, so the top moves down by 3 and
// the rest stays free below. A rectangle already fitted is left alone, so opening again does not
// shrink it further.
void ZQCCollage::FitRectToCells()
{
    if (m_StyleHandler == nullptr)
        return;
    const bool vertical = static_cast<bool>(m_StyleHandler->IsVertical());
    const std::int32_t extent = vertical ? m_Rect.Height() : m_Rect.Width();
    const std::int32_t size = m_StyleHandler->GetCellSize();
    // A rectangle with its edges the wrong way round shows no cells and is not changed.
    if (extent < 0) {
        m_VisibleCells = 0;
        return;
    }
    // With a size of 1 each pixel is a cell. A size of 0 or less is treated the same way, which
    // also avoids the division below.
    if (size <= 1) {
        m_VisibleCells = extent;
        return;
    }
    m_VisibleCells = extent / size;
    const std::int32_t used = m_VisibleCells * size;
    if (used == extent)
        return;
    const std::int32_t margin = (extent - used) / 2;
    if (vertical) {
        m_Rect.m_Top = static_cast<std::int16_t>(m_Rect.m_Top + margin);
        // Measured from the top edge as just moved, so the rectangle is exactly the used cells
        // high.
        m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + used);
    } else {
        m_Rect.m_Left = static_cast<std::int16_t>(m_Rect.m_Left + margin);
        m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + used);
    }
}

std::int32_t ZQCCollage::GetCellCount() const
{
    return m_StyleHandler != nullptr ? m_StyleHandler->GetCellCount() : 0;
}

ZQCBool ZQCCollage::CanScroll() const
{
    return GetCellCount() > m_VisibleCells;
}

// The first cell after the visible ones. When all cells fit this is the cell count and not the
// number of visible cells, so empty room below the last item is not counted.
std::int32_t ZQCCollage::GetVisibleEnd() const
{
    if (!CanScroll())
        return GetCellCount();
    return zq::SaturateToInt32(static_cast<std::int64_t>(m_TopCell) + m_VisibleCells);
}

ZQCBool ZQCCollage::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    const ZQCRect area = update.IsEmpty() ? m_Rect : update;
    if (slate == nullptr)
        return false;
    ZQCSlateStateSaver saver(slate);
    // Keeps a partly visible item from being drawn outside the collage; the saver puts the slate's
    // state back on return.
    saver.ClipToRect(m_Rect);
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr && engine->GetTemplateLibrary() != nullptr) {
        // The transparent colour's palette entry counts only while its flags are clear; an entry
        // with flags leaves the comparison at black.
        ZQCColour compare;
        PALETTEENTRY entry {};
        if (GetPaletteEntries(zq::GetCurrentPalette(), zq::GetTransparentIndex(), 1, &entry) == 1 && entry.peFlags == 0)
            compare = ZQCColour(entry.peRed, entry.peGreen, entry.peBlue);
        // A background in the transparent colour is not filled, so what lies beneath the collage
        // stays visible.
        if (m_BackColour != compare) {
            ZQCRect fill = area;
            const ZQCPoint origin = slate->GetOrigin();
            // The rectangle is in the panel's coordinates and the fill needs the slate's own: a
            // left edge of 120 on a slate with origin 100 is filled from 20.
            fill.Offset(-origin.m_X, -origin.m_Y);
            FillRectSolid(slate->GetDC(), fill, m_BackColour);
        }
    }
    if (m_StyleHandler == nullptr)
        return true;
    return m_StyleHandler->Paint(slate, area, this);
}

std::int32_t ZQCCollage::ItemAtPoint(const ZQCPoint& point)
{
    return m_StyleHandler != nullptr ? m_StyleHandler->ItemAtPoint(point, this) : -1;
}

void ZQCCollage::UpdateItemCursor(std::int32_t item)
{
    if (item == -1) {
        if (ZQCEngine* engine = GetEngine())
            engine->SetCursorByName(ZQCStringRef(""));
        return;
    }
    ZQCCollageCursor cursor(m_DataHandler.get(), item, this);
    cursor.SetItemCursor();
}

// False when the notice ended the collage. The callers that ignore the answer send the notice as
// their last step.
bool ZQCCollage::Notify(std::int32_t code, std::int32_t value)
{
    if (m_LinkedGroup == nullptr)
        return true;
    m_LinkedGroup->OnNotify(code, nullptr, value, false);
    return !IsDead();
}

// Handles one item at one step of the mouse. The data handler is given the step and the old
// selection and answers with the selection to have, which may be the old one. The caller chooses
// how to scroll and how to draw.
void ZQCCollage::ForEachItem(std::int32_t item, std::int32_t code, ScrollAction scroll, DrawAction draw)
{
    const std::int32_t old = m_SelectedItem;
    std::int32_t chosen = item;
    {
        ZQCCollageCursor cursor(m_DataHandler.get(), item, this);
        chosen = cursor.Select(code, old);
    }
    // A selection that ended the collage changes nothing more.
    if (IsDead())
        return;
    // With the selection unchanged the draw action goes along with the scroll, so the collage is
    // drawn only if it really moves.
    if (chosen == old) {
        (this->*scroll)(draw);
        return;
    }
    // The new selection is stored first because the scroll reads it. Scrolling then draws nothing,
    // so one draw afterwards covers both the move and the new selection.
    m_SelectedItem = chosen;
    // A dead collage draws on no panel and tells no group.
    (this->*scroll)(&ZQCCollage::NoAction);
    (this->*draw)();
    Notify(SelectionNotice, code);
}

void ZQCCollage::ScrollTo(std::int32_t position, DrawAction draw)
{
    if (!CanScroll())
        return;
    // The last position still fills the view: 50 cells with 10 visible can scroll to 40 at most,
    // and a larger request is held there.
    const std::int32_t last = zq::SaturateToInt32(static_cast<std::int64_t>(GetCellCount()) - m_VisibleCells);
    position = position < 0 ? 0 : std::min(position, last);
    // A position that does not change causes neither a draw nor a notice.
    if (position == m_TopCell)
        return;
    m_TopCell = position;
    (this->*draw)();
    Notify(ScrollNotice, 0);
}

// Scrolls no further than needed. With top cell 5 and 10 visible, an item on cells 16 up to 18
// ends past 15, so the top becomes 18-10=8. The start is tested last and wins: an item longer than
// the view shows its beginning.
void ZQCCollage::KeepSelectionVisible(DrawAction draw)
{
    if (m_SelectedItem == -1 || m_StyleHandler == nullptr)
        return;
    std::int32_t top = m_TopCell;
    const std::int32_t end = m_StyleHandler->ItemEnd(m_SelectedItem);
    if (end > GetVisibleEnd())
        top = zq::SaturateToInt32(static_cast<std::int64_t>(end) - m_VisibleCells);
    const std::int32_t start = m_StyleHandler->ItemStart(m_SelectedItem);
    if (start < top)
        top = start;
    ScrollTo(top, draw);
}

void ZQCCollage::ScrollSelectionToTop(DrawAction draw)
{
    if (m_SelectedItem == -1 || m_StyleHandler == nullptr)
        return;
    // ScrollTo holds the position to its range, so an item near the end may stay below the top.
    ScrollTo(m_StyleHandler->ItemStart(m_SelectedItem), draw);
}

// For a caller that has already scrolled, as the auto-scroll does; the draw action is dropped as
// well.
void ZQCCollage::NoScroll(DrawAction)
{
}

void ZQCCollage::Redraw()
{
    RepaintOwner(m_Rect);
}

void ZQCCollage::Disable(ZQCBool redraw)
{
    SetStateBits(Disabled);
    if (redraw)
        Redraw();
}

void ZQCCollage::Enable(ZQCBool redraw)
{
    ClearStateBits(Disabled);
    if (redraw)
        Redraw();
}

// Only the pointer changes; neither the old nor the new group is told. The caller gets the old one
// back.
ZQCDisplayObject* ZQCCollage::SetLinkedObject(ZQCDisplayObject* group)
{
    ZQCDisplayObject* previous = m_LinkedGroup;
    m_LinkedGroup = group;
    return previous;
}

// The right and bottom edges lie outside the rectangle, so the largest coordinate is one less:
// from 10 to 60, an x of 75 becomes 59. The inner max keeps the bounds in order for an empty
// rectangle, as std::clamp requires.
ZQCPoint ZQCCollage::ClampToRect(const ZQCPoint& point) const
{
    const std::int32_t x = std::clamp<std::int32_t>(point.m_X, m_Rect.m_Left, std::max<std::int32_t>(m_Rect.m_Left, m_Rect.m_Right - 1));
    const std::int32_t y = std::clamp<std::int32_t>(point.m_Y, m_Rect.m_Top, std::max<std::int32_t>(m_Rect.m_Top, m_Rect.m_Bottom - 1));
    return ZQCPoint(x, y);
}

// Brings the top cell and the selection back into range. With 35 cells left and 10 visible, a top
// cell of 30 becomes 25. The selection falls back to the last item, or to -1 when no items are
// left.
void ZQCCollage::OnCellCountShrunk(std::int32_t count)
{
    const std::int32_t lastTop = std::max(0, zq::SaturateToInt32(static_cast<std::int64_t>(count) - std::max(m_VisibleCells, 0)));
    m_TopCell = std::min(m_TopCell, lastTop);
    ZQCCollageData* data = m_DataHandler != nullptr ? m_DataHandler->AsCollageData() : nullptr;
    const std::int32_t items = CountOf(data);
    if (m_SelectedItem >= items)
        m_SelectedItem = items - 1;
    // Also when neither moved: a scroll bar's range follows the cells.
    Notify(ScrollNotice, 0);
}

// Being the current object of its panel is not enough: the page must also have that panel as its
// capture panel.
bool ZQCCollage::HoldsCapture() const
{
    if (m_Owner == nullptr || !IsCurrent())
        return false;
    ZQCPage* page = m_Owner->GetWindow();
    return page != nullptr && page->GetCapturePanel() == m_Owner;
}

// Each press starts slowly and without a direction. If the engine gives no timer the flag stays
// false and the press goes on without auto-scroll.
void ZQCCollage::StartAutoScroll()
{
    if (m_TimerRunning)
        return;
    m_ScrollStep = 1;
    m_AccelCountdown = kAccelTicks;
    m_TickDivider = 1;
    m_ScrollDirection = 0;
    ZQCEngine* engine = GetEngine();
    std::int32_t slot = -1;
    m_TimerRunning = engine != nullptr && engine->AddTimer(this, &slot, kAutoScrollMs);
}

void ZQCCollage::StopAutoScroll()
{
    if (!m_TimerRunning)
        return;
    if (ZQCEngine* engine = GetEngine())
        (void)engine->KillTimerOf(this, -1);
    m_TimerRunning = false;
}

// Gives back the capture and stops the timer, at a release or when a tick finds the mouse button
// up. False means that the collage ended meanwhile and must not be used further.
bool ZQCCollage::EndPress()
{
    if (IsCurrent()) {
        // The release ends the press itself, so giving the capture back tells nobody.
        m_Owner->ClearCaptureObject();
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        if (IsDead())
            return false;
    }
    StopAutoScroll();
    return true;
}

// False leaves the press unhandled, for a point outside or on no item; a disabled collage takes
// the press and does nothing with it. The steps may run handlers, so IsDead is asked after them.
ZQCBool ZQCCollage::OnMouseDown(const ZQCPoint& point)
{
    if (!m_Rect.Contains(point))
        return false;
    if (TestState(Disabled))
        return true;
    const std::int32_t item = ItemAtPoint(point);
    if (IsDead())
        return true;
    UpdateItemCursor(item);
    if (IsDead() || item == -1)
        return false;
    // The capture is taken before the item is selected, so moves that follow count as a drag,
    // which OnMouseMove recognises by HoldsCapture.
    if (m_Owner != nullptr)
        m_Owner->SetCaptureObject(this);
    if (IsDead())
        return true;
    ForEachItem(item, MouseDownStep, &ZQCCollage::KeepSelectionVisible, &ZQCCollage::Redraw);
    if (IsDead())
        return true;
    StartAutoScroll();
    return true;
}

ZQCBool ZQCCollage::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    // This comes before all tests, so a release outside the collage or on a disabled one still
    // ends the capture and the timer.
    if (!EndPress())
        return true;
    if (!m_Rect.Contains(point))
        return false;
    if (TestState(Disabled))
        return true;
    const std::int32_t item = ItemAtPoint(point);
    if (IsDead())
        return true;
    UpdateItemCursor(item);
    if (IsDead() || item == -1)
        return false;
    ForEachItem(item, MouseUpStep, &ZQCCollage::KeepSelectionVisible, &ZQCCollage::Redraw);
    return true;
}

ZQCBool ZQCCollage::OnDoubleClick(const ZQCPoint& point)
{
    if (!m_Rect.Contains(point))
        return false;
    if (TestState(Disabled))
        return true;
    // With no selection the handler is asked about item -1, which it refuses.
    ZQCCollageCursor cursor(m_DataHandler.get(), m_SelectedItem, this);
    (void)cursor.Activate(0);
    return true;
}

ZQCBool ZQCCollage::OnMouseMove(const ZQCPoint& point)
{
    if (TestState(Disabled))
        return true;
    // Clamping lets a drag outside the collage go on with the item nearest to the mouse.
    const std::int32_t item = ItemAtPoint(ClampToRect(point));
    if (IsDead())
        return true;
    UpdateItemCursor(item);
    if (IsDead() || item == -1)
        return false;
    // A free mouse changes only the cursor. During a drag, moves within the selected item are
    // skipped, so the handler hears of a change of item and not of each move.
    if (HoldsCapture() && item != m_SelectedItem)
        ForEachItem(item, DragStep, &ZQCCollage::KeepSelectionVisible, &ZQCCollage::Redraw);
    return true;
}

// While the mouse is held outside the rectangle each tick scrolls towards it, faster with time,
// and selects the item nearest to it.
void ZQCCollage::OnTimer(const ZQCMessageInfo&)
{
    if (!m_TimerRunning)
        return;
    // A release that went elsewhere (another page took the capture) ends the auto-scroll here.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        EndPress();
        return;
    }
    if (--m_TickDivider > 0)
        return;
    if (--m_AccelCountdown <= 0) {
        m_AccelCountdown = kAccelTicks;
        // The step grows by about three quarters each time: 1, 2, 3, 5, 9, 16, and so on up to the
        // limit. The added 1 matters at the start, because 7/4 alone would stay at 1.
        m_ScrollStep = std::min((m_ScrollStep * 7 + 1) / 4, kLargestScrollStep);
    }
    m_TickDivider = 1;
    if (m_Owner == nullptr)
        return;
    const ZQCPoint point = m_Owner->GetCursorPoint();
    if (m_Rect.Contains(point))
        return;
    const bool vertical = m_StyleHandler == nullptr || static_cast<bool>(m_StyleHandler->IsVertical());
    // The middle of the rectangle decides, along the layout's direction. For a vertical collage
    // from 100 to 200, a mouse beside it at 170 scrolls forward and one at 90 scrolls back.
    const std::int32_t direction = vertical ? (point.m_Y < m_Rect.m_Top + m_Rect.Height() / 2 ? -1 : 1)
                                            : (point.m_X < m_Rect.m_Left + m_Rect.Width() / 2 ? -1 : 1);
    if (m_ScrollDirection == 0) {
        m_ScrollDirection = direction;
    } else if (m_ScrollDirection != direction) {
        // Turning round starts slowly again, so the speed gained in one direction does not
        // overshoot in the other.
        m_ScrollStep = 1;
        m_AccelCountdown = kAccelTicks;
        m_TickDivider = 1;
        m_ScrollDirection = direction;
    }
    if (direction > 0) {
        if (GetVisibleEnd() == GetCellCount())
            return;
        // The scroll draws nothing because the tick ends with one redraw for the scroll and the
        // selection together.
        ScrollTo(zq::SaturateToInt32(static_cast<std::int64_t>(m_TopCell) + m_ScrollStep), &ZQCCollage::NoAction);
    } else {
        if (m_TopCell == 0)
            return;
        ScrollTo(zq::SaturateToInt32(static_cast<std::int64_t>(m_TopCell) - m_ScrollStep), &ZQCCollage::NoAction);
    }
    if (IsDead())
        return;
    // Asked after the scroll, so it finds the item that has just moved under the nearest edge.
    const std::int32_t item = ItemAtPoint(ClampToRect(point));
    if (IsDead())
        return;
    // A step that ended the collage leaves nothing to draw on.
    if (item != -1)
        ForEachItem(item, AutoScrollStep, &ZQCCollage::NoScroll, &ZQCCollage::NoAction);
    Redraw();
}

void ZQCCollage::OnPressEnded(const ZQCPoint&)
{
    // Only the timer is stopped; the selection stays where the drag left it.
    StopAutoScroll();
}

ZQCBool ZQCCollage::OnKey(const ZQCKeyMessage&)
{
    return false;
}

namespace zq {

// The result of each Add is ignored, so a name that is not accepted does not keep the others out.
// This has to run before a collage that uses one of the names is read, or its ReadFromStore fails.
void RegisterListLayouts(ZQCStyleHandlerRegistry& registry)
{
    for (const char* name : kListLayoutNames)
        (void)registry.Add(ZQCStringRef(name), ZQCListLayout::Create);
}

}
