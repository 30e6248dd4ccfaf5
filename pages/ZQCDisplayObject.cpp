// The display-object base: its destruction, stored record, script properties and default
// behaviour, the layer-ordered object list with its snapshots, and the object's answer to the
// engine.
#include "pages/ZQCDisplayObject.h"

#include "engine/DeferredFrees.h"
#include "engine/KindRegistry.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "pages/RectProperties.h"
#include "pages/ZQCPanel.h"
#include "platform/core/layer/Verify.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace {

// Gives every display object its default behaviour and keeps a panel's objects in layer order.
// ReadFromStore attaches an object to its panel and fills it from the stored record, after which
// scripts read and change it by property id, the ids of the enum below choosing the member or bit.
// m_Owner is the shared link: repaints, drawing surfaces and reordering go through it, and each
// use allows for null because OnDead clears it. The list keeps order in one chain and ownership in
// another, and its removal count tells a Snapshot when its pointers must be looked up again.
constexpr std::int32_t kFirstPropertyLabel = 1299;
constexpr std::int32_t kCursorLabel = 1333;
// Applied to values set by script, in both directions and with the limit itself allowed; a Z Order
// read from the store is not checked against it.
constexpr std::int32_t kZOrderLimit = 30000;

// Ids with gaps: 9 has no name here but falls in the state range 8-10, and an id that no branch
// takes goes on to ZQCEventObject.
enum Property : std::int32_t {
    Left = 1,
    Top = 2,
    Width = 3,
    Height = 4,
    DisabledState = 8,
    SelectedState = 10,
    FirstStyle = 11,
    LastStyle = 21,
    Name = 23,
    Transparent = 26,
    PolyRegionStyle = 27,
    ZOrder = 29,
    Visible = 30,
    Cursor = 33,
};

// The state bit of ids 8-10 and the style bit of ids 11-21.
std::uint32_t StateBitOf(std::int32_t id) { return 1u << (id - DisabledState); }
// Id 11 gives bit 1 (AlwaysActive) and id 21 gives 1 << 10 = 1024 (NoRefresh). PolyRegion, 2048,
// would be id 22 by this rule but has id 27, so it is handled apart.
std::uint32_t StyleBitOf(std::int32_t id) { return 1u << (id - FirstStyle); }

}

ZQCDisplayObject::~ZQCDisplayObject()
{
    // The parts of a derived kind are already destroyed here, so a virtual call made from this
    // point reaches this class's version and not the kind's override.
    Retire();
}

void ZQCDisplayObject::OnRetire()
{
    // The engine's tables hold plain pointers: an object going away with a timer running, idle
    // time asked for or modal standing would be called after it is gone.
    if (ZQCEngine* engine = GetEngine()) {
        (void)engine->KillTimerOf(this, -1);
        (void)engine->RemoveIdleHandler(this);
        (void)engine->ClearModalObject(this);
    }
    // Needs the owner still set, so retiring has to come before OnDead.
    if (m_Owner != nullptr)
        m_Owner->ForgetObject(this);
}

void ZQCDisplayObject::OnDead()
{
    // Its panel may be freed before it is: nothing dead reaches back into it.
    m_Owner = nullptr;
}

// Both are plain records: the object does not own the panel and is not put into the panel's object
// list here.
void ZQCDisplayObject::Attach(ZQCPanel* owner, ZQCTypeId kind)
{
    m_Owner = owner;
    m_TypeId = kind;
}

// Runs before the stored fields are read. The stored style then replaces m_Style whole, so style
// bits a kind adds here do not outlast the base record, while its state bits do.
ZQCBool ZQCDisplayObject::SetDefaults()
{
    m_Style = 0;
    m_State = 0;
    return true;
}

// Reads in two groups, the plain fields and then the handlers with the script. On false the object
// may be partly filled and already attached, so it is fit only to be dropped.
ZQCBool ZQCDisplayObject::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    Attach(owner, kind);
    if (!SetDefaults())
        return false;
    // A return inside the lambda leaves only the lambda, so a mask that could not be allocated is
    // carried out in this flag.
    bool maskMade = true;
    const bool fieldsRead = reader.ReadField([&] {
        std::int32_t style = 0;
        reader.ReadInt16(m_Id).ReadInt16(m_MessageId).ReadInt16(style);
        m_Style = static_cast<std::uint32_t>(style);
        // The style has to be read before this point, since its bits decide whether a rectangle
        // and a hit mask follow in the record.
        if (!TestStyle(NoRectScrunge))
            reader.ReadRect(m_Rect);
        // Keeps the page placement apart from m_Rect, which MoveRelative overwrites.
        if (TestStyle(FixedPosition))
            m_FixedRect = m_Rect;
        ReadStoreName(reader, m_CursorName);
        reader.ReadBool(m_Visible).ReadInt16(m_ZOrder);
        if (TestStyle(PolyRegion)) {
            std::unique_ptr<ZQCHitMask> mask = zq::MakeNoThrow<ZQCHitMask>();
            if (mask == nullptr) {
                maskMade = false;
                return;
            }
            reader.ReadHitMask(*mask);
            // A mask without spans is never kept: hit tests then use the rectangle alone.
            m_HitMask = mask->GetSpanCount() != 0 ? std::move(mask) : nullptr;
        }
        reader.ReadBool(m_Transparent);
    });
    if (!fieldsRead || !maskMade)
        return false;
    bool handlersRead = false;
    bool scriptRead = false;
    const bool tailRead = reader.ReadField([&] {
        handlersRead = static_cast<bool>(m_Handlers.Read(reader, this));
        // The script is tried only when the handlers have read, because it starts where they end
        // in the stream.
        scriptRead = handlersRead && static_cast<bool>(ReadScript(reader));
    });
    return tailRead && handlersRead && scriptRead;
}

ZQCDisplayObject* ZQCDisplayObject::SetVisible(ZQCBool visible)
{
    m_Visible = visible;
    return this;
}

ZQCBool ZQCDisplayObject::IsCurrent() const
{
    return m_Owner != nullptr && m_Owner->GetCaptureObject() == this;
}

ZQCRect ZQCDisplayObject::GetPlacementRect()
{
    return TestStyle(FixedPosition) ? m_FixedRect : GetRect();
}

ZQCBool ZQCDisplayObject::HitTest(const ZQCPoint& point)
{
    if (!GetRect().Contains(point) || TestState(Disabled))
        return false;
    return m_HitMask == nullptr || m_HitMask->HitTest(point);
}

// Starts from the fixed rectangle each time, so offsets replace one another and do not add up:
// with a fixed left of 100, an offset of -30 and then one of -50 leave the left at 70 and then at
// 50, not 20.
void ZQCDisplayObject::MoveRelative(const ZQCPoint& offset)
{
    if (!TestStyle(FixedPosition))
        return;
    m_Rect = m_FixedRect;
    m_Rect.Offset(offset);
}

// The one-line defaults from here to Deselect change nothing, so a kind overrides only what it
// handles. GetDrawingHost answers null once the object has no owner.
ZQCBool ZQCDisplayObject::OnMessage(int) { return true; }
ZQCBool ZQCDisplayObject::DrawToDC(HDC) { return true; }
ZQCEventObject* ZQCDisplayObject::GetDrawingHost() { return m_Owner; }
ZQCBool ZQCDisplayObject::Paint(ZQCSlate*, const ZQCRect&) { return true; }
ZQCBool ZQCDisplayObject::OnMouseDown(const ZQCPoint&) { return true; }
ZQCBool ZQCDisplayObject::OnDoubleClick(const ZQCPoint&) { return true; }
void ZQCDisplayObject::OnPressEnded(const ZQCPoint&) { }
ZQCBool ZQCDisplayObject::OnRollOn() { return true; }
ZQCBool ZQCDisplayObject::OnRollOff() { return true; }
ZQCBool ZQCDisplayObject::OnPageOpened() { return true; }
ZQCBool ZQCDisplayObject::OnKey(const ZQCKeyMessage&) { return true; }
void ZQCDisplayObject::TakeFocus() { }
void ZQCDisplayObject::LoseFocus() { }
std::int32_t ZQCDisplayObject::OnNotify(std::int32_t, const ZQCString*, std::int32_t, ZQCBool) { return 0; }
ZQCBool ZQCDisplayObject::ReloadImage(const ZQCStringRef&, ZQCBool) { return false; }
std::unique_ptr<ZQCAction> ZQCDisplayObject::CreateReplayAction() { return nullptr; }
ZQCStringRef ZQCDisplayObject::GetGroupName() const { return ZQCStringRef(); }
void ZQCDisplayObject::Deselect() { }

ZQCBool ZQCDisplayObject::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    // A release on an object that does not handle it itself stops whatever plays.
    (void)StopAllMedia(false);
    return true;
}

// The first matching case wins: a panel that closes pages on a click shows the arrow even over an
// AlwaysActive object, and playing media count only after that.
ZQCBool ZQCDisplayObject::OnMouseMove(const ZQCPoint&)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    const ZQCStringRef arrow("Arrow");
    if (m_Owner != nullptr && m_Owner->GetPageCloseIfClicked())
        engine->SetCursorByName(arrow);
    else if (!IsAnyMediaPlaying() || TestStyle(AlwaysActive))
        engine->SetCursorByName(m_CursorName);
    else
        engine->SetCursorByName(arrow);
    return true;
}

void ZQCDisplayObject::SetHandler(std::unique_ptr<ZQCEventHandler> handler)
{
    if (handler == nullptr)
        return;
    for (ZQCEventHandler* existing = m_Handlers.First(); existing != nullptr; existing = m_Handlers.Next(existing)) {
        if (existing->m_Event == handler->m_Event) {
            (void)m_Handlers.Remove(existing);
            // The walk must stop here: existing has just been removed, so asking for the handler
            // after it would use an entry that is gone. The new handler goes to the end and does
            // not take the old one's place.
            break;
        }
    }
    (void)m_Handlers.Append(std::move(handler));
}

HDC ZQCDisplayObject::GetDC()
{
    // A closing panel lends nothing, so callers must expect null.
    return m_Owner != nullptr && !m_Owner->IsClosing() ? m_Owner->GetDC() : nullptr;
}

ZQCBool ZQCDisplayObject::ReleaseDC(HDC dc)
{
    // No test for closing here, unlike GetDC, so a DC borrowed before the panel began to close can
    // still be given back.
    return m_Owner != nullptr && m_Owner->ReleaseDC(dc);
}

ZQCSlate* ZQCDisplayObject::CreateSlate()
{
    return m_Owner != nullptr && !m_Owner->IsClosing() ? m_Owner->CreateSlate() : nullptr;
}

ZQCBool ZQCDisplayObject::ReleaseSlate(ZQCSlate* slate)
{
    return m_Owner != nullptr && m_Owner->ReleaseSlate(slate);
}

ZQCBool ZQCDisplayObject::CoverDrawnArea(const ZQCRect& area)
{
    return m_Owner == nullptr || m_Owner->PaintLaterPanelsOver(area);
}

// LineTo stops short of its end point and the next line starts there, so each corner is drawn
// once: from (0,0) to (10,5) the top line covers x 0 to 9 and the right line begins at x 10. The
// right and bottom coordinates are therefore part of the outline.
void ZQCDisplayObject::DrawFrame(HDC dc, int left, int top, int right, int bottom)
{
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
}

void ZQCDisplayObject::RepaintOwner(const ZQCRect& area)
{
    if (m_Owner != nullptr)
        (void)m_Owner->Paint(nullptr, &area, true);
}

PropertyType ZQCDisplayObject::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    PropertyType type = PropertyType::None;
    if ((id >= Left && id <= Height) || id == ZOrder)
        type = PropertyType::Number;
    else if ((id >= DisabledState && id <= LastStyle) || id == Visible)
        type = PropertyType::Logical;
    else if (id == Name || id == Cursor)
        type = PropertyType::String;
    else
        return ZQCEventObject::GetPropertyType(id, labelId);
    // Labels follow the ids, Left giving 1300 and Visible 1329. Cursor would come to 1332 but has
    // its own label, 1333.
    labelId = id == Cursor ? kCursorLabel : kFirstPropertyLabel + id;
    return type;
}

PropertyResult ZQCDisplayObject::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    if (zq::GetRectProperty(m_Rect, id, value))
        return PropertyResult::Done;
    if (id != ZOrder)
        return ZQCEventObject::GetIntProperty(id, value);
    value = m_ZOrder;
    return PropertyResult::Done;
}

PropertyResult ZQCDisplayObject::SetIntProperty(std::int32_t id, std::int32_t value)
{
    if (id >= Left && id <= Height)
        return SetPlacement(id, value);
    if (id != ZOrder)
        return ZQCEventObject::SetIntProperty(id, value);
    // Tested before the range, so a stored value beyond the limit can be set to itself: with 31000
    // stored, 31000 answers Done while 30500 is refused.
    if (value == m_ZOrder)
        return PropertyResult::Done;
    if (value < -kZOrderLimit || value > kZOrderLimit)
        return PropertyResult::InvalidParameter;
    // Has to be stored before Reorder, which reads the Z Order back through GetIntProperty to find
    // the new place.
    m_ZOrder = value;
    if (m_Owner != nullptr)
        (void)m_Owner->GetObjects().Reorder(this);
    return PropertyResult::Done;
}

// Changes one of the four rectangle values, then repaints. An unchanged value returns early and
// costs no repaint.
PropertyResult ZQCDisplayObject::SetPlacement(std::int32_t id, std::int32_t value)
{
    std::int32_t current = 0;
    zq::GetRectProperty(m_Rect, id, current);
    if (value == current)
        return PropertyResult::Done;
    // The owner panel's rectangle bounds the object; an object of no panel is not bounded.
    const ZQCRect bounds = m_Owner != nullptr ? m_Owner->GetRect() : ZQCRect();
    const std::int64_t noBound = INT64_MAX;
    const ZQCRect old = m_Rect;
    const PropertyResult placed = zq::SetRectProperty(m_Rect, id, value, m_Owner != nullptr ? bounds.Width() : noBound,
        m_Owner != nullptr ? bounds.Height() : noBound);
    if (placed != PropertyResult::Done)
        return placed;
    // Covers the old and the new rectangle, so that the ground the object has left is painted
    // again as well.
    ZQCRect area = old;
    area.Union(m_Rect);
    RepaintOwner(area);
    return PropertyResult::Done;
}

PropertyResult ZQCDisplayObject::GetBoolProperty(std::int32_t id, ZQCBool& value)
{
    if (id >= DisabledState && id <= SelectedState)
        value = TestState(StateBitOf(id));
    else if (id >= FirstStyle && id <= LastStyle)
        value = TestStyle(StyleBitOf(id));
    else if (id == PolyRegionStyle)
        value = TestStyle(PolyRegion);
    else if (id == Transparent)
        value = m_Transparent;
    else if (id == Visible)
        value = m_Visible;
    else
        return ZQCEventObject::GetBoolProperty(id, value);
    return PropertyResult::Done;
}

// State and style changes go through the virtual setters, so a kind can react to them, and ask for
// no repaint here; Transparent and Visible repaint at once.
PropertyResult ZQCDisplayObject::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    if (id >= DisabledState && id <= SelectedState) {
        if (value)
            SetStateBits(StateBitOf(id));
        else
            ClearStateBits(StateBitOf(id));
    } else if (id >= FirstStyle && id <= LastStyle) {
        if (value)
            SetStyleBits(StyleBitOf(id));
        else
            ClearStyleBits(StyleBitOf(id));
    } else if (id == PolyRegionStyle) {
        // The bit means "hit tests use the mask": it stays clear on an object without one.
        if (value && m_HitMask != nullptr)
            SetStyleBits(PolyRegion);
        else
            ClearStyleBits(PolyRegion);
    } else if (id == Transparent || id == Visible) {
        (id == Transparent ? m_Transparent : m_Visible) = value;
        // The repaint can remove the object, so it comes last and no member is touched after it.
        RepaintOwner(m_Rect);
    } else {
        return ZQCEventObject::SetBoolProperty(id, value);
    }
    return PropertyResult::Done;
}

PropertyResult ZQCDisplayObject::GetStringProperty(std::int32_t id, ZQCString& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id == Name) {
        // Objects have no name; scripts may compare the text.
        value = "m_Name";
        return PropertyResult::Done;
    }
    if (id == Cursor) {
        value = m_CursorName;
        return PropertyResult::Done;
    }
    return ZQCEventObject::GetStringProperty(id, value);
}

PropertyResult ZQCDisplayObject::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id == Name)
        return PropertyResult::ReadOnlyWhileRunning;
    if (id != Cursor)
        return ZQCEventObject::SetStringProperty(id, value);
    // The name becomes a view into the cursor table, which outlives the object; a name the table
    // lacks keeps the cursor.
    if (ZQCEngine* engine = GetEngine()) {
        ZQCCursorManager& cursors = engine->GetCursors();
        for (ZQCObject* item = cursors.First(); item != nullptr; item = cursors.Next(item)) {
            const ZQCNamedCursor* entry = static_cast<const ZQCNamedCursor*>(item);
            if (entry->GetName() == value) {
                // Takes the table's own text and not the caller's, which need not last beyond this
                // call.
                m_CursorName = entry->GetName();
                break;
            }
        }
    }
    // Also the answer when no cursor has the name or there is no engine, so a script cannot tell
    // from the result that the cursor stayed as it was.
    return PropertyResult::Done;
}

// Asks through the virtual property getter and not m_ZOrder, so a kind that answers property 29
// itself is placed by its own answer.
std::int32_t ZQCDisplayObjectList::ZOrderOf(ZQCDisplayObject& object)
{
    std::int32_t zOrder = 0;
    if (object.GetIntProperty(ZOrder, zOrder) != PropertyResult::Done)
        zOrder = 0;
    return zOrder;
}

// Strictly greater, so equals are passed over: in a chain of 0, 5, 5, 9 a new 5 goes before the 9,
// behind the other fives. A null result means the tail.
ZQCListNode* ZQCDisplayObjectList::FirstNodeAbove(std::int32_t zOrder) const
{
    for (ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        if (ZOrderOf(*ToObject(node->m_Item)) > zOrder)
            return node;
    }
    return nullptr;
}

// Enters the chain only. Its absence from m_Owned is what makes Remove and Take refuse it and
// TakeOut accept it.
ZQCBool ZQCDisplayObjectList::InsertHeldByLayer(ZQCDisplayObject& held)
{
    return InsertItemBeforeNode(static_cast<ZQCObject*>(&held), FirstNodeAbove(ZOrderOf(held)));
}

ZQCDisplayObjectList::~ZQCDisplayObjectList()
{
    RemoveAll();
}

void ZQCDisplayObjectList::Owned::FreeItem(ZQCObject* item)
{
    zq::Dispose(std::unique_ptr<ZQCEventObject>(ToItem(item)));
}

ZQCBool ZQCDisplayObjectList::Remove(ZQCDisplayObject* object)
{
    // Ownership is tested first, so an object that is only shown is refused before the chain is
    // touched.
    if (!m_Owned.Contains(object) || !DropItem(static_cast<ZQCObject*>(object)))
        return false;
    // Counted before the object is freed, so that a walk resumed meanwhile already looks its
    // pointers up again.
    ++m_Removals;
    // The owning list frees it, through the engine while a dispatch runs.
    (void)m_Owned.Remove(object);
    return true;
}

ZQCBool ZQCDisplayObjectList::TakeOut(ZQCDisplayObject* object)
{
    if (m_Owned.Contains(object) || !DropItem(static_cast<ZQCObject*>(object)))
        return false;
    ++m_Removals;
    return true;
}

std::unique_ptr<ZQCDisplayObject> ZQCDisplayObjectList::Take(ZQCDisplayObject* object)
{
    if (!m_Owned.Contains(object) || !DropItem(static_cast<ZQCObject*>(object)))
        return nullptr;
    ++m_Removals;
    return m_Owned.Take(object);
}

void ZQCDisplayObjectList::RemoveAll()
{
    // One step is enough for any number of objects, since a Snapshot tests only whether the count
    // differs.
    ++m_Removals;
    // The chain is emptied before the objects are freed: retiring calls back into the panel, which
    // then finds none of them in this list.
    DropAll();
    m_Owned.RemoveAll();
}

ZQCBool ZQCDisplayObjectList::Reorder(ZQCDisplayObject* object)
{
    // The object's own node moves, so the move needs no memory and cannot lose the object.
    ZQCListNode* node = FindItemNode(static_cast<const ZQCObject*>(object));
    if (node == nullptr)
        return false;
    (void)UnlinkNode(node);
    // With orders 0, 2, 5, raising the 0 to 3 gives 2, 3, 5. The removal count stays, as the
    // object never leaves the list and snapshots remain valid.
    LinkNodeBefore(node, FirstNodeAbove(ZOrderOf(*object)));
    return true;
}

// The Z Order keeps its value, so the chain may no longer be sorted by it, and a later Reorder
// takes the object back to its layer.
ZQCBool ZQCDisplayObjectList::MoveToTop(ZQCDisplayObject* object)
{
    ZQCListNode* node = FindItemNode(static_cast<const ZQCObject*>(object));
    if (node == nullptr)
        return false;
    (void)UnlinkNode(node); // found in this list just above
    AppendNode(node);
    return true;
}

ZQCDisplayObjectList::Snapshot::Snapshot(ZQCDisplayObjectList& list)
    : m_List(list), m_Removals(list.GetRemovalCount())
{
    const std::int32_t count = list.GetCount();
    // Space for the overflow is taken once: of 40 objects, 32 go inline and 8 here.
    if (count > kInline)
        m_More.reserve(static_cast<std::size_t>(count - kInline));
    for (ZQCListNode* node = list.m_Head; node != nullptr; node = node->m_Next) {
        ZQCDisplayObject* object = ToObject(node->m_Item);
        if (m_Count < kInline)
            m_Inline[m_Count] = object;
        else
            m_More.push_back(object);
        ++m_Count;
    }
}

ZQCDisplayObject* ZQCDisplayObjectList::Snapshot::At(std::int32_t index) const
{
    if (index < 0 || index >= m_Count)
        return nullptr;
    // Index 35 reads the fourth overflow entry, 35 - 32 = 3.
    ZQCDisplayObject* object = index < kInline ? m_Inline[index] : m_More[static_cast<std::size_t>(index - kInline)];
    // Only a removal can take an object away; until one happens the pointers stand.
    if (m_List.GetRemovalCount() != m_Removals && !m_List.Contains(object))
        return nullptr;
    return object;
}

namespace zq {

// The new object has no owner and kind 0 until Attach or ReadFromStore gives it both.
std::unique_ptr<ZQCDisplayObject> CreateDisplayObject(int kind)
{
    const DisplayObjectMaker make = Kinds().FindDisplayObject(kind);
    return make != nullptr ? make() : nullptr;
}

ZQCBool DisplayObjectOwnsCapture(const ZQCDisplayObject& object)
{
    // The bit is script property 12, as 1 << (12 - 11) = 2, so a script can change this answer
    // while the program runs.
    return object.TestStyle(ZQCDisplayObject::OwnCapture);
}

}
