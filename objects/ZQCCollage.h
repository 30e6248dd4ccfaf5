// The collage: a scrolling list of a data handler's items laid out in cells by a layout (style)
// handler, picked with the mouse and scrolled on its own while the button is held beyond it; the
// grid layout every layout builds on, and the list layout, the one layout the program offers.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCCollageData.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>
#include <memory>

class ZQCBinaryReader;
class ZQCCollage;
class ZQCSlate;
class ZQCStyleHandlerRegistry;

// Where the cells of each item lie along one axis (top to bottom unless told otherwise), which
// item is under a point and how the visible items are painted. Every answer comes from a callback
// stored in the object; the grid's own callbacks know no items (-1, nothing painted), and kinds
// install theirs. Cell position p covers the pixels from (p - top cell) x cell size on, across the
// collage's whole width (or height).
class ZQCGridLayout : public ZQCObject {
public:
    using PaintFunction = ZQCBool (*)(ZQCGridLayout* layout, ZQCSlate* slate, const ZQCRect& update, ZQCCollage* collage);
    using ItemAtPointFunction = std::int32_t (*)(ZQCGridLayout* layout, const ZQCPoint& point, ZQCCollage* collage);
    // Next and previous item, first and end cell of an item, first and last item shown from or
    // before a cell position: each maps one number to another.
    using StepFunction = std::int32_t (*)(ZQCGridLayout* layout, std::int32_t value);
    using CellRectFunction = ZQCRect (*)(ZQCGridLayout* layout, ZQCCollage* collage, std::int32_t item);

    ZQCGridLayout();
    ~ZQCGridLayout() override = default;

    // The layout's part of the collage record; the grid reads nothing and answers true.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage);
    // Called from the collage's Open after the data handler has loaded its items; true.
    virtual ZQCBool Attach(ZQCCollage* collage);

    void SetPaintCallbacks(PaintFunction paint, ItemAtPointFunction itemAtPoint);
    void SetStepCallbacks(StepFunction nextItem, StepFunction previousItem);
    // Also puts the cell rectangle back to DefaultCellRect.
    void SetSpanCallbacks(StepFunction itemStart, StepFunction itemEnd);
    void SetVisibleCallbacks(StepFunction firstVisibleItem, StepFunction lastVisibleItem);

    // The callbacks as the collage and its group call them. The span and visibility wrappers
    // answer -1 for -1 without calling; the cell rectangle of item -1 is empty. Each takes a hold
    // on the use counter and drops it before it calls.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update, ZQCCollage* collage);
    std::int32_t ItemAtPoint(const ZQCPoint& point, ZQCCollage* collage);
    std::int32_t NextItem(std::int32_t item);
    std::int32_t PreviousItem(std::int32_t item);
    std::int32_t ItemStart(std::int32_t item);
    std::int32_t ItemEnd(std::int32_t item);
    ZQCRect GetCellRect(ZQCCollage* collage, std::int32_t item);
    std::int32_t FirstVisibleItem(std::int32_t position);
    std::int32_t LastVisibleItem(std::int32_t endPosition);

    // The item's cells in the collage's rectangle at its top cell, along the axis; cells outside
    // the view give rectangles outside the collage (held to the 16-bit range of rectangles).
    static ZQCRect DefaultCellRect(ZQCGridLayout* layout, ZQCCollage* collage, std::int32_t item);

    // Data handlers set the cell size when they open (a text line's height, say).
    void SetCellSize(std::int32_t size) { m_CellSize = size; }
    std::int32_t GetCellSize() const { return m_CellSize; }
    // The number of cell positions of all items. A count that shrinks brings the collage's top
    // cell and selection back into range (ZQCCollage::OnCellCountShrunk).
    void SetCellCount(std::int32_t count);
    std::int32_t GetCellCount() const { return m_CellCount; }
    ZQCBool IsVertical() const { return m_Vertical; }
    void SetVertical(ZQCBool vertical) { m_Vertical = vertical; }
    // The collage that owns the layout; set at its Open.
    void SetCollage(ZQCCollage* collage) { m_Collage = collage; }
    ZQCCollage* GetCollage() const { return m_Collage; }
    ZQCUseCounter& GetUse() { return m_Use; }

protected:
    // The function's answer for the value; -1 for -1 without calling.
    std::int32_t CallUnlessNone(StepFunction function, std::int32_t value);

    ZQCUseCounter m_Use;
    std::int32_t m_CellSize { 1 };
    std::int32_t m_CellCount { 0 };
    ZQCBool m_Vertical { true };
    PaintFunction m_Paint;
    ItemAtPointFunction m_ItemAtPoint;
    // Not owned: the collage owns the layout.
    ZQCCollage* m_Collage { nullptr };
    StepFunction m_NextItem;
    StepFunction m_PreviousItem;
    StepFunction m_ItemStart;
    StepFunction m_ItemEnd;
    CellRectFunction m_CellRect;
    StepFunction m_FirstVisibleItem;
    StepFunction m_LastVisibleItem;
};

// The list: items one after another, each over the cells its data handler gives it, painted by
// the data handler's draw callback into their cell rectangles.
class ZQCListLayout : public ZQCGridLayout {
public:
    ZQCListLayout();
    ~ZQCListLayout() override = default;

    // Keeps the collage's data handler (when it is collage data) and takes its cell count: the
    // end of its last item, 0 for a handler without items.
    ZQCBool Attach(ZQCCollage* collage) override;
    // A new list layout: the factory of every layout name the program registers.
    static std::unique_ptr<ZQCObject> Create();

    // The list's callbacks. With n items: next of -1 is 0 and of the last item -1; previous of -1
    // is the last item and of 0 -1; item starts are the previous item's end; the visible items
    // come from the handler's item at a cell.
    static ZQCBool PaintCells(ZQCGridLayout* layout, ZQCSlate* slate, const ZQCRect& update, ZQCCollage* collage);
    static std::int32_t ItemAtPoint(ZQCGridLayout* layout, const ZQCPoint& point, ZQCCollage* collage);
    static std::int32_t NextItem(ZQCGridLayout* layout, std::int32_t item);
    static std::int32_t PreviousItem(ZQCGridLayout* layout, std::int32_t item);
    static std::int32_t ItemStart(ZQCGridLayout* layout, std::int32_t item);
    static std::int32_t ItemEnd(ZQCGridLayout* layout, std::int32_t item);
    static std::int32_t FirstVisibleItem(ZQCGridLayout* layout, std::int32_t position);
    // The last item shown before the end cell position: the item covering it, unless that item
    // starts exactly there; the last item when the position lies past every item.
    static std::int32_t LastVisibleItem(ZQCGridLayout* layout, std::int32_t endPosition);

    ZQCCollageData* GetData() const { return m_Data; }

private:
    // Not owned: the collage owns both handlers.
    ZQCCollageData* m_Data { nullptr };
};

// The display object that shows a data handler's items in cells and lets the user pick one. It
// ignores keys; a group collage linked to it gives it keyboard moves, a scroll bar and an edit
// box, and hears of its changes as notices: 3 (the selection changed; value = the step's code), 4
// (the top cell changed, or the cell count shrank) and 6 (the collage is going).
class ZQCCollage : public ZQCDisplayObject {
public:
    // Draw actions take nothing; scroll actions take the draw action to run once they moved the
    // view.
    using DrawAction = void (ZQCCollage::*)();
    using ScrollAction = void (ZQCCollage::*)(DrawAction draw);

    // Codes of a selection step, which the data handler sees in SelectItem and the group in
    // notice 3.
    static constexpr std::int32_t ProgrammaticStep = 0;
    static constexpr std::int32_t MouseDownStep = 3;
    static constexpr std::int32_t MouseUpStep = 4;
    static constexpr std::int32_t DragStep = 5;
    static constexpr std::int32_t AutoScrollStep = 6;
    static constexpr std::int32_t TypedSearchStep = 7;
    static constexpr std::int32_t HomeEndStep = 8;
    static constexpr std::int32_t PageStep = 9;
    static constexpr std::int32_t ArrowStep = 10;

    // Notices the collage sends its group.
    static constexpr std::int32_t SelectionNotice = 3;
    static constexpr std::int32_t ScrollNotice = 4;
    static constexpr std::int32_t GoneNotice = 6;

    ZQCCollage();
    // Stops the auto-scroll, tells the group (notice 6) and deletes both handlers.
    ~ZQCCollage() override;
    void OnRetire() override;

    // The base record, the background colour, the reserved word and the two handler names, then
    // each handler's own part. False when a field does not read, a name is not registered, a
    // handler refuses its part or the reader failed on the way; a handler already made stays
    // and goes with the collage.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Takes its own capture, introduces both handlers to the collage, lets them load, and fits
    // the rectangle to whole cells. True.
    ZQCBool Open() override;
    // The background (unless it is the title's transparent colour), then the layout's items.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnDoubleClick(const ZQCPoint& point) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // The auto-scroll tick; the button found up ends the auto-scroll as a release would.
    void OnTimer(const ZQCMessageInfo& message) override;
    // The capture went elsewhere before the release: the auto-scroll stops.
    void OnPressEnded(const ZQCPoint& point) override;
    // Keys are the group's: false.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;

    // One selection step: the data handler chooses the new selection from the item; a change is
    // kept, the view scrolled by the scroll action without drawing, then drawn by the draw
    // action, and the group told (notice 3 with the code). Without a change the scroll action
    // runs with the draw action, so only a move of the view repaints. The collage may be gone
    // when it returns.
    void ForEachItem(std::int32_t item, std::int32_t code, ScrollAction scroll, DrawAction draw);
    void ForEachItemRedraw(std::int32_t item, std::int32_t code, ScrollAction scroll) { ForEachItem(item, code, scroll, &ZQCCollage::Redraw); }
    void ForEachItemDefault(std::int32_t item, ScrollAction scroll) { ForEachItem(item, ProgrammaticStep, scroll, &ZQCCollage::Redraw); }

    // Makes the cell position the top cell (held to 0 .. cells - visible), runs the draw action
    // and tells the group (notice 4); nothing at all when the collage cannot scroll or the top
    // stays.
    void ScrollTo(std::int32_t position, DrawAction draw);
    // Scroll actions: just enough to show the selected item (its start wins when it is longer
    // than the view); the selected item's start at the top; none, not even the draw action.
    void KeepSelectionVisible(DrawAction draw);
    void ScrollSelectionToTop(DrawAction draw);
    void NoScroll(DrawAction draw);
    // Draw actions: repaint the collage's rectangle at once; nothing.
    void Redraw();
    void NoAction() { }

    // The item under the content point, or -1.
    std::int32_t ItemAtPoint(const ZQCPoint& point);
    // The data handler's cursor over the item; item -1 leaves the cursor as it is.
    void UpdateItemCursor(std::int32_t item);
    // Sets or clears the Disabled state bit, repainting when asked.
    void Disable(ZQCBool redraw);
    void Enable(ZQCBool redraw);
    // The group told of changes, or none; the previous one.
    ZQCDisplayObject* SetLinkedObject(ZQCDisplayObject* group);
    ZQCDisplayObject* GetLinkedObject() const { return m_LinkedGroup; }
    // More cells than the view shows.
    ZQCBool CanScroll() const;
    // The cell position after the last one shown: top + visible when the collage can scroll, else
    // the cell count.
    std::int32_t GetVisibleEnd() const;
    // Shrinks the rectangle along the axis to whole cells, centred, and counts them.
    void FitRectToCells();
    // The point held inside the rectangle (right and bottom edges left out).
    ZQCPoint ClampToRect(const ZQCPoint& point) const;
    // The layout's cell count went down to count: the top cell and the selection come back into
    // range and the group hears notice 4, which brings its scroll bar's range back too. Called by
    // the layout.
    void OnCellCountShrunk(std::int32_t count);

    std::int32_t GetTopCell() const { return m_TopCell; }
    std::int32_t GetSelectedItem() const { return m_SelectedItem; }
    std::int32_t GetVisibleCells() const { return m_VisibleCells; }
    // The layout's cell count; 0 without a layout.
    std::int32_t GetCellCount() const;
    ZQCSortedData* GetDataHandler() const { return m_DataHandler.get(); }
    ZQCGridLayout* GetStyleHandler() const { return m_StyleHandler.get(); }
    ZQCColour GetBackColour() const { return m_BackColour; }
    std::int32_t GetReserved() const { return m_Reserved; }
    ZQCBool IsAutoScrolling() const { return m_TimerRunning; }

private:
    static constexpr std::int32_t kAccelTicks = 10;
    static constexpr std::int32_t kLargestScrollStep = 0xFFF;
    static constexpr std::int32_t kAutoScrollMs = 100;

    // The press has ended: the capture goes back and the auto-scroll stops. The collage may be
    // gone when it returns false.
    bool EndPress();
    void StartAutoScroll();
    void StopAutoScroll();
    // The group hears the notice; false when the collage went meanwhile.
    bool Notify(std::int32_t code, std::int32_t value);
    // The collage is its panel's capture object and that panel its window's capture panel.
    bool HoldsCapture() const;

    std::unique_ptr<ZQCGridLayout> m_StyleHandler;
    std::unique_ptr<ZQCSortedData> m_DataHandler;
    ZQCColour m_BackColour;
    std::int32_t m_Reserved { 0 };
    std::int32_t m_VisibleCells { -1 };
    std::int32_t m_TopCell { 0 };
    std::int32_t m_SelectedItem { -1 };
    std::int32_t m_AccelCountdown { 0 };
    std::int32_t m_TickDivider { 0 };
    std::int32_t m_ScrollStep { 0 };
    std::int32_t m_ScrollDirection { 0 };
    ZQCBool m_TimerRunning { false };
    ZQCString m_DataHandlerName;
    ZQCString m_StyleHandlerName;
    // Not owned: the group sets none before it goes, and is told when the collage goes.
    ZQCDisplayObject* m_LinkedGroup { nullptr };
};

namespace zq {

// Registers the list layout under every layout name of the title ("Regular", "GlobeRegular",
// "KFRegular", "MapRegular", "TourRegular").
void RegisterListLayouts(ZQCStyleHandlerRegistry& registry);

}
