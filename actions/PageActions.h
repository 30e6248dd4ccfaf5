// The actions that change, open and close pages: CHANGEPAGE shows another page in an open page
// window of its kind, the page-open family opens a page over the others, CLOSEPAGE and CloseChild
// close one.
#pragma once

#include "actions/ActionKinds.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCDisplayObject;

// Shows page m_PageId in the open window of its page kind, reusing the panels both pages' templates
// share and playing the transition m_Transition (an index of the page-transition keywords) on the
// panels it changes. A stored one never runs itself: Fire begins the engine's modal state, sounds
// the navigation sound of a sound transition and schedules a copy, whose Execute ends the modal
// state, also when it fails; a copy dropped before it ran ends it, and the refresh suspension a
// navigation sound began, when it goes.
class ZQCPageChangeAction : public ZQCKeywordAction {
public:
    // A copy takes the page id and the transition; nothing of the base.
    ZQCPageChangeAction() : ZQCKeywordAction(zq::act::CHANGEPAGE, NULL_RES, BaseCopy::Nothing) { }
    ~ZQCPageChangeAction() override;
    void OnRetire() override;

    // BE32 page id, BE16 transition index (sign-extended).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Execute() override;
    ZQCBool Fire() override;
    // "m_PageName, " and the transition's keyword; the keyword is left out for an index outside
    // the table. 0.
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef&) override { return 5; }

    // The object argument is not used; true.
    ZQCBool SetParameters(const std::int32_t& pageId, std::int32_t transition, ZQCEventObject* object);
    // The transition becomes the first keyword with the effect code (-1 when none has it); true.
    ZQCBool SetParametersByName(const std::int32_t& pageId, std::int32_t effectCode, ZQCEventObject* object);

    std::int32_t m_PageId { 0 };
    std::int32_t m_Transition { 0 };

private:
    // Set on the copy that Fire scheduled after beginning the modal state (and suspending the
    // refresh for a navigation sound); cleared when the copy's Execute ends them.
    zq::NotCopied<ZQCBool> m_EndsModalState;
    zq::NotCopied<ZQCBool> m_EndsRefreshSuspension;
};

// CHANGEPAGE as the factory makes it, with a writer: BE16 id, BE32 page id, BE16 transition.
class ZQCChangePageAction : public ZQCPageChangeAction {
public:
    ZQCChangePageAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCChangePageAction(const ZQCPageChangeAction& source) : ZQCPageChangeAction(source) { }
    void WriteToStore(ZQCBinaryWriter& writer) override;
};

// Opens page m_PageId over the open pages, with the open transition m_OpenTransition (an index of
// the second transition list), which the engine keeps with the page. A stored one schedules a copy
// of its own id.
class ZQCPageOpenAction : public ZQCKeywordAction {
public:
    // A copy takes the page id and the open transition; nothing of the base.
    ZQCPageOpenAction() : ZQCKeywordAction(zq::act::OPENPAGE, NULL_RES, BaseCopy::Nothing) { }

    // BE32 page id, BE16 open transition (sign-extended).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Opens the page, or refreshes it when it is open; the engine's answer. The messages deferred
    // meanwhile are dropped when it fails.
    ZQCBool Execute() override;
    // A new action of this id with the page id and open transition, carrying the bindings; false
    // when none can be made.
    ZQCBool Fire() override;
    // "m_PageName, " and the open transition's keyword (left out outside the list). 0.
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef&) override { return 5; }

    // The object is not used; true.
    ZQCBool SetParameters(const std::int32_t& pageId, std::int32_t openTransition, ZQCEventObject* object);

    std::int32_t m_PageId { 0 };
    std::int32_t m_OpenTransition { 0 };

protected:
    ZQCBool OpenPage();
};

class ZQCOpenPageAction : public ZQCPageOpenAction {
public:
    ZQCOpenPageAction() = default;
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCOpenPageAction(const ZQCPageOpenAction& source) : ZQCPageOpenAction(source) { }
    // The page-open record; a page opened with a transition does not hold the queue.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    void WriteToStore(ZQCBinaryWriter& writer) override;
};

// Opens the page over the topmost window that is not independent (the form links use).
class ZQCAppendPageAction : public ZQCPageOpenAction {
public:
    ZQCAppendPageAction() { (void)SetId(zq::act::AppendPage); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCAppendPageAction(const ZQCPageOpenAction& source) : ZQCPageOpenAction(source) { }
    // False, opening nothing, when only independent windows are open.
    ZQCBool Execute() override;
};

// Opens the page of a find site: the site's name goes to the title first, and two copies run.
class ZQCFSOpenPageAction : public ZQCPageOpenAction {
public:
    ZQCFSOpenPageAction() { (void)SetId(zq::act::FSOPENPAGE); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCFSOpenPageAction(const ZQCPageOpenAction& source) : ZQCPageOpenAction(source) { }
    // The page-open record, then the site name as a stored text.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    ZQCBool Fire() override;

    // A copy owns its own text of the name.
    ZQCString m_SiteName;
};

// What FSSELECTPOPUP asks of the panel that draws its owner: the globe answers it.
class ZQCGlobeSiteFinder {
public:
    virtual ~ZQCGlobeSiteFinder() = default;
    // The pop-up page of the site whose icon is the object, in the periods shown; false and -1
    // when no site has the object as its icon.
    virtual ZQCBool FindSiteOfObject(ZQCDisplayObject* icon, std::int32_t& page) = 0;
};

// Opens the page of the globe site whose icon holds the action. Stores nothing: the reader records
// the owner.
class ZQCFSSelectPopupAction : public ZQCPageOpenAction {
public:
    ZQCFSSelectPopupAction() { (void)SetId(zq::act::FSSELECTPOPUP); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCFSSelectPopupAction(const ZQCPageOpenAction& source) : ZQCPageOpenAction(source) { }
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // The page the owner's globe gives for it opens as OPENPAGE opens its page; false, opening
    // nothing, without an owner on a globe or a site whose icon it is.
    ZQCBool Fire() override;
};

// Closes the window of page m_PageId; the base page is never closed. A stored one schedules a new
// CLOSEPAGE of the same page.
class ZQCClosePageAction : public ZQCKeywordAction {
public:
    ZQCClosePageAction() : ZQCKeywordAction(zq::act::CLOSEPAGE, NULL_RES) { }

    // BE32 page id.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // False for a page that is not open; true, closing nothing, for the base page.
    ZQCBool Execute() override;
    ZQCBool Fire() override;
    // "m_PageName". 0.
    int GetParameterText(ZQCString& text) override;
    int SetParameterText(const ZQCStringRef&) override { return 5; }

    ZQCBool SetTarget(const std::int32_t& pageId);
    // The second value is kept and copied; nothing reads it.
    ZQCBool SetParameters(const std::int32_t& pageId, std::int32_t value);
    std::int32_t GetTarget() const { return m_PageId; }
    // The target, whatever page that names.
    ZQCBool GetClosedPageId(std::int32_t& pageId) const override
    {
        pageId = m_PageId;
        return true;
    }

    std::int32_t m_PageId { 0 };
    std::int32_t m_Value { 0 };
};

// Closes the window opened after the current one. Stores nothing.
class ZQCCloseChildAction : public ZQCClosePageAction {
public:
    ZQCCloseChildAction() { (void)SetId(zq::act::CloseChild); }
    // A copy made from the action it specialises: that part copied, the rest as constructed.
    explicit ZQCCloseChildAction(const ZQCClosePageAction& source) : ZQCClosePageAction(source) { }
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCEventObject*) override { return true; }
    // False when there is no current page or no window after it.
    ZQCBool Fire() override;
};
