// The group collage, which ties a collage to its scroll bar, its edit box and the buttons that act
// on its selected item, and the collage button, one of those buttons.
#pragma once

#include "foundation/ZQCList.h"
#include "objects/ZQCButton.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>
#include <vector>

class ZQCCollage;
class ZQCCollageButton;
class ZQCEditBox;
class ZQCScrollBar;

// An invisible object laid over its partners, which it finds by object id when it opens. It hands
// the presses it takes on to the objects beneath it, turns keys into moves of the collage's
// selection, and relays its partners' notices: a selection in the collage puts the item's name,
// wholly selected, into the edit box and moves the scroll bar; typing in the edit box selects the
// first item whose name sorts at or after the text; the scroll bar scrolls the collage. Partners
// are linked only when they are of their role's class. Each partner tells the group when it goes
// (notices 2, 6, 8 and 9), and the group's end unlinks those left, so neither side ever holds a
// pointer to the other after it went.
class ZQCGroupCollage : public ZQCDisplayObject {
public:
    // Notices the group hears.
    static constexpr std::int32_t kTextChanged = 1;
    static constexpr std::int32_t kEditBoxGone = 2;
    static constexpr std::int32_t kSelectionChanged = 3;
    static constexpr std::int32_t kScrolled = 4;
    static constexpr std::int32_t kCollageGone = 6;
    static constexpr std::int32_t kBarMoved = 7;
    static constexpr std::int32_t kBarGone = 8;
    static constexpr std::int32_t kMemberGone = 9;

    ZQCGroupCollage() = default;
    // Unlinks the partners still linked to it.
    ~ZQCGroupCollage() override;
    void OnRetire() override;

    // The base record, then the collage, edit-box and scroll-bar ids (each behind a flag), the
    // member ids and the partner id (behind a flag); false when any of it does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Finds the partners on the owner panel and links them; a scroll bar takes the range of the
    // collage's cells less those it shows and a page of nine tenths of them. The position
    // partner's id is kept but nothing is linked to it: no kind here answers its calls. Opens
    // after its partners, which it lies above. True, also when partners are missing.
    ZQCBool Open() override;
    // Draws nothing.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // Every object beneath the point, topmost first, takes the press or the double click; the
    // first of them takes a move. Group collages are passed over, so two overlapping groups never
    // hand presses to each other. True.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnDoubleClick(const ZQCPoint& point) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // The first to accept the point takes the release: the edit box, the scroll bar, then the
    // members in record order when there are members (nothing else then), else the collage and
    // the objects beneath. True.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // Enter activates the selected item (only in a group with members); the arrows, Page Up,
    // Page Down, Home and End move the collage's selection and keep it in view. Those answer
    // true even when nothing moves; every other key false.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;
    // Becomes, or stops being, the page's focus object, repainting its rectangle.
    void TakeFocus() override;
    void LoseFocus() override;
    // The partners' notices, as the class comment says; the answer is 0.
    std::int32_t OnNotify(std::int32_t code, const ZQCString* text, std::int32_t value, ZQCBool flag) override;

    // Disabled set or cleared on the group, the collage and the edit box; with redraw the group's
    // rectangle repaints.
    virtual void Disable(ZQCBool redraw);
    virtual void Enable(ZQCBool redraw);
    virtual ZQCCollage* GetCollage() { return m_LinkedCollage; }

    // Every member records the collage's selected item.
    void UpdateMembers();

    ZQCEditBox* GetEditBox() const { return m_EditBox; }
    ZQCScrollBar* GetScrollBar() const { return m_ScrollBar; }
    // The member array: one entry per member id, none where no collage button has the id; empty
    // when the group has no members.
    const std::vector<ZQCCollageButton*>& GetMembers() const { return m_Members; }

protected:
    // The key actions.
    std::int32_t PageUpItem(ZQCCollage& collage);
    std::int32_t PageDownItem(ZQCCollage& collage);
    void ActivateSelection();
    // The object takes part in the group's mouse walks: not the group itself, not a group
    // collage, not a kind the engine marks.
    bool WalksTo(ZQCDisplayObject& object) const;
    // Hands the call to the objects beneath the point, topmost first, while the group and its
    // panel last; with once only the first of them. Whether an object took it.
    template <typename Call>
    bool WalkObjectsAt(const ZQCPoint& point, bool once, Call call);
    // The scroll bar while it is still an object of the group's panel; forgotten otherwise. A bar
    // tells only a listener in its panel's list that it goes, which a panel being emptied no
    // longer holds.
    ZQCScrollBar* FindScrollBar();
    // Clears every partner's link to the group and forgets the partners.
    void UnlinkPartners();
    void UnlinkMembers();

    ZQCIntList m_MemberIds;
    // Partners; not owned. Each goes none when its partner tells that it goes.
    ZQCCollage* m_LinkedCollage { nullptr };
    std::vector<ZQCCollageButton*> m_Members;
    ZQCEditBox* m_EditBox { nullptr };
    ZQCScrollBar* m_ScrollBar { nullptr };
    std::int32_t m_CollageId { -1 };
    std::int32_t m_EditBoxId { -1 };
    std::int32_t m_ScrollBarId { -1 };
    std::int32_t m_PartnerId { -1 };
};

// A button that activates the collage's selected item through its group when released over it.
// It may be hidden, and it passes its own argument to the item's activation.
class ZQCCollageButton : public ZQCButton {
public:
    ZQCCollageButton() = default;
    // Tells the group that it goes (notice 9), which unlinks every member.
    ~ZQCCollageButton() override;
    void OnRetire() override;

    // The button record, then the shown flag and the BE32 activation argument; false when any of
    // it does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The button's picture while shown; nothing otherwise. True.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // The button's release and events first; then, when it is enabled, the point lies in it and
    // the group has a collage, the collage's selected item is activated with the argument. True.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // Records the collage's selected item.
    virtual void OnSelectionChanged();

    // The group, or none; the previous one.
    ZQCGroupCollage* SetGroup(ZQCGroupCollage* group);
    ZQCGroupCollage* GetGroup() const { return m_Group; }
    std::int32_t GetLastSelection() const { return m_LastSelection; }
    ZQCBool IsShown() const { return m_Shown; }
    std::int32_t GetActivateArgument() const { return m_ActivateArgument; }

private:
    // Not owned: the group sets none before it goes.
    ZQCGroupCollage* m_Group { nullptr };
    std::int32_t m_LastSelection { -1 };
    ZQCBool m_Shown { true };
    std::int32_t m_ActivateArgument { 0 };
};

namespace zq {

// The data handler's activation of the collage's item with the argument; the handler's answer,
// false without a handler. The activation may end the collage (an action that closes its page).
ZQCBool ActivateCollageItem(ZQCCollage& collage, std::int32_t item, std::int32_t argument);

}
