// Page change, open and close actions. The page change dispatches animation steps and paints while
// it works, and those may close the window it changes: the window is looked up again after each
// such call, and the new panels are used only while the window's contents still hold them.
#include "actions/PageActions.h"

#include "actions/PageSwap.h"
#include "actions/WaveActions.h"
#include "engine/DeferredFrees.h"
#include "engine/Factories.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/PageTransitions.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"

#include <memory>
#include <vector>

namespace {

// A kept panel goes as a panel of a page does: while a dispatch runs (a handler of the panel may
// have started the change) it is retired and freed once the outermost dispatch has returned.
struct DisposePanel {
    void operator()(ZQCPanel* panel) const { zq::Dispose(std::unique_ptr<ZQCEventObject>(panel)); }
};
using KeptPanel = std::unique_ptr<ZQCPanel, DisposePanel>;

bool SameRect(const ZQCRect& left, const ZQCRect& right)
{
    return left.m_Left == right.m_Left && left.m_Top == right.m_Top && left.m_Right == right.m_Right && left.m_Bottom == right.m_Bottom;
}

bool SameRect(const RECT& left, const RECT& right)
{
    return left.left == right.left && left.top == right.top && left.right == right.right && left.bottom == right.bottom;
}

bool RectInside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Plays the navigation sound of a sound transition: "NAV\" and the keyword, from the template
// library's folder, when that file exists; a keyword that names a resource ("@...") is played as
// it is. True when it suspended the engine's refresh for the sound, which the change ends.
bool PlayNavigationSound(ZQCEngine& engine, const char* keyword)
{
    if (keyword == nullptr)
        return false;
    ZQCString name;
    if (keyword[0] == '@') {
        name = keyword;
    } else {
        name = ZQCString("NAV\\") + keyword;
        const ZQCTemplateLibrary* library = engine.GetTemplateLibrary();
        const ZQCString path = (library != nullptr ? library->GetDirectory() : ZQCString()) + "\\" + name + ".wav";
        if (!FileExists(path))
            return false;
    }
    engine.SuspendRefresh();
    ZQCPlayWaveAction sound;
    if (sound.SetParameters(name, -1, -1, 1, 1, true, nullptr)) {
        sound.ClearBlockingIfIdle();
        (void)sound.Fire();
    }
    return true;
}

// One run of a page change: the steps of Execute with what they share.
class PageChange {
public:
    PageChange(ZQCEngine& engine, std::int32_t pageId, std::int32_t code) : m_Engine(engine), m_PageId(pageId), m_Code(code) { }

    ZQCBool Run();

private:
    // Waiting animation steps are dispatched; false when the target window went meanwhile.
    bool Dispatch()
    {
        DispatchPendingStepMessages();
        return TargetAlive();
    }
    bool TargetAlive() { return static_cast<bool>(m_Engine.ContainsPage(m_Target)); }
    ZQCBool ChooseTarget(ZQCTypeId kind);
    void CloseChildPagesOfTarget(ZQCBool all);
    // A new panel of the change that the target's contents still hold.
    bool Holds(ZQCPanel* panel) { return zq::WindowHoldsPanel(m_Engine, m_Target, panel); }
    void MatchPanels();
    void MatchTemplates();
    void MovePanels();
    void Resize();
    // Paints the new panels in page order, letting each go from its hold just before its paint.
    bool PaintNewPanels();
    void MoveKeptAndPendingWindows();
    ZQCPanel* TakeKeptPanel(std::int32_t definitionId);

    ZQCEngine& m_Engine;
    std::int32_t m_PageId;
    std::int32_t m_Code;
    std::unique_ptr<ZQCPageContents> m_Contents;
    ZQCPage* m_Target { nullptr };
    std::int32_t m_OldTemplate { 0 };
    ZQCSize m_SizeBefore;
    // Old panels kept as the source of a slide, owned here until they served.
    std::vector<KeptPanel> m_Kept;
    // The panels the change made, in page order.
    std::vector<ZQCPanel*> m_NewPanels;
};

ZQCBool PageChange::ChooseTarget(ZQCTypeId kind)
{
    m_Target = zq::ChooseWindowOfKind(m_Engine, kind);
    return m_Target != nullptr;
}

void PageChange::CloseChildPagesOfTarget(ZQCBool all)
{
    std::vector<std::int32_t> ids;
    for (ZQCPanel* panel = m_Target->GetPageContents()->GetPanels().First(); panel != nullptr;
         panel = m_Target->GetPageContents()->GetPanels().Next(panel))
        ids.push_back(panel->GetDefinitionId());
    for (const std::int32_t id : ids) {
        if (!TargetAlive())
            return;
        if (ZQCPanel* panel = m_Target->FindPanel(id)) {
            ZQCBool closed;
            (void)panel->CloseChildPages(closed, all);
        }
    }
}

void PageChange::MatchPanels()
{
    const bool slides = !m_Engine.AreTransitionsOff() && m_Code >= 6 && m_Code <= 9;
    ZQCPanelList& fresh = m_Contents->GetPanels();
    for (ZQCPanel* panel = fresh.First(); panel != nullptr; panel = fresh.Next(panel)) {
        m_NewPanels.push_back(panel);
        const std::int32_t id = panel->GetDefinitionId();
        if (!TargetAlive())
            return;
        ZQCPanel* old = m_Target->FindPanel(id);
        if (old == nullptr)
            continue;
        ZQCBool closed;
        (void)old->CloseChildPages(closed, true);
        if (!TargetAlive())
            return;
        // Closing children may have taken the old panel away with them.
        old = m_Target->FindPanel(id);
        if (old == nullptr)
            continue;
        ZQCPanelList& oldPanels = m_Target->GetPageContents()->GetPanels();
        if (slides && SameRect(old->GetRect(), panel->GetRect())) {
            zq::DetachPanel(oldPanels, old);
            m_Kept.emplace_back(old);
        } else {
            (void)oldPanels.Remove(old);
        }
    }
}

void PageChange::MatchTemplates()
{
    ZQCTemplateLibrary* library = m_Engine.GetTemplateLibrary();
    ZQCTemplateDefinition* fresh = library != nullptr ? library->FindTemplate(m_Contents->GetTemplateId()) : nullptr;
    if (fresh == nullptr)
        return;
    // Old panels the new template does not define go.
    std::vector<std::int32_t> ids;
    for (ZQCPanel* panel = m_Target->GetPageContents()->GetPanels().First(); panel != nullptr;
         panel = m_Target->GetPageContents()->GetPanels().Next(panel))
        if (fresh->FindPanelDefinition(panel->GetDefinitionId()) == nullptr)
            ids.push_back(panel->GetDefinitionId());
    for (const std::int32_t id : ids) {
        if (!TargetAlive())
            return;
        if (ZQCPanel* old = m_Target->FindPanel(id)) {
            ZQCBool closed;
            (void)old->CloseChildPages(closed, true);
            if (!TargetAlive())
                return;
            if ((old = m_Target->FindPanel(id)) != nullptr)
                (void)m_Target->GetPageContents()->GetPanels().Remove(old);
        }
    }
    if (!Dispatch())
        return;
    // The new template's panels that the page lacks: an old panel of an equal definition stays,
    // any other is made from the new definition.
    for (ZQCPanelDefinition* definition = fresh->m_PanelDefinitions.First(); definition != nullptr;
         definition = fresh->m_PanelDefinitions.Next(definition)) {
        const std::int32_t id = definition->m_DefinitionId;
        if (m_Contents->FindPanelByDefinition(id) != nullptr)
            continue;
        if (!TargetAlive())
            return;
        if (ZQCPanel* old = m_Target->FindPanel(id)) {
            const ZQCPanelDefinition* before = library->FindPanelDefinition(m_OldTemplate, id, false);
            if (before != nullptr && PanelDefinitionsEqual(*before, *definition))
                continue;
            ZQCBool closed;
            (void)old->CloseChildPages(closed, true);
            if (!TargetAlive())
                return;
            if ((old = m_Target->FindPanel(id)) != nullptr)
                (void)m_Target->GetPageContents()->GetPanels().Remove(old);
        }
        const std::int32_t before = m_Contents->GetPanels().GetCount();
        if (m_Engine.CreatePanelFromDefinition(*definition, m_Contents->GetPanels(), m_Contents.get())
            && m_Contents->GetPanels().GetCount() != before)
            m_NewPanels.push_back(static_cast<ZQCPanel*>(m_Contents->GetPanels().Last()));
    }
}

void PageChange::MovePanels()
{
    zq::ShowContentsWithPanels(*m_Target, std::move(m_Contents), m_NewPanels);
}

void PageChange::Resize()
{
    HWND window = m_Target->GetHwnd();
    const ZQCSize size = m_Target->ComputeSize();
    ZQCTemplateDefinition* fresh = m_Engine.GetTemplateLibrary() != nullptr
        ? m_Engine.GetTemplateLibrary()->FindTemplate(m_Target->GetPageContents()->GetTemplateId())
        : nullptr;
    const bool templateChanged = fresh == nullptr || fresh->m_TemplateId != m_OldTemplate;
    if (window == nullptr || (size == m_SizeBefore && !templateChanged))
        return;
    ZQCRect placed;
    m_Target->ComputeWindowRect(size, placed);
    const ZQCPoint position = m_Target->GetPageContents()->GetPosition();
    RECT oldRect {};
    GetWindowRect(window, &oldRect);
    const int width = size.m_Width + (oldRect.right - oldRect.left - m_SizeBefore.m_Width);
    const int height = size.m_Height + (oldRect.bottom - oldRect.top - m_SizeBefore.m_Height);
    // The placed rectangle is where the page's client area goes; MoveWindow places the window's
    // outer corner, which lies up and left of the client area by the frame and caption.
    POINT clientOrigin { 0, 0 };
    ClientToScreen(window, &clientOrigin);
    const int x = placed.m_Left + position.m_X - (clientOrigin.x - oldRect.left);
    const int y = placed.m_Top + position.m_Y - (clientOrigin.y - oldRect.top);
    RECT baseRect {};
    zq::PageWindowBase* base = m_Engine.GetFirstOpenPage();
    if (base != nullptr && base->GetHwnd() != nullptr)
        GetWindowRect(base->GetHwnd(), &baseRect);
    if (!RectInside(oldRect, baseRect) || m_Target->GetCaptionHeight() > 0) {
        MoveWindow(window, x, y, width, height, TRUE);
    } else {
        if (!SameRect(oldRect, baseRect))
            MoveWindow(window, x, y, width, height, FALSE);
        // A child window is placed in its parent's client area; the old rectangle is on the screen.
        RECT after { x, y, x + width, y + height };
        if ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0)
            MapWindowPoints(GetParent(window), nullptr, reinterpret_cast<LPPOINT>(&after), 2);
        if (TargetAlive() && !RectInside(oldRect, after) && Dispatch()) {
            // The windows under the old place paint what the page no longer covers.
            ZQCPageList& pages = m_Engine.GetOpenPages();
            for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
                HWND hwnd = page->GetHwnd();
                if (hwnd == nullptr)
                    continue;
                ZQCRect area;
                area = oldRect;
                area.ScreenToClient(hwnd);
                (void)zq::AsPage(page)->PaintInto(nullptr, area, false);
                ValidateRect(hwnd, nullptr);
            }
        }
    }
    if (TargetAlive())
        (void)m_Target->Resize(m_Target->GetHwnd());
}

ZQCPanel* PageChange::TakeKeptPanel(std::int32_t definitionId)
{
    for (auto it = m_Kept.begin(); it != m_Kept.end(); ++it)
        if ((*it)->GetDefinitionId() == definitionId)
            return it->get();
    return nullptr;
}

bool PageChange::PaintNewPanels()
{
    for (std::size_t i = 0; i < m_NewPanels.size(); ++i) {
        ZQCPanel* panel = m_NewPanels[i];
        if (!Holds(panel))
            return false;
        panel->HoldForChange(false);
        ZQCPanel* source = TakeKeptPanel(panel->GetDefinitionId());
        panel->SetTransition(m_Code);
        panel->SetTransitionSource(source);
        const ZQCBool painted = panel->Paint(nullptr, nullptr, true);
        if (Holds(panel))
            panel->SetTransitionSource(nullptr);
        if (source != nullptr)
            std::erase_if(m_Kept, [source](const KeptPanel& kept) { return kept.get() == source; });
        if (!painted)
            return false;
    }
    return true;
}

void PageChange::MoveKeptAndPendingWindows()
{
    ZQCPage* base = zq::AsPage(m_Engine.GetFirstOpenPage());
    if (base == nullptr)
        return;
    // A kept page moves to the end of the base's children by its own node, which allocates
    // nothing, so it cannot be left out of the list when memory runs short.
    ZQCRefList& kept = m_Engine.GetKeptPages();
    ZQCRefList& children = base->GetChildWindowList();
    for (ZQCObject* item = kept.First(); item != nullptr; item = kept.Next(item)) {
        ZQCListNode* node = item != base ? children.FindNode(item) : nullptr;
        if (node != nullptr && children.UnlinkNode(node))
            children.AppendNode(node);
    }
    if (m_Target->FollowsNewPopups())
        return;
    // The pop-up windows among them are made again under the target; each is taken from a copy
    // of the list and looked for again, since making a window sends messages that may close pages.
    ZQCPendingPageList& pending = m_Engine.GetPendingPages();
    std::vector<zq::PageWindowBase*> waiting;
    for (zq::PageWindowBase* item = pending.First(); item != nullptr; item = pending.Next(item))
        if (item != m_Target)
            waiting.push_back(item);
    for (zq::PageWindowBase* item : waiting) {
        if (!TargetAlive() || !pending.Contains(item))
            return;
        ZQCPage* page = zq::AsPage(item);
        if (ZQCPage* first = zq::AsPage(m_Engine.GetFirstOpenPage()); first != nullptr && first != page)
            (void)first->RemoveChildWindow(page);
        (void)m_Target->AdoptWaitingWindow(page);
    }
}

ZQCBool PageChange::Run()
{
    m_Contents.reset(zq::AsPageContents(NewPageContents().release()));
    if (m_Contents == nullptr || !m_Contents->Load(m_PageId))
        return false;
    DispatchPendingStepMessages();
    if (!ChooseTarget(m_Contents->GetPageKind()) || m_Target->GetPageContents() == nullptr)
        return false;
    m_OldTemplate = m_Target->GetPageContents()->GetTemplateId();
    m_SizeBefore = m_Target->ComputeSize();

    if (m_Target->GetPageId() == m_PageId) {
        CloseChildPagesOfTarget(false);
        return true;
    }
    m_Target->CloseChildPagesOfKindChild(true);
    if (!TargetAlive())
        return false;
    MatchPanels();
    if (!Dispatch())
        return false;
    if (m_OldTemplate != m_Contents->GetTemplateId()) {
        MatchTemplates();
        if (!TargetAlive())
            return false;
    }
    MovePanels();
    // Each new panel waits for its turn from here: a panel painted before it, or anything drawn
    // onto the window while the panels load and the window is placed, repaints the later panels
    // over itself but leaves the waiting ones alone, so that each first shows through its own
    // transition. Those the change did not reach wait no longer once it ends.
    const zq::PanelsHeldForTurns held(m_Engine, m_Target, m_NewPanels);
    if (!Dispatch())
        return false;

    bool loaded = true;
    for (ZQCPanel* panel : m_NewPanels)
        if (Holds(panel) && !panel->LoadResources())
            loaded = false;
    if (!TargetAlive())
        return false;
    if (!loaded) {
        m_Target->GetPageContents()->GetPanels().Clear();
        // The base page's window stays, empty, as after a failed paint: taking it out would end
        // the program without a word. What the old panels left on it goes.
        if (m_Target != m_Engine.GetFirstOpenPage())
            (void)m_Engine.RemoveOpenPage(m_Target);
        else if (m_Target->GetHwnd() != nullptr)
            InvalidateRect(m_Target->GetHwnd(), nullptr, TRUE);
        return false;
    }
    m_Engine.SetCurrentPage(m_Target);
    Resize();
    bool succeeded = TargetAlive() && PaintNewPanels();
    m_Kept.clear();
    if (!TargetAlive())
        return false;
    MoveKeptAndPendingWindows();
    if (!Dispatch())
        return false;
    if (succeeded) {
        for (ZQCPanel* panel : m_NewPanels) {
            if (!Holds(panel) || !panel->Open()) {
                succeeded = false;
                break;
            }
        }
    }
    if (!TargetAlive())
        return false;
    if (!succeeded)
        m_Target->GetPageContents()->GetPanels().Clear();
    m_Engine.GetCursors().RestoreCursor();
    m_Target->ReleaseCapturePanel();
    return succeeded;
}

}

ZQCPageChangeAction::~ZQCPageChangeAction()
{
    Retire();
}

void ZQCPageChangeAction::OnRetire()
{
    ZQCKeywordAction::OnRetire();
    // A copy dropped before it ran still ends the modal state its Fire began, and the refresh
    // suspension of its navigation sound.
    if (!m_EndsModalState)
        return;
    if (ZQCEngine* engine = GetEngine()) {
        if (m_EndsRefreshSuspension)
            engine->RequestRefresh();
        engine->EndModalState();
    }
}

ZQCBool ZQCPageChangeAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] { reader.ReadLong(m_PageId).ReadInt16(m_Transition); });
}

void ZQCChangePageAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(m_Id).WriteLong(m_PageId).WriteShort(m_Transition);
}

ZQCBool ZQCPageChangeAction::Fire()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetScheduler() == nullptr)
        return false;
    engine->BeginModalState();
    bool suspended = false;
    if (!engine->AreTransitionsOff() && TransitionCodeAt(m_Transition) == zq::kSoundTransitionCode)
        suspended = PlayNavigationSound(*engine, zq::TransitionKeywordAt(m_Transition));
    std::unique_ptr<ZQCPageChangeAction> copy = CloneActionAs<ZQCPageChangeAction>(*this);
    if (copy == nullptr) {
        if (suspended)
            engine->RequestRefresh();
        engine->EndModalState();
        return false;
    }
    copy->m_EndsModalState = true;
    copy->m_EndsRefreshSuspension = suspended;
    return ScheduleMade(std::move(copy));
}

ZQCBool ZQCPageChangeAction::Execute()
{
    m_EndsModalState = false;
    m_EndsRefreshSuspension = false;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    engine->ReleaseCaptureObject();
    DispatchPendingStepMessages();
    engine->SuspendRefresh();
    const ZQCBool result = PageChange(*engine, m_PageId, TransitionCodeAt(m_Transition)).Run();
    engine->RequestRefresh();
    engine->UpdatePointer();
    engine->EndModalState();
    return result;
}

int ZQCPageChangeAction::GetParameterText(ZQCString& text)
{
    text = "m_PageName, ";
    if (const char* keyword = zq::TransitionKeywordAt(m_Transition))
        text += keyword;
    return 0;
}

ZQCBool ZQCPageChangeAction::SetParameters(const std::int32_t& pageId, std::int32_t transition, ZQCEventObject*)
{
    m_PageId = pageId;
    m_Transition = transition;
    return true;
}

ZQCBool ZQCPageChangeAction::SetParametersByName(const std::int32_t& pageId, std::int32_t effectCode, ZQCEventObject*)
{
    m_PageId = pageId;
    m_Transition = TransitionIndexFromCode(effectCode);
    return true;
}

ZQCBool ZQCPageOpenAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] { reader.ReadLong(m_PageId).ReadInt16(m_OpenTransition); });
}

ZQCBool ZQCOpenPageAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!ZQCPageOpenAction::ReadFromStore(reader, owner))
        return false;
    if (m_OpenTransition != 0)
        ClearBlockingIfIdle();
    return true;
}

void ZQCOpenPageAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(m_Id).WriteLong(m_PageId).WriteShort(m_OpenTransition);
}

ZQCBool ZQCPageOpenAction::Fire()
{
    std::unique_ptr<ZQCAction> made = CreateActionById(m_Id);
    auto* copy = dynamic_cast<ZQCPageOpenAction*>(made.get());
    if (copy != nullptr && !copy->SetParameters(m_PageId, m_OpenTransition, nullptr))
        return false;
    return ScheduleMade(std::move(made));
}

ZQCBool ZQCPageOpenAction::OpenPage()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    engine->SuspendRefresh();
    if (engine->OpenPageById(m_PageId, m_OpenTransition, true))
        return true;
    (void)ClearDeferredMessages();
    return false;
}

ZQCBool ZQCPageOpenAction::Execute()
{
    return OpenPage();
}

int ZQCPageOpenAction::GetParameterText(ZQCString& text)
{
    text = "m_PageName, ";
    if (const char* keyword = zq::OpenTransitionKeywordAt(m_OpenTransition))
        text += keyword;
    return 0;
}

ZQCBool ZQCPageOpenAction::SetParameters(const std::int32_t& pageId, std::int32_t openTransition, ZQCEventObject*)
{
    m_PageId = pageId;
    m_OpenTransition = openTransition;
    return true;
}

ZQCBool ZQCAppendPageAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    ZQCPageList& pages = engine->GetOpenPages();
    zq::PageWindowBase* over = pages.Last();
    while (over != nullptr && over->IsIndependent())
        over = pages.Prev(over);
    if (over == nullptr)
        return false;
    engine->SetCurrentPage(over);
    engine->SetFocusWindow(over);
    return OpenPage();
}

ZQCBool ZQCFSOpenPageAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    return ZQCPageOpenAction::ReadFromStore(reader, owner) && reader.ReadField([&] { reader.ReadString(m_SiteName); });
}

ZQCBool ZQCFSOpenPageAction::Fire()
{
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr && engine->GetTitleObject() != nullptr)
        engine->GetTitleObject()->SetCurrentSiteName(m_SiteName);
    // The first copy opens the page; the second finds it open and refreshes it.
    if (!ZQCAction::Fire())
        return false;
    return ZQCPageOpenAction::Fire();
}

ZQCBool ZQCFSSelectPopupAction::ReadFromStore(ZQCBinaryReader&, ZQCEventObject* owner)
{
    SetOwner(owner);
    return true;
}

ZQCBool ZQCFSSelectPopupAction::Fire()
{
    m_OpenTransition = 0;
    ZQCEventObject* owner = GetOwner();
    auto* icon = dynamic_cast<ZQCDisplayObject*>(owner);
    auto* globe = icon != nullptr ? dynamic_cast<ZQCGlobeSiteFinder*>(icon->GetDrawingHost()) : nullptr;
    std::int32_t page = -1;
    if (globe == nullptr || !globe->FindSiteOfObject(icon, page))
        return false;
    m_PageId = page;
    return ZQCPageOpenAction::Fire();
}

ZQCBool ZQCClosePageAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] { reader.ReadLong(m_PageId); });
}

ZQCBool ZQCClosePageAction::Fire()
{
    auto copy = zq::MakeNoThrow<ZQCClosePageAction>();
    if (copy == nullptr || !copy->SetTarget(m_PageId))
        return false;
    return ScheduleMade(std::move(copy));
}

ZQCBool ZQCClosePageAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    ZQCPage* page = zq::AsPage(engine->FindOpenPage(m_PageId));
    if (page == nullptr)
        return false;
    if (page == engine->GetFirstOpenPage())
        return true;
    if (ZQCPageContents* contents = page->GetPageContents())
        contents->GetPanels().Clear();
    // Deleting panels may have closed the window already.
    if (!engine->ContainsPage(page))
        return true;
    ZQCPage* owner = page->GetOwner();
    if (owner != nullptr && !engine->ContainsPage(owner))
        owner = nullptr;
    page->ClearIndependent();
    (void)engine->GetKeptPages().Remove(page);
    if (owner != nullptr)
        (void)owner->RemoveChildWindow(page);
    engine->SetCurrentPage(owner != nullptr ? owner : engine->GetFirstOpenPage());
    (void)engine->RemoveOpenPage(page);
    return true;
}

int ZQCClosePageAction::GetParameterText(ZQCString& text)
{
    text = "m_PageName";
    return 0;
}

ZQCBool ZQCClosePageAction::SetTarget(const std::int32_t& pageId)
{
    m_PageId = pageId;
    return true;
}

ZQCBool ZQCClosePageAction::SetParameters(const std::int32_t& pageId, std::int32_t value)
{
    m_PageId = pageId;
    m_Value = value;
    return true;
}

ZQCBool ZQCCloseChildAction::Fire()
{
    m_Value = 0;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    zq::PageWindowBase* current = engine->Pages().GetCurrentPage();
    ZQCPageList& pages = engine->GetOpenPages();
    zq::PageWindowBase* child = current != nullptr && pages.Contains(current) ? pages.Next(current) : nullptr;
    if (child == nullptr)
        return false;
    m_PageId = child->GetPageId();
    return ZQCClosePageAction::Fire();
}
