// The group control, which holds display objects of its own and keeps one of them selected, and
// the radio buttons it is made for: the plain radio button and the toggle radio button, whose
// selection is one of the title's on/off options.
#pragma once

#include "foundation/ZQCString.h"
#include "objects/ZQCButton.h"
#include "pages/ZQCDisplayObject.h"

#include <cstdint>

// A display object that holds its members and keeps one of them as its selection. The panel sees
// only the group: its hit test is the group's own rectangle, which covers the members, and the
// group passes paints, loads, frees and moves on to them. A release on a member clicks the old
// selection (which turns a radio button off) and then the member (which turns it on). The members
// know the group's panel as their own but are not in its list; they go with the group.
class ZQCGroupControl : public ZQCDisplayObject {
public:
    // The cursor is "Arrow" until the record says otherwise.
    ZQCGroupControl();
    ~ZQCGroupControl() override;
    void OnRetire() override;
    // The members die with the group: none acts, or reaches the panel, once it is dead.
    void OnDead() override;

    // Passed on to every member in list order; false at the first member that answers false, or
    // when the group went during the walk; true with no members.
    ZQCBool DrawToDC(HDC dc) override;
    ZQCBool Open() override;
    ZQCBool Close() override;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // The base record, a BE16 member count (none when 0 or below), then each member's BE16 kind
    // and its own record, each member taking the group's panel as its owner. False, with the
    // members read so far kept, when a field does not read, a member's kind is unknown (message
    // 1030), is a group itself (groups do not nest) or its record does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // A press only makes the group the panel's capture object: the members hear of it at the
    // release.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // Selects the first member whose rectangle holds the point (edges in; its Disabled state and
    // Visible flag play no part): the old selection, while it answers IsSelected, is clicked at
    // the last click point, the pages opened over the panel are closed and the member is clicked
    // at the point. A release on the selection clicks it again only when it is no longer
    // selected. The walk ends when the group or its page goes in the middle. True.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // The first member under the point takes the move, with the panel's PageCloseIfClicked flag
    // cleared meanwhile, so that it shows its own cursor; with none the group's cursor shows.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

    // The selection is told to deselect, and stays the selection. True.
    ZQCBool ClearSelection();
    ZQCBool ResetSelection() override { return ClearSelection(); }
    // The first member with the id becomes the selection, which is not told and not repainted;
    // nothing changes when no member has it. True.
    ZQCBool SelectById(std::int32_t id);

    ZQCDisplayObjectList& GetMembers() { return m_Members; }
    ZQCDisplayObject* GetSelection() const { return m_Selection; }
    ZQCPoint GetLastClickPoint() const { return m_LastClickPoint; }

private:
    // The first member whose rectangle holds the point, or none.
    ZQCDisplayObject* MemberAt(const ZQCPoint& point);
    // Whether the group still lives and its panel is not closing.
    bool IsStillOpen(const ZQCPanel* panel) const;
    // A press and a release at the point on the member, as a click of the user's would give it.
    void ClickMember(ZQCDisplayObject& member, const ZQCPoint& point, ZQCBool flag);
    // Runs the call on every member in list order while the group lives; false at the first
    // member that answers false or when the group went.
    template <typename Call>
    ZQCBool PassOn(Call call);

    // Owns the members, which die last of the group's own parts.
    ZQCDisplayObjectList m_Members;
    // A member, or none; members go only with the group.
    ZQCDisplayObject* m_Selection { nullptr };
    ZQCPoint m_LastClickPoint;
};

// A two-state button of a group: its highlight picture shows while it is selected, each accepted
// release turns it on or off, and turning on fires on_click with its kind. Its rectangle takes
// the size of its normal picture when it loads.
class ZQCRadioButton : public ZQCButton {
public:
    // The button's pictures, then the rectangle's size from the normal picture (0 by 0 without
    // one). The answer is the button's.
    ZQCBool Open() override;
    // The button record, then the group name (BE16 length and its bytes) and a BE16 value. False
    // when any of them does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The disabled picture while Disabled, else the highlight while selected, else the normal
    // one; the Visible flag plays no part. True.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // Notes the press. True.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // After a press, unless Disabled or the flag is set: the selection turns over, the button is
    // repainted, and when it turned on with the point inside, on_click fires. True.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // The display-object base's move: the button's cursor, or the arrow while the panel closes
    // its pages on a click.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    ZQCStringRef GetGroupName() const override { return m_GroupName; }
    ZQCBool IsSelected() override { return m_Selected; }
    // Turns off and shows it, firing nothing.
    void Deselect() override;

    // The id of the group control a toggle radio button selects itself in.
    std::int32_t GetValue() const { return m_Value; }
    // The group control a toggle radio button found when it loaded on, or none; it is forgotten
    // when that group goes.
    ZQCGroupControl* GetGroupControl() const { return m_GroupControl; }
    void ForgetGroupControl(const ZQCGroupControl* group)
    {
        if (m_GroupControl == group)
            m_GroupControl = nullptr;
    }

protected:
    std::int32_t m_Value { 0 };
    ZQCString m_GroupName;
    ZQCBool m_Selected;
    // A group of the same panel; never read after that group's destructor has run.
    ZQCGroupControl* m_GroupControl { nullptr };
};

// A radio button whose selection is the title's option numbered by its object id: it takes the
// option's state when it loads, making the group named by its value select it when on, and writes
// its state back to the option at every paint, so the options hold what the screen shows. A
// button whose option the title lacks starts off and writes nothing.
class ZQCToggleRadioButton : public ZQCRadioButton {
public:
    ZQCBool Open() override;
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
};
