// Link jumps, their follow-up, Back and Prescroll. A follow-up's notices arrive while the scheduler
// runs its jump's actions, and its paint pump dispatches any message: nothing of the follow-up is
// used after a call that pumps.
#include "actions/LinkActions.h"

#include "actions/PageActions.h"
#include "engine/AmbientSoundControl.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCPageHistory.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCScrollBitmap.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr UINT kMouseFirst = 0x0200;
constexpr UINT kMouseLast = 0x0209;
constexpr UINT kRefreshMessage = WM_USER + 1;

// Null when there is no engine yet or it has no title, so callers test the result before using it.
ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

// Hands a made action over to the scheduler as its own, at the tail or the head; answers the
// action, which the scheduler now owns, or null when it was not queued (and is gone).
ZQCAction* HandOver(ZQCEngine& engine, std::unique_ptr<ZQCAction> made, bool atHead)
{
    // Taken before the move, which leaves the smart pointer empty. The raw pointer is returned
    // only when the scheduler accepted the action.
    ZQCAction* action = made.get();
    const ZQCBool queued = atHead ? engine.ScheduleFirst(std::move(made)) : engine.Schedule(std::move(made));
    return queued ? action : nullptr;
}

}

void PumpPaintMessages()
{
    // The high word tells what is in the queue now; the low word would only tell what was added
    // since the last call. With no paint waiting, nothing is removed, not even mouse messages.
    if (HIWORD(GetQueueStatus(QS_PAINT)) == 0)
        return;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the message out, so skipping the dispatch discards it for
        // good: a click made between two steps of a jump reaches no window.
        if (message.message >= kMouseFirst && message.message <= kMouseLast)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // Windows keeps a WM_PAINT in the queue until the window's update region is validated,
        // even with PM_REMOVE. Stopping after the first one keeps a window that does not validate
        // from holding the loop here forever.
        if (message.message == WM_PAINT)
            return;
    }
}

void SetClickPointToPageCentre()
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->GetFirstOpenPage()) : nullptr;
    // Each link of the chain may be missing: no open page, a page without contents, or contents
    // without a panel. The click point is then left alone.
    ZQCPanel* panel = page != nullptr && page->GetPageContents() != nullptr ? page->GetPageContents()->GetPanels().First() : nullptr;
    if (panel == nullptr)
        return;
    // The centre is the mean of opposite edges: left 100, right 540, top 40 and bottom 440 give
    // (320, 240). The sums are halved before they are narrowed to 16 bits.
    const ZQCRect rect = panel->GetRect();
    engine->Focus().SetLastMousePoint(ZQCPoint(static_cast<std::int16_t>((rect.m_Left + rect.m_Right) / 2),
        static_cast<std::int16_t>((rect.m_Top + rect.m_Bottom) / 2)));
}

ZQCPageLinkAction::ZQCPageLinkAction() : ZQCKeywordAction(zq::act::Link, NULL_RES, BaseCopy::Nothing) { }

// Delegating to the default constructor leaves the three bindings null, so a copy listens to
// nothing. The id comes from the source, so a copy of a Link2 keeps that id.
ZQCPageLinkAction::ZQCPageLinkAction(const ZQCPageLinkAction& other) : ZQCPageLinkAction()
{
    (void)SetId(other.GetId());
    // A copy whose target cannot be made has none, and its firing fails.
    (void)SetTarget(other.m_Target, other.m_Index);
}

ZQCPageLinkAction::ZQCPageLinkAction(std::int32_t pendingCount, ZQCBool noAppend)
    : ZQCKeywordAction(zq::act::Link, NULL_RES, BaseCopy::Nothing)
    , m_PendingCount(pendingCount)
    , m_NoAppend(noAppend)
{
    // The three bindings are kept for two uses: PostNotify recognises its own notices by them, and
    // OnRetire removes them.
    m_AppendBinding = BindActionPost(this, zq::act::AppendPage, 0, nullptr);
    m_CloseBinding = BindActionPost(this, zq::act::CLOSEPAGE, 0, nullptr);
    m_ChangeBinding = BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr);
}

ZQCPageLinkAction::~ZQCPageLinkAction()
{
    // Called here and not left to the base class: once a base destructor runs, a virtual call no
    // longer reaches this class's OnRetire.
    Retire();
}

void ZQCPageLinkAction::OnRetire()
{
    ZQCKeywordAction::OnRetire();
    Unbind(m_AppendBinding);
    Unbind(m_CloseBinding);
    Unbind(m_ChangeBinding);
    // Whatever became of the page actions it waited for (run, flushed or dropped with their
    // page), on_open is free again once the jump's last step goes.
    if (m_SuppressedOpen && !m_AllowedOpen)
        AllowEvent(zq::evt::on_open.Get());
    // Fire sets m_BeganJump once the jump has opened its update batch and link state, and Execute
    // sets m_Executed when it closes them. Testing both means they are closed either there or
    // here, not twice.
    if (!m_BeganJump || m_Executed)
        return;
    // Dropped before it ran (the scheduler was flushed): the jump's state ends here, once.
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr)
        engine->EndUpdate();
    if (ZQCTitleAppBase* title = Title())
        title->EndLink();
    // The ambient sound the jump's page change held back starts once the flush is over: a player
    // queued while the flush empties the queues would go with them.
    if (ZQCIdleScheduler* scheduler = engine != nullptr ? engine->GetScheduler() : nullptr)
        scheduler->CallAfterFlush(zq::AmbientLinkEnded);
}

ZQCBool ZQCPageLinkAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    // The target is read only when the index was read; a failed index read leaves m_Target as it
    // was.
    return reader.ReadField([&] { reader.ReadLong(m_Index); }) && m_Target.Read(reader);
}

void ZQCPageLinkAction::WriteToStore(ZQCBinaryWriter& writer)
{
    // The id goes first, but ReadFromStore starts at the index, so whoever loads a stored link
    // must consume the id before calling it.
    writer.WriteActionId(m_Id).WriteLong(m_Index);
    m_Target.Write(writer);
}

ZQCBool ZQCPageLinkAction::SetTarget(const ZQCPageLocation& target, std::int32_t index)
{
    m_Index = index;
    return TakeTarget(target);
}

ZQCBool ZQCPageLinkAction::TakeTarget(const ZQCPageLocation& target)
{
    // A location copy keeps its own path when the other has none; a link's old target must not
    // stay behind a target without pages.
    if (target.GetCount() < 1)
        m_Target.Clear();
    else if (&target != &m_Target)
        return m_Target.SetFromObject(target);
    return true;
}

ZQCBool ZQCPageLinkAction::SetTargetByObject(const ZQCLinkRef& key)
{
    ZQCTitleAppBase* title = Title();
    ZQCLinkTargetTable* table = title != nullptr ? title->LoadTitleList() : nullptr;
    if (table == nullptr)
        return false;
    // From here on there is no early return, so the loaded table is released whether or not the
    // key is found. The location comes out of that table and is therefore taken over before the
    // release.
    bool found = false;
    if (const ZQCPageLocation* location = table->Lookup(key)) {
        found = static_cast<bool>(TakeTarget(*location));
        m_Index = key.m_Extra;
    }
    title->ReleaseLinkTable();
    return found;
}

std::unique_ptr<ZQCPageLinkAction> ZQCPageLinkAction::MakeFollowUp(std::int32_t pendingCount, ZQCBool noAppend)
{
    return zq::MakeNoThrow<ZQCPageLinkAction>(pendingCount, noAppend);
}

// Keeps the follow-up of a Link a Link too. Link2 has no override and gets a plain
// ZQCPageLinkAction from the base.
std::unique_ptr<ZQCPageLinkAction> ZQCLinkAction::MakeFollowUp(std::int32_t pendingCount, ZQCBool noAppend)
{
    return zq::MakeNoThrow<ZQCLinkAction>(pendingCount, noAppend);
}

ZQCBool ZQCPageLinkAction::ScheduleJump(const ZQCPageLocation& present, std::int32_t baseId, std::int32_t& pending,
    ZQCBool& noAppend, std::vector<ZQCAction*>& scheduled)
{
    ZQCEngine& engine = *GetEngine();
    // Tracks whether the jump only closes pages or changes nothing. A base page change or an
    // append clears it, and the Prescroll step is then left out.
    bool nothingOpened = true;
    // A present location without pages has no base page, which any target base differs from.
    if (present.GetCount() < 1 || baseId != present.GetPage(0)) {
        std::unique_ptr<ZQCPageChangeAction> change = zq::MakeNoThrow<ZQCPageChangeAction>();
        if (change == nullptr)
            return false;
        if (!change->SetParameters(baseId, m_Target.GetValue(), nullptr))
            return false;
        ZQCAction* handed = HandOver(engine, std::move(change), false);
        if (handed == nullptr)
            return false;
        // The pointer serves as an identity only: PostNotify compares it with the finished action
        // and does not read through it, as the scheduler owns the object.
        scheduled.push_back(handed);
        ++pending;
        nothingOpened = false;
    }
    const std::int32_t targetDepth = m_Target.GetCount();
    const std::int32_t presentDepth = present.GetCount();
    bool closeBefore = false;
    bool openBefore = false;
    // Once a level is replaced, every deeper one is too, even if its page is the same. From pages
    // 10, 20, 30 to 10, 25, 30, level 1 differs and level 2 inherits both flags, so the queue
    // becomes close 30, close 20, append 25, append 30, with four actions pending.
    for (std::int32_t level = 1; level < std::max(targetDepth, presentDepth); ++level) {
        const bool beyondTarget = level >= targetDepth;
        const bool beyondPresent = level >= presentDepth;
        const bool differs = !beyondTarget && !beyondPresent && m_Target.GetPage(level) != present.GetPage(level);
        const bool close = !beyondPresent && (closeBefore || beyondTarget || differs);
        const bool open = !beyondTarget && (openBefore || beyondPresent || differs);
        closeBefore = close;
        openBefore = open;
        if (close) {
            std::unique_ptr<ZQCClosePageAction> closing = zq::MakeNoThrow<ZQCClosePageAction>();
            if (closing == nullptr)
                return false;
            if (!closing->SetTarget(present.GetPage(level)))
                return false;
            // The loop climbs from level 1 and each close goes to the head of the queue, so the
            // deepest page closes first and all closes run before the base change and the appends
            // at the tail.
            ZQCAction* handed = HandOver(engine, std::move(closing), true);
            if (handed == nullptr)
                return false;
            scheduled.push_back(handed);
            ++pending;
        }
        if (open) {
            std::unique_ptr<ZQCAppendPageAction> append = zq::MakeNoThrow<ZQCAppendPageAction>();
            if (append == nullptr)
                return false;
            if (!append->SetParameters(m_Target.GetPage(level), m_Target.GetEntryValue(level), nullptr))
                return false;
            ZQCAction* handed = HandOver(engine, std::move(append), false);
            if (handed == nullptr)
                return false;
            scheduled.push_back(handed);
            ++pending;
            nothingOpened = false;
            noAppend = false;
        }
    }
    // From 10, 20, 30 to 10, 20 only page 30 closes, so a Link scrolls the page that stays. The
    // step is not added to the pending count or the list, so the follow-up does not count it.
    if (nothingOpened && AddsPrescroll()) {
        std::unique_ptr<ZQCPrescrollAction> prescroll = zq::MakeNoThrow<ZQCPrescrollAction>();
        if (prescroll == nullptr)
            return false;
        if (!prescroll->SetParameters(m_Index))
            return false;
        (void)HandOver(engine, std::move(prescroll), false);
    }
    return true;
}

ZQCBool ZQCPageLinkAction::Fire()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = Title();
    if (engine == nullptr || engine->GetScheduler() == nullptr || title == nullptr || m_Target.GetCount() < 1)
        return false;
    const ZQCPageLocation* present = title->CaptureLocation(nullptr);
    if (present == nullptr)
        return false;
    std::int32_t baseId = m_Target.GetPage(0);
    // -1 stands for the base page now open, so it can only be resolved while a page is open. The
    // resolved id then equals the present one and no page change is scheduled.
    if (baseId == -1) {
        if (present->GetCount() < 1)
            return false;
        baseId = present->GetPage(0);
    }

    // A stored link can fire again, so the results of an earlier jump are cleared before
    // ScheduleJump counts anew.
    m_PendingCount = 0;
    m_NoAppend = true;
    std::vector<ZQCAction*> scheduled;
    if (!ScheduleJump(*present, baseId, m_PendingCount, m_NoAppend, scheduled))
        return false;
    std::unique_ptr<ZQCPageLinkAction> made = MakeFollowUp(m_PendingCount, m_NoAppend);
    if (made == nullptr)
        return false;
    if (!made->SetTarget(m_Target, 0))
        return false;
    made->m_Scheduled = std::move(scheduled);
    made->CopyBindings(*this);
    // The scheduler owns the follow-up from here on.
    ZQCPageLinkAction* followUp = made.get();
    // Queued at the tail, behind the page actions and any Prescroll, so its Execute comes after
    // all of them.
    if (!engine->Schedule(std::move(made)))
        return false;

    // The link state and update batch are opened only once the follow-up that closes them is
    // queued; the failure returns above therefore leave neither open.
    title->BeginLink();
    title->SetLinkIndex(m_Index);
    // A jump that finds on_open held back already (a tour replay) leaves it to its holder.
    followUp->m_ControlsOpen = !IsEventBlocked(zq::evt::on_open);
    // A jump with a single counted action does not block on_open. With more, the event stays
    // blocked until PostNotify has counted down far enough, or until the follow-up retires.
    if (m_PendingCount > 1 && followUp->m_ControlsOpen) {
        SuppressEvent(zq::evt::on_open.Get());
        followUp->m_SuppressedOpen = true;
    }
    engine->BeginUpdate();
    // Must be set before the scheduler runs, or Execute would return without ending the batch and
    // the link state. The follow-up may be gone after RunScheduler, so it is not touched again.
    followUp->m_BeganJump = true;
    SetClickPointToPageCentre();
    engine->RunScheduler();
    return true;
}

ZQCBool ZQCPageLinkAction::Execute()
{
    // Set before the calls below, so a retirement during or after them does not end the jump a
    // second time.
    m_Executed = true;
    if (!m_BeganJump)
        return true;
    if (ZQCEngine* engine = GetEngine())
        engine->EndUpdate();
    if (ZQCTitleAppBase* title = Title())
        title->EndLink();
    return true;
}

void ZQCPageLinkAction::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || (binding != m_AppendBinding && binding != m_CloseBinding && binding != m_ChangeBinding))
        return;
    auto* finished = dynamic_cast<ZQCAction*>(source);
    const auto mine = std::find(m_Scheduled.begin(), m_Scheduled.end(), finished);
    if (finished == nullptr || mine == m_Scheduled.end())
        return;
    // Removed from the list so that a second notice from the same action is not counted again.
    m_Scheduled.erase(mine);
    --m_PendingCount;
    // Without appends, the last action left may already raise on_open: from 10, 20 to 11 the event
    // is allowed after page 20 closes, before the base page changes. With an append in the jump it
    // waits until the count is 0.
    if (m_PendingCount == 0 || (m_PendingCount == 1 && m_NoAppend)) {
        if (m_ControlsOpen)
            AllowEvent(zq::evt::on_open.Get());
        m_AllowedOpen = true;
    }
    const ZQCTypeId id = finished->GetId();
    if (id == zq::act::CLOSEPAGE) {
        PumpPaintMessages();
        return;
    }
    if (!(id == zq::act::AppendPage))
        return;
    ZQCEngine* engine = GetEngine();
    const auto* append = dynamic_cast<ZQCPageOpenAction*>(finished);
    zq::PageWindowBase* page = engine != nullptr && append != nullptr ? engine->FindOpenPage(append->m_PageId) : nullptr;
    if (page == nullptr)
        return;
    // Done before the return below, so the page appended last also becomes the current one.
    engine->SetCurrentPage(page);
    if (m_PendingCount == 0)
        return;
    // The appended page paints before the next step runs.
    (void)zq::AsPage(page)->Refresh();
    MSG message;
    // The filter lets through only the refresh message, so other queued input waits, and at most
    // one such message is dispatched.
    if (PeekMessageA(&message, nullptr, kRefreshMessage, kRefreshMessage, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int ZQCLink2Action::GetParameterText(ZQCString& text)
{
    text = ZQCString(std::to_string(m_Index).c_str()) + ",";
    return 0;
}

ZQCBool ZQCBackAction::Execute()
{
    ZQCTitleAppBase* title = Title();
    ZQCPageHistory* history = title != nullptr ? title->GetHistory() : nullptr;
    return history != nullptr && history->GoBack();
}

ZQCBool ZQCPrescrollAction::SetParameters(std::int32_t position)
{
    m_Position = position;
    return true;
}

ZQCBool ZQCPrescrollAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->Pages().GetCurrentPage()) : nullptr;
    ZQCScrollable* text = nullptr;
    if (!FindScrollingBitmap(page, text))
        return true;
    text->SetPosition(m_Position);
    // The repaint may have changed the page: the text is looked for again.
    page = engine != nullptr ? zq::AsPage(engine->Pages().GetCurrentPage()) : nullptr;
    // The second search also replaces the text pointer, since the one found before the repaint may
    // no longer be valid. The scroll bar is moved after the text, and only when one is attached.
    if (FindScrollingBitmap(page, text) && text->GetController() != nullptr)
        text->GetController()->SetPosition(m_Position);
    return true;
}

