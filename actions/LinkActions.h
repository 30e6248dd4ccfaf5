// The link actions, which move the user from the open pages to a stored page location through
// scheduled page actions, the Back action that goes one step back in the title's page history,
// the Prescroll step of a link, and the paint pump used between a jump's steps.
#pragma once

#include "actions/ActionKinds.h"
#include "engine/ZQCPageLocation.h"
#include "foundation/Allocation.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCBinding;

// A jump compares the open pages with m_Target (level 0 the base page, -1 meaning the present
// one; levels 1 and up the child pages with their open transitions) and schedules the page actions
// that turn one into the other: CLOSEPAGE of the levels that must go, deepest first, CHANGEPAGE of
// the base page, AppendPage of the levels that must come; then a follow-up link that counts
// those actions as they finish, allows on_open again, paints the pages they opened and, when it
// runs last, ends the jump's refresh batch and the title's link state. A stored link is never
// cloned for the scheduler.
class ZQCPageLinkAction : public ZQCKeywordAction {
public:
    ZQCPageLinkAction();
    // A follow-up of a jump that scheduled pendingCount actions (noAppend: none of them an
    // AppendPage): it binds itself after AppendPage, CLOSEPAGE and CHANGEPAGE.
    ZQCPageLinkAction(std::int32_t pendingCount, ZQCBool noAppend);
    // A copy is a new link aimed at the source's target and index: nothing of the action base and
    // nothing of a follow-up's state.
    ZQCPageLinkAction(const ZQCPageLinkAction& other);
    // Removes the follow-up's bindings. A follow-up that never ran ends what its jump began.
    ~ZQCPageLinkAction() override;
    void OnRetire() override;

    // BE32 index, then the target location.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    void WriteToStore(ZQCBinaryWriter& writer) override;
    // The jump. False, scheduling nothing, when the open pages cannot be captured, the target has
    // no base level or names the present base page while none is open; false when an action cannot
    // be made (those already scheduled still run).
    ZQCBool Fire() override;
    // The follow-up's end of the jump; true.
    ZQCBool Execute() override;
    // The follow-up hears one of its jump's actions finish; others are not counted.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;
    // Writes nothing; 0.
    int GetParameterText(ZQCString&) override { return 0; }

    // The index and a copy of the location (none when it has no pages); true (a copy that cannot
    // be made leaves an empty target, which nothing reads).
    ZQCBool SetTarget(const ZQCPageLocation& target, std::int32_t index);
    // The location the reference names in the title's link table, and its extra value as the
    // index; false, the target unchanged, when the table or the entry cannot be had.
    ZQCBool SetTargetByObject(const ZQCLinkRef& key);
    const ZQCPageLocation& GetTarget() const { return m_Target; }
    std::int32_t GetTargetIndex() const { return m_Index; }

    ZQCPageLocation m_Target;
    std::int32_t m_Index { 0 };
    ZQCBinding* m_AppendBinding { nullptr };
    ZQCBinding* m_CloseBinding { nullptr };
    ZQCBinding* m_ChangeBinding { nullptr };
    std::int32_t m_PendingCount { 0 };
    ZQCBool m_NoAppend { true };

protected:
    // The follow-up a jump of this kind schedules; null when none can be made.
    virtual std::unique_ptr<ZQCPageLinkAction> MakeFollowUp(std::int32_t pendingCount, ZQCBool noAppend);
    // Link adds the Prescroll step to a jump that opens nothing.
    virtual ZQCBool AddsPrescroll() { return false; }

private:
    // The target becomes a copy of the location; one without pages leaves the link without a target.
    // False when the copy cannot be made.
    ZQCBool TakeTarget(const ZQCPageLocation& target);
    // Fire's scheduling, after the present location was taken; false when an action cannot be made.
    ZQCBool ScheduleJump(const ZQCPageLocation& present, std::int32_t baseId, std::int32_t& pending, ZQCBool& noAppend,
        std::vector<ZQCAction*>& scheduled);

    // The follow-up's own state: the actions its jump scheduled and not yet finished, whether its
    // jump began the link state (and suppressed on_open), and what it has ended since.
    std::vector<ZQCAction*> m_Scheduled;
    ZQCBool m_BeganJump;
    ZQCBool m_SuppressedOpen;
    ZQCBool m_ControlsOpen;
    ZQCBool m_AllowedOpen;
    ZQCBool m_Executed;
};

class ZQCLinkAction : public ZQCPageLinkAction {
public:
    ZQCLinkAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCLinkAction(const ZQCPageLinkAction& source) : ZQCPageLinkAction(source) { }
    ZQCLinkAction(std::int32_t pendingCount, ZQCBool noAppend) : ZQCPageLinkAction(pendingCount, noAppend) { }

protected:
    std::unique_ptr<ZQCPageLinkAction> MakeFollowUp(std::int32_t pendingCount, ZQCBool noAppend) override;
    ZQCBool AddsPrescroll() override { return true; }
};

// The link kind tours record: its text form is its index.
class ZQCLink2Action : public ZQCPageLinkAction {
public:
    ZQCLink2Action() { (void)SetId(zq::act::Link2); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCLink2Action(const ZQCPageLinkAction& source) : ZQCPageLinkAction(source) { }
    // The index followed by ",". 0.
    int GetParameterText(ZQCString& text) override;
};

// One step back in the title's page history; the history's answer. Stores nothing.
class ZQCBackAction : public ZQCKeywordAction {
public:
    ZQCBackAction() : ZQCKeywordAction(zq::act::Back, NULL_RES) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    ZQCBool Execute() override;
};

// Moves the scrolling text of the current page to a link's index. Made by Link only.
class ZQCPrescrollAction : public ZQCKeywordAction {
public:
    ZQCPrescrollAction() : ZQCKeywordAction(zq::act::Prescroll, NULL_RES) { }
    ZQCBool SetParameters(std::int32_t position);
    // The first scrolling text of the current page, and the scroll bar that drives it, go to the
    // position; true, also when the page has none.
    ZQCBool Execute() override;

    std::int32_t m_Position { 0 };
};

// While a paint waits in the queue, removes queued messages one at a time, throwing mouse
// messages away and dispatching the others, until a WM_PAINT was dispatched or the queue is empty.
void PumpPaintMessages();
// The engine's last click point becomes the centre of the first panel of the first open page; it
// stays as it is when there is no such panel.
void SetClickPointToPageCentre();
