// The panel actions: stopping and rewinding every medium, resizing a panel with its page window,
// setting a property of the panel holding the action, showing or hiding the navigation palette,
// and moving, showing and hiding the navigator's small position markers at the places the title
// keeps for its pages.
#pragma once

#include "actions/ActionKinds.h"
#include "actions/OwnerPath.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCEventObject;

// An action that works on the object holding it. A copy keeps the owner and the owner's path, and
// finds the owner again by the path when it runs, so a copy queued behind the closing of its
// owner's page finds nobody.
class ZQCOwnerPathAction : public ZQCKeywordAction {
public:
    using ZQCKeywordAction::ZQCKeywordAction;
    // The owner's path is the source's, or the path of the owner when the source has none.
    ZQCOwnerPathAction(const ZQCOwnerPathAction& other);

protected:
    // The owner now: found by its path when the action has one, else the owner recorded; none
    // when it has gone.
    ZQCEventObject* FindOwner() const;

    zq::OwnerPath m_OwnerPath;
};

// Every playing medium stops and goes back to its start. Stores nothing.
class ZQCResetResourcesAction : public ZQCKeywordAction {
public:
    // A copy is left as constructed.
    ZQCResetResourcesAction() : ZQCKeywordAction(zq::act::ResetResources, NULL_RES, BaseCopy::Nothing) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    // BE16 id.
    void WriteToStore(ZQCBinaryWriter& writer) override;
    // What stopping the media answers.
    ZQCBool Execute() override;
};

// Gives panel m_PanelId of the open page m_PageId the size m_Width x m_Height from its top-left
// corner, and its page window that size at the page's place in the first page's client area.
class ZQCResizePanelAction : public ZQCKeywordAction {
public:
    ZQCResizePanelAction() : ZQCKeywordAction(zq::act::ResizePanel, NULL_RES) { }

    // BE32 page id, BE16 panel id, width and height (sign-extended). The owner becomes m_Target;
    // the action's own owner stays none.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // False when the page is not open, the panel is not on it or a size is below 0. The frame
    // strips of the template's border width beside the old and the new rectangle repaint.
    ZQCBool Execute() override;
    // A new ResizePanel with these parameters and the target, carrying the bindings, goes to the
    // scheduler; false when none can be made.
    ZQCBool Fire() override;

    // True.
    ZQCBool SetParameters(std::int32_t pageId, std::int32_t panelId, std::int32_t width, std::int32_t height, ZQCEventObject* target);

    std::int32_t m_PageId { 0 };
    std::int32_t m_PanelId { 0 };
    std::int32_t m_Width { 0 };
    std::int32_t m_Height { 0 };
    // The object that held the stored action; not owned, not used when the action runs, and not
    // taken by a copy.
    zq::NotCopied<ZQCEventObject*> m_Target { nullptr };
};

// Sets property m_PropertyId of the panel that draws the owner to the value of m_ValueType: 1 the
// integer, 2 the truth value, 3 the text.
class ZQCSetPanelPropertyAction : public ZQCOwnerPathAction {
public:
    ZQCSetPanelPropertyAction() : ZQCOwnerPathAction(zq::act::SetPanelProperty, NULL_RES) { }

    // BE16 property id, BE16 value type, then a BE16 integer (type 1), a BE16 truth value (type 2)
    // or a stored text of at most 512 bytes (type 3); the owner is recorded. False for any other
    // type.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Notes what it sets on the debug output. False without an owner or a panel, for another value
    // type, and when the panel refuses the property.
    ZQCBool Execute() override;

    std::int32_t m_PropertyId { 0 };
    std::int32_t m_ValueType { 0 };
    std::int32_t m_IntValue { 0 };
    ZQCBool m_BoolValue;
    ZQCString m_TextValue;
};

// Shows (SW_RESTORE) or hides the first open navigation palette page; true.
class ZQCShowNavigatorAction : public ZQCKeywordAction {
public:
    ZQCShowNavigatorAction() : ZQCKeywordAction(zq::act::ShowNavigator, NULL_RES) { m_Show = true; }

    // BE16 truth value.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // BE16 id, BE16 0 or 1.
    void WriteToStore(ZQCBinaryWriter& writer) override;
    ZQCBool Execute() override;

    ZQCBool m_Show;
};

// Moves object m_ObjectId of the navigation palette's first panel to the place the title keeps for
// the first open page, and shows it; a page kept at x 0 moves nothing. True.
class ZQCMoveSmallNavLocatorAction : public ZQCOwnerPathAction {
public:
    ZQCMoveSmallNavLocatorAction() : ZQCOwnerPathAction(zq::act::MoveSmallNavLocator, NULL_RES) { }

    // BE16 object id; the owner is recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;

    std::int32_t m_ObjectId { 0 };
};

// Shows object m_ObjectId of the owner's panel 132 pixels right of the place the title keeps for
// page m_PageId (419 on the right side) and 300 below it, and remembers it as the shown marker.
// True, doing nothing, without an owner, a panel or the object.
class ZQCShowPositionAction : public ZQCOwnerPathAction {
public:
    ZQCShowPositionAction() : ZQCOwnerPathAction(zq::act::ShowPosition, NULL_RES) { }

    // BE16 object id, BE16 side, BE32 page id; the owner is recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;

    std::int32_t m_ObjectId { 0 };
    std::int32_t m_RightSide { 0 };
    std::int32_t m_PageId { 0 };
};

// Hides the marker the last ShowPosition showed, while it is still there. Stores nothing; the
// owner is recorded. True.
class ZQCHidePositionAction : public ZQCOwnerPathAction {
public:
    ZQCHidePositionAction() : ZQCOwnerPathAction(zq::act::HidePosition, NULL_RES) { }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCHidePositionAction(const ZQCOwnerPathAction& source) : ZQCOwnerPathAction(source) { }
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override { return ReadOwnerOnly(reader, owner); }
    ZQCBool Execute() override;
};

// Registers the panel actions.
void RegisterPanelActionKinds(zq::KindRegistry& kinds);
