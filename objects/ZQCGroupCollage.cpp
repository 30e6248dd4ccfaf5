// The group collage: its record, the linking of its partners, the mouse walks, the keys that move
// the collage's selection and the notices it relays; and the collage button.
#include "objects/ZQCGroupCollage.h"

#include "engine/TypeRegistry.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCCollageData.h"
#include "objects/ZQCEditBox.h"
#include "objects/ZQCScrollBar.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Ties a collage, an edit box, a scroll bar and a set of buttons on one panel together, so that a
// change in one reaches the others. The record supplies their ids, Open turns these into pointers
// and registers the group with each partner, and retiring undoes the links. In between, partners
// report through OnNotify, which relays typed text to the collage, a new selection to the edit box
// and scrolling to and from the bar. Mouse events are handed to the objects under the point, while
// keys move or activate the collage's selection. Partner calls can end objects, so pointers and
// IsDead are checked again after them.
constexpr std::uint32_t kCharacterMessage = 0x102;
constexpr std::uint16_t kEnter = 13;
constexpr int kPageUpKey = 0x21;
constexpr int kPageDownKey = 0x22;
constexpr int kEndKey = 0x23;
constexpr int kHomeKey = 0x24;
constexpr int kUpKey = 0x26;
constexpr int kDownKey = 0x28;

constexpr std::int32_t kTypedSearchStep = ZQCCollage::TypedSearchStep;
constexpr std::int32_t kHomeEndStep = ZQCCollage::HomeEndStep;
constexpr std::int32_t kPageStep = ZQCCollage::PageStep;
constexpr std::int32_t kArrowStep = ZQCCollage::ArrowStep;

// A BE16 flag and, when it is set, the BE16 id it announces.
void ReadFlaggedId(ZQCBinaryReader& reader, std::int32_t& id)
{
    std::int32_t flag = 0;
    reader.ReadInt16(flag);
    // With a zero flag no id follows in the record and the variable keeps the value it had.
    if (flag != 0)
        reader.ReadInt16(id);
}

bool ReadFailed(const ZQCBinaryReader& reader)
{
    return (reader.GetState() & (zq::StreamBad | zq::StreamFail)) != 0;
}

// The data handler's name of the item. The name callback may end the collage; its handler stays
// until the dispatch has returned.
ZQCString ItemName(ZQCCollage& collage, std::int32_t item)
{
    ZQCCollageCursor cursor(collage.GetDataHandler(), item, &collage);
    return cursor.GetItemName();
}

// The object of the id on the panel when it is of the class, else none.
template <class Kind>
Kind* FindPartner(ZQCPanel& panel, std::int32_t id)
{
    return dynamic_cast<Kind*>(panel.FindObjectById(id));
}

}

namespace zq {

// Puts a cursor on the item and has it carry out the activation. Answers false without a data
// handler, else whatever the cursor answers.
ZQCBool ActivateCollageItem(ZQCCollage& collage, std::int32_t item, std::int32_t argument)
{
    ZQCSortedData* data = collage.GetDataHandler();
    if (data == nullptr)
        return false;
    ZQCCollageCursor cursor(data, item, &collage);
    return cursor.Activate(argument);
}

}

// The group collage.

ZQCGroupCollage::~ZQCGroupCollage()
{
    // Called while the object is still a group: a virtual call made from the base destructor would
    // no longer reach this class's OnRetire.
    Retire();
}

void ZQCGroupCollage::OnRetire()
{
    // Unlinking looks the scroll bar up through m_Owner, so it comes before the base class retires
    // its own part.
    UnlinkPartners();
    ZQCDisplayObject::OnRetire();
}

ZQCBool ZQCGroupCollage::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] {
        ReadFlaggedId(reader, m_CollageId);
        ReadFlaggedId(reader, m_EditBoxId);
        ReadFlaggedId(reader, m_ScrollBarId);
        std::int32_t count = 0;
        reader.ReadInt16(count);
        // The count comes from the record, so the loop also ends at the first failed read instead
        // of running through a bad count.
        for (std::int32_t i = 0; i < count && !ReadFailed(reader); ++i) {
            std::int32_t id = -1;
            reader.ReadInt16(id);
            // Only an id that was really read is kept; after a failed read the placeholder -1
            // stays out of the list.
            if (!ReadFailed(reader))
                (void)m_MemberIds.Append(zq::MakeNoThrow<int>(id));
        }
        ReadFlaggedId(reader, m_PartnerId);
    });
}

void ZQCGroupCollage::UnlinkMembers()
{
    // The list is emptied before any button is called, so a call that comes back here finds
    // nothing left to unlink. A button that belongs to another group by now keeps that link.
    // m_MemberIds is untouched, which lets a later Open find the buttons again.
    std::vector<ZQCCollageButton*> members;
    members.swap(m_Members);
    for (ZQCCollageButton* member : members) {
        if (member != nullptr && member->GetGroup() == this)
            member->SetGroup(nullptr);
    }
}

// Answers the bar only while the owner's object list still holds it, and forgets it otherwise. The
// bar can go without this group hearing of it, so code that is about to use m_ScrollBar asks here
// first.
ZQCScrollBar* ZQCGroupCollage::FindScrollBar()
{
    if (m_ScrollBar != nullptr && (m_Owner == nullptr || !m_Owner->GetObjects().Contains(m_ScrollBar)))
        m_ScrollBar = nullptr;
    return m_ScrollBar;
}

// Each pointer is cleared before its partner is called, so a notice arriving meanwhile finds no
// link. Clearing the partner's side answers who held it: if that was another group B rather than
// this one, B is put straight back.
void ZQCGroupCollage::UnlinkPartners()
{
    // A partner that another group took over since keeps its link to that group.
    if (ZQCCollage* collage = std::exchange(m_LinkedCollage, nullptr)) {
        if (ZQCDisplayObject* other = collage->SetLinkedObject(nullptr); other != this)
            collage->SetLinkedObject(other);
    }
    if (ZQCEditBox* box = std::exchange(m_EditBox, nullptr)) {
        if (ZQCDisplayObject* other = box->SetGroup(nullptr); other != this)
            box->SetGroup(other);
    }
    // The bar tells only a listener still in its panel's list that it goes, so it is touched
    // only while it is in that list itself.
    if (ZQCScrollBar* bar = std::exchange(m_ScrollBar, nullptr); bar != nullptr && m_Owner != nullptr && m_Owner->GetObjects().Contains(bar)) {
        if (ZQCDisplayObject* other = bar->SetListener(nullptr); other != this)
            bar->SetListener(other);
    }
    UnlinkMembers();
}

ZQCBool ZQCGroupCollage::Open()
{
    // A second Open links afresh.
    UnlinkPartners();
    if (m_Owner == nullptr)
        return true;
    ZQCPanel& panel = *m_Owner;
    // A missing id or an object of another class gives null, which the group treats as having no
    // such partner.
    m_LinkedCollage = FindPartner<ZQCCollage>(panel, m_CollageId);
    m_EditBox = FindPartner<ZQCEditBox>(panel, m_EditBoxId);
    m_ScrollBar = FindPartner<ZQCScrollBar>(panel, m_ScrollBarId);
    // Buttons that are not found stay in the list as null entries, so each walk over m_Members has
    // to test for null.
    for (int* id = m_MemberIds.First(); id != nullptr; id = m_MemberIds.Next(id))
        m_Members.push_back(FindPartner<ZQCCollageButton>(panel, *id));

    // A partner another group holds is taken over: that group hears that the partner went, so it
    // holds no pointer the partner's end would not clear.
    if (m_LinkedCollage != nullptr) {
        ZQCDisplayObject* previous = m_LinkedCollage->SetLinkedObject(this);
        if (previous != nullptr && previous != this)
            previous->OnNotify(kCollageGone, nullptr, 0, false);
    }
    if (m_EditBox != nullptr) {
        ZQCDisplayObject* previous = m_EditBox->SetGroup(this);
        if (previous != nullptr && previous != this)
            previous->OnNotify(kEditBoxGone, nullptr, 0, false);
    }
    if (m_ScrollBar != nullptr) {
        ZQCDisplayObject* previous = m_ScrollBar->SetListener(this);
        if (previous != nullptr && previous != this)
            previous->OnNotify(kBarGone, nullptr, 0, false);
        // Without a collage there are no cells to give the bar a range.
        if (m_LinkedCollage != nullptr) {
            const std::int32_t visible = m_LinkedCollage->GetVisibleCells();
            const std::int32_t cells = m_LinkedCollage->GetCellCount();
            // A page is nine tenths of the visible cells, rounded down but at least 1. With 35
            // cells and 10 visible the bar gets range 0 to 25 and page 9; with 1 visible cell, 0.9
            // would round to 0 and the page becomes 1.
            const std::int32_t page = std::max<std::int32_t>(1, static_cast<std::int32_t>(visible * 0.9));
            m_ScrollBar->SetRangeAndPage(0, cells - visible, page);
        }
    }
    for (ZQCCollageButton* member : m_Members) {
        if (member == nullptr)
            continue;
        ZQCGroupCollage* previous = member->SetGroup(this);
        // The notice makes the previous group drop its id list as well, so opening that group
        // again does not take the buttons back.
        if (previous != nullptr && previous != this) {
            // The other group lets go of all its members, this one among them.
            previous->OnNotify(kMemberGone, nullptr, 0, false);
            member->SetGroup(this);
        }
    }
    return true;
}

// The group has no picture of its own; it leaves the slate alone and reports success.
ZQCBool ZQCGroupCollage::Paint(ZQCSlate*, const ZQCRect&)
{
    return true;
}

bool ZQCGroupCollage::WalksTo(ZQCDisplayObject& object) const
{
    // The group itself is left out because its handler would start the same walk again without
    // end, and other groups because their walks could lead back here. Kinds for which the kind
    // table answers true are skipped too.
    return &object != this && dynamic_cast<ZQCGroupCollage*>(&object) == nullptr && !ObjectKindTableEntry(object.GetKind());
}

template <typename Call>
bool ZQCGroupCollage::WalkObjectsAt(const ZQCPoint& point, bool once, Call call)
{
    if (m_Owner == nullptr)
        return false;
    // The panel owns the group, so it lives while the group does.
    ZQCPanel* panel = m_Owner;
    // Handlers may add or remove panel objects, so the walk runs over a snapshot and not over the
    // live list.
    const ZQCDisplayObjectList::Snapshot objects(panel->GetObjects());
    bool taken = false;
    // Runs from the last object in the list to the first, so with once set only the last one under
    // the point is called.
    for (std::int32_t i = objects.GetCount() - 1; i >= 0; --i) {
        ZQCDisplayObject* object = objects.At(i);
        if (object == nullptr || !WalksTo(*object) || !object->HitTest(point))
            continue;
        // Set before the call, so the answer is true even when the handler ends the group or
        // closes the page.
        taken = true;
        call(*object);
        // The order matters: the panel is asked only when the group is still alive, since only
        // then is the panel sure to exist.
        if (once || IsDead() || panel->IsClosing())
            break;
    }
    return taken;
}

ZQCBool ZQCGroupCollage::OnMouseDown(const ZQCPoint& point)
{
    // A press goes to every eligible object under the point, whatever the earlier ones answered,
    // until the group dies or the panel closes. Moves and releases go to one object only.
    WalkObjectsAt(point, false, [&](ZQCDisplayObject& object) { (void)object.OnMouseDown(point); });
    return true;
}

ZQCBool ZQCGroupCollage::OnDoubleClick(const ZQCPoint& point)
{
    WalkObjectsAt(point, false, [&](ZQCDisplayObject& object) { (void)object.OnDoubleClick(point); });
    return true;
}

ZQCBool ZQCGroupCollage::OnMouseMove(const ZQCPoint& point)
{
    WalkObjectsAt(point, true, [&](ZQCDisplayObject& object) { (void)object.OnMouseMove(point); });
    return true;
}

ZQCBool ZQCGroupCollage::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    // The release goes to the first partner hit, in fixed order: edit box, scroll bar, buttons,
    // collage. Only when none of these takes it does the general walk look for another object.
    if (m_EditBox != nullptr && m_EditBox->HitTest(point)) {
        (void)m_EditBox->OnMouseUp(point, flag);
        return true;
    }
    if (ZQCScrollBar* bar = FindScrollBar(); bar != nullptr && bar->HitTest(point)) {
        (void)bar->OnMouseUp(point, flag);
        return true;
    }
    // A group with a button list ends the search here whether or not a button was hit, so the
    // collage and the general walk see a release only in a group without one.
    if (!m_Members.empty()) {
        for (ZQCCollageButton* member : m_Members) {
            if (member != nullptr && member->HitTest(point)) {
                (void)member->OnMouseUp(point, flag);
                // Leaving at once is required, not just quicker: the button's handler may have
                // emptied the list this loop walks.
                break;
            }
        }
        return true;
    }
    if (m_LinkedCollage != nullptr && m_LinkedCollage->HitTest(point)) {
        (void)m_LinkedCollage->OnMouseUp(point, flag);
        return true;
    }
    WalkObjectsAt(point, true, [&](ZQCDisplayObject& object) { (void)object.OnMouseUp(point, flag); });
    return true;
}

// Finds the item one page above the selection, measured from the selection's end. If it ends at
// cell 30 and 10 cells are visible, the search starts at cell 20; if it ends at cell 6, the start
// is held at 0. Answers -1 without a layout or a selection.
std::int32_t ZQCGroupCollage::PageUpItem(ZQCCollage& collage)
{
    ZQCGridLayout* layout = collage.GetStyleHandler();
    const std::int32_t selected = collage.GetSelectedItem();
    if (layout == nullptr || selected == -1)
        return -1;
    const std::int32_t end = layout->ItemEnd(selected);
    const std::int32_t position = std::max<std::int32_t>(0, end - collage.GetVisibleCells());
    std::int32_t item = layout->FirstVisibleItem(position);
    // A selected item as tall as the page or taller could be found again here. Stepping to the
    // previous item makes sure the key still moves upwards.
    if (item == -1 || layout->ItemEnd(item) >= end)
        item = layout->PreviousItem(selected);
    return item;
}

// The counterpart of PageUpItem, measured from the selection's start. With start 30, 10 visible
// cells and 35 cells in all, the position is the smaller of 40 and 35. The sum is taken in 64 bits
// so that it cannot overflow before the cell count limits it.
std::int32_t ZQCGroupCollage::PageDownItem(ZQCCollage& collage)
{
    ZQCGridLayout* layout = collage.GetStyleHandler();
    const std::int32_t selected = collage.GetSelectedItem();
    if (layout == nullptr || selected == -1)
        return -1;
    const std::int32_t start = layout->ItemStart(selected);
    const std::int32_t position = std::min<std::int64_t>(static_cast<std::int64_t>(start) + collage.GetVisibleCells(), layout->GetCellCount());
    std::int32_t item = layout->LastVisibleItem(position);
    // When the item found ends no further down than the selected one, the next item is taken so
    // that the key still advances.
    if (item == -1 || layout->ItemEnd(selected) >= layout->ItemEnd(item))
        item = layout->NextItem(selected);
    return item;
}

void ZQCGroupCollage::ActivateSelection()
{
    // Enter activates only in a group that has a button list. It passes argument 0, where a button
    // passes the argument from its own record.
    if (m_Members.empty() || m_LinkedCollage == nullptr)
        return;
    const std::int32_t selected = m_LinkedCollage->GetSelectedItem();
    if (selected != -1)
        (void)zq::ActivateCollageItem(*m_LinkedCollage, selected, 0);
}

ZQCBool ZQCGroupCollage::OnKey(const ZQCKeyMessage& key)
{
    if (key.m_MessageId == kCharacterMessage) {
        // Other characters are declined, which leaves them to the edit box that offered the key.
        // Enter is taken even when there is nothing to activate.
        if (key.m_KeyCode != kEnter)
            return false;
        ActivateSelection();
        return true;
    }
    ZQCCollage* collage = m_LinkedCollage;
    ZQCGridLayout* layout = collage != nullptr ? collage->GetStyleHandler() : nullptr;
    const std::int32_t selected = collage != nullptr ? collage->GetSelectedItem() : -1;
    std::int32_t item = -1;
    std::int32_t step = 0;
    // The navigation keys are answered true even without a collage or an item to go to, so an edit
    // box that offers them does not use them for its own caret. Up, Down and the page keys need a
    // selection to start from; Home and End do not.
    switch (key.m_KeyCode) {
    case kUpKey:
        step = kArrowStep;
        item = layout != nullptr && selected != -1 ? layout->PreviousItem(selected) : -1;
        break;
    case kDownKey:
        step = kArrowStep;
        item = layout != nullptr && selected != -1 ? layout->NextItem(selected) : -1;
        break;
    case kPageUpKey:
        step = kPageStep;
        item = collage != nullptr ? PageUpItem(*collage) : -1;
        break;
    case kPageDownKey:
        step = kPageStep;
        item = collage != nullptr ? PageDownItem(*collage) : -1;
        break;
    case kHomeKey:
        step = kHomeEndStep;
        // Starting from -1, which stands for no item, the step forward gives the first item; End
        // steps back from -1 to reach the last.
        item = layout != nullptr ? layout->NextItem(-1) : -1;
        break;
    case kEndKey:
        step = kHomeEndStep;
        item = layout != nullptr ? layout->PreviousItem(-1) : -1;
        break;
    default:
        return false;
    }
    // The link is read again instead of using the local pointer, because the lookups above may
    // have ended the collage and its notice clears only the member.
    if (item != -1 && m_LinkedCollage != nullptr)
        m_LinkedCollage->ForEachItemRedraw(item, step, &ZQCCollage::KeepSelectionVisible);
    return true;
}

void ZQCGroupCollage::TakeFocus()
{
    ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    if (page == nullptr || page->GetFocusObject() == this)
        return;
    page->SetFocusObject(this);
    // Changing the focus object can run other objects' code, so the group makes sure it is still
    // alive before it repaints.
    if (!IsDead())
        RepaintOwner(m_Rect);
}

void ZQCGroupCollage::LoseFocus()
{
    ZQCPage* page = m_Owner != nullptr ? m_Owner->GetWindow() : nullptr;
    // Only the present holder clears the page's focus; otherwise a late call would take it from
    // the object that has it now.
    if (page == nullptr || page->GetFocusObject() != this)
        return;
    page->ClearFocusObject();
    if (!IsDead())
        RepaintOwner(m_Rect);
}

std::int32_t ZQCGroupCollage::OnNotify(std::int32_t code, const ZQCString* text, std::int32_t value, ZQCBool flag)
{
    // Each partner call may end the group or a partner: the group asks whether it is dead, and
    // partners are read again from the members, which their notices clear.
    switch (code) {
    case kTextChanged: {
        // The text is copied because the partner calls below may end or change the sender that
        // owns it.
        const ZQCString typed = text != nullptr ? *text : ZQCString();
        if (!flag && m_EditBox != nullptr)
            m_EditBox->UpdateCaret();
        if (m_EditBox != nullptr) {
            const ZQCRect area = m_EditBox->GetRect();
            RepaintOwner(area);
            if (IsDead())
                return 0;
        }
        if (m_LinkedCollage != nullptr) {
            ZQCSortedData* data = m_LinkedCollage->GetDataHandler();
            const std::int32_t item = data != nullptr ? data->FindItemByName(typed) : -1;
            if (IsDead())
                return 0;
            // Without a data handler the item is -1 and is still passed on. The typed-search step
            // marks the change as coming from the edit box, which the selection notice below
            // checks.
            if (m_LinkedCollage != nullptr)
                m_LinkedCollage->ForEachItemRedraw(item, kTypedSearchStep, &ZQCCollage::KeepSelectionVisible);
            if (IsDead())
                return 0;
        }
        if (FindScrollBar() != nullptr && m_LinkedCollage != nullptr) {
            // The search may have scrolled the collage, so the bar is set to the top cell only
            // afterwards. FindScrollBar has just confirmed m_ScrollBar, so it can be used
            // directly.
            m_ScrollBar->SetPosition(m_LinkedCollage->GetTopCell());
            if (IsDead())
                return 0;
        }
        if (!m_Members.empty())
            UpdateMembers();
        break;
    }
    case kEditBoxGone:
        m_EditBox = nullptr;
        break;
    case kSelectionChanged:
        // A selection found by typing must not write back: after typing "ab", the full name of the
        // item found would replace the user's text. For other changes the box gets the selected
        // item's name, or an empty text without a selection.
        if (value != kTypedSearchStep && m_EditBox != nullptr) {
            ZQCString name;
            const std::int32_t selected = m_LinkedCollage != nullptr ? m_LinkedCollage->GetSelectedItem() : -1;
            ZQCSortedData* data = m_LinkedCollage != nullptr ? m_LinkedCollage->GetDataHandler() : nullptr;
            if (selected != -1 && data != nullptr)
                name = ItemName(*m_LinkedCollage, selected);
            if (IsDead())
                return 0;
            // The pointer refers to the local name, so it stays valid through the partner calls
            // that follow.
            const char* chars = name.GetText() != nullptr ? name.GetText() : "";
            const auto length = static_cast<std::int32_t>(std::strlen(chars));
            if (m_EditBox != nullptr)
                (void)m_EditBox->SetText(chars, false, false);
            if (IsDead())
                return 0;
            if (m_EditBox != nullptr)
                m_EditBox->TakeFocus();
            if (IsDead())
                return 0;
            if (m_EditBox != nullptr)
                (void)m_EditBox->SetSelection(length, 0, true);
            if (IsDead())
                return 0;
        }
        if (!m_Members.empty())
            UpdateMembers();
        break;
    case kScrolled:
        if (FindScrollBar() != nullptr && m_LinkedCollage != nullptr) {
            // A cell count that shrank narrows the bar's range before the position is set.
            const std::int32_t last = zq::SaturateToInt32(static_cast<std::int64_t>(m_LinkedCollage->GetCellCount()) - m_LinkedCollage->GetVisibleCells());
            std::int32_t minimum = 0;
            std::int32_t maximum = 0;
            m_ScrollBar->GetRange(minimum, maximum);
            // The range is only ever narrowed here. If Open set a maximum of 25 and the collage
            // now has 18 cells with 10 visible, last is 8 and becomes the maximum; a maximum at or
            // below last stays.
            if (last < maximum)
                m_ScrollBar->SetRange(minimum, last);
            m_ScrollBar->SetPosition(m_LinkedCollage->GetTopCell());
        }
        break;
    case kCollageGone:
        m_LinkedCollage = nullptr;
        break;
    case kBarMoved:
        if (FindScrollBar() != nullptr) {
            // Read before the collage scrolls, since scrolling may send notices that move the bar
            // or clear its pointer.
            const std::int32_t position = m_ScrollBar->GetPosition();
            if (m_LinkedCollage != nullptr)
                m_LinkedCollage->ScrollTo(position, &ZQCCollage::Redraw);
            if (IsDead())
                return 0;
        }
        // The focus goes to the edit box after the bar was used, so that typing can go on there.
        if (m_EditBox != nullptr)
            m_EditBox->TakeFocus();
        break;
    case kBarGone:
        m_ScrollBar = nullptr;
        break;
    case kMemberGone:
        // One button going dissolves the whole button list, and dropping the ids keeps a later
        // Open from linking the remaining ones.
        UnlinkMembers();
        m_MemberIds.RemoveAll();
        break;
    default:
        break;
    }
    return 0;
}

void ZQCGroupCollage::UpdateMembers()
{
    // The loop walks the live list, which holds because the button's OnSelectionChanged only
    // stores a number. A handler that retired a button or changed the group would empty the list
    // under the loop.
    for (ZQCCollageButton* member : m_Members) {
        if (member != nullptr)
            member->OnSelectionChanged();
    }
}

// The state is passed on to the collage and the edit box only; the scroll bar and the buttons keep
// theirs. Each call may end the group, hence the IsDead test before the next member is read.
void ZQCGroupCollage::Disable(ZQCBool redraw)
{
    SetStateBits(Disabled);
    if (m_LinkedCollage != nullptr)
        m_LinkedCollage->Disable(redraw);
    if (!IsDead() && m_EditBox != nullptr)
        m_EditBox->Disable(redraw);
    if (!IsDead() && redraw)
        RepaintOwner(m_Rect);
}

void ZQCGroupCollage::Enable(ZQCBool redraw)
{
    ClearStateBits(Disabled);
    if (m_LinkedCollage != nullptr)
        m_LinkedCollage->Enable(redraw);
    if (!IsDead() && m_EditBox != nullptr)
        m_EditBox->Enable(redraw);
    if (!IsDead() && redraw)
        RepaintOwner(m_Rect);
}

// The collage button.

ZQCCollageButton::~ZQCCollageButton()
{
    Retire();
}

void ZQCCollageButton::OnRetire()
{
    // The link is cleared before the group is told: its UnlinkMembers then no longer finds itself
    // as this button's group and does not call back into a retiring object.
    if (ZQCGroupCollage* group = std::exchange(m_Group, nullptr))
        group->OnNotify(ZQCGroupCollage::kMemberGone, nullptr, 0, false);
    ZQCButton::OnRetire();
}

ZQCBool ZQCCollageButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCButton::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadBool(m_Shown).ReadLong(m_ActivateArgument); });
}

ZQCBool ZQCCollageButton::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    // m_Shown governs the drawing alone; OnMouseUp does not look at it.
    if (m_Shown)
        (void)ZQCButton::Paint(slate, update);
    return true;
}

ZQCBool ZQCCollageButton::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    (void)ZQCButton::OnMouseUp(point, flag);
    // The base class's handling may end the button or unlink it, so IsDead is asked first and the
    // group only after it. A release outside the rectangle activates nothing.
    if (IsDead() || TestState(Disabled) || !m_Rect.Contains(point) || m_Group == nullptr)
        return true;
    if (ZQCCollage* collage = m_Group->GetCollage())
        (void)zq::ActivateCollageItem(*collage, collage->GetSelectedItem(), m_ActivateArgument);
    return true;
}

void ZQCCollageButton::OnSelectionChanged()
{
    ZQCCollage* collage = m_Group != nullptr ? m_Group->GetCollage() : nullptr;
    // Without a group or collage the last known selection is kept.
    if (collage != nullptr)
        m_LastSelection = collage->GetSelectedItem();
}

ZQCGroupCollage* ZQCCollageButton::SetGroup(ZQCGroupCollage* group)
{
    // Swaps the pointer and tells neither group; the caller gets the previous one and has to
    // notify it, as Open does.
    return std::exchange(m_Group, group);
}
