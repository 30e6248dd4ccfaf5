// The zoom actions. A zoom closes child pages, loads, paints and opens panels and moves its window,
// and any of those may close the window it works on: the window is looked up again after each such
// call, and a new panel is used only while the window's contents still hold it.
#include "actions/ZoomActions.h"

#include "actions/PageSwap.h"
#include "actions/ZQCZoomHotspot.h"
#include "engine/Factories.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/SpritePanels.h"
#include "pages/PanelKinds.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Moves the view of a scrollable panel through its own kind's ScrollTo; false for a panel of a
// kind that does not scroll.
bool ScrollPanelTo(ZQCPanel& panel, std::int32_t x, std::int32_t y)
{
    if (auto* scrolling = dynamic_cast<ZQCScrollingPanel*>(&panel)) {
        scrolling->ScrollTo(x, y, true);
        return true;
    }
    if (auto* sprites = dynamic_cast<ZQCScrollingSpritePanel*>(&panel)) {
        sprites->ScrollTo(x, y, true);
        return true;
    }
    return false;
}

// The coordinate of the reference frame mapped onto the content; a reference of 0 or less leaves
// it as it is.
std::int32_t ScaleToContent(std::int32_t coordinate, std::int32_t content, std::int32_t reference)
{
    return reference > 0 ? coordinate * content / reference : coordinate;
}

// One axis of the scroll position that puts the content coordinate under the press.
std::int32_t ScrollUnderPress(std::int32_t target, std::int32_t press, std::int32_t edge, std::int32_t view, std::int32_t content)
{
    std::int32_t position = target - (press - edge);
    if (position + view > content)
        position = content - view;
    return std::max(position, 0);
}

// One run of a zoom: the steps of Execute with what they share.
class Zoom {
public:
    Zoom(ZQCEngine& engine, const ZQCZoomAction& action) : m_Engine(engine), m_Action(action) { }

    ZQCBool Run();

private:
    bool TargetAlive() { return static_cast<bool>(m_Engine.ContainsPage(m_Target)); }
    // A new panel of the zoom that the target's contents still hold.
    bool Holds(ZQCPanel* panel) { return zq::WindowHoldsPanel(m_Engine, m_Target, panel); }
    ZQCPanelList& OldPanels() { return m_Target->GetPageContents()->GetPanels(); }
    // Every panel of the target closes the child pages over its window.
    void CloseChildPagesOfPanels();
    // The old panel of the id closes its child pages and goes; false when the target went.
    bool DiscardOldPanel(std::int32_t definitionId);
    bool MatchPanels();
    bool MatchTemplates();
    void SwapContents();
    bool LoadNewPanels();
    // The target's panels have gone with a failed load or paint: what they left on its window
    // goes too, and the window shows the page without panels.
    void RepaintEmptied();
    void PlaceWindow();
    void ScrollToPoint();
    bool PaintAndOpen();

    ZQCEngine& m_Engine;
    const ZQCZoomAction& m_Action;
    std::unique_ptr<ZQCPageContents> m_Contents;
    ZQCPage* m_Target { nullptr };
    ZQCPoint m_StoredPosition;
    std::int32_t m_OldTemplate { 0 };
    ZQCSize m_SizeBefore;
    // The panels the zoom brings, in page order: the new page's own, then those made from its
    // template's definitions.
    std::vector<ZQCPanel*> m_NewPanels;
};

void Zoom::CloseChildPagesOfPanels()
{
    std::vector<std::int32_t> ids;
    for (ZQCPanel* panel = OldPanels().First(); panel != nullptr; panel = OldPanels().Next(panel))
        ids.push_back(panel->GetDefinitionId());
    for (const std::int32_t id : ids) {
        if (!TargetAlive() || m_Target->GetPageContents() == nullptr)
            return;
        if (ZQCPanel* panel = m_Target->FindPanel(id)) {
            ZQCBool closed;
            (void)panel->CloseChildPages(closed, true);
        }
    }
}

bool Zoom::DiscardOldPanel(std::int32_t definitionId)
{
    ZQCPanel* old = m_Target->FindPanel(definitionId);
    if (old == nullptr)
        return true;
    ZQCBool closed;
    (void)old->CloseChildPages(closed, true);
    if (!TargetAlive())
        return false;
    // Closing the children may have taken the old panel with them.
    if ((old = m_Target->FindPanel(definitionId)) != nullptr)
        (void)OldPanels().Remove(old);
    return TargetAlive();
}

bool Zoom::MatchPanels()
{
    ZQCPanelList& fresh = m_Contents->GetPanels();
    for (ZQCPanel* panel = fresh.First(); panel != nullptr; panel = fresh.Next(panel)) {
        m_NewPanels.push_back(panel);
        if (!DiscardOldPanel(panel->GetDefinitionId()))
            return false;
    }
    return true;
}

bool Zoom::MatchTemplates()
{
    ZQCTemplateLibrary* library = m_Engine.GetTemplateLibrary();
    ZQCTemplateDefinition* fresh = library != nullptr ? library->FindTemplate(m_Contents->GetTemplateId()) : nullptr;
    if (fresh == nullptr)
        return true;
    // Old panels the new template does not define go.
    std::vector<std::int32_t> ids;
    for (ZQCPanel* panel = OldPanels().First(); panel != nullptr; panel = OldPanels().Next(panel))
        if (fresh->FindPanelDefinition(panel->GetDefinitionId()) == nullptr)
            ids.push_back(panel->GetDefinitionId());
    for (const std::int32_t id : ids)
        if (!DiscardOldPanel(id))
            return false;
    // The new template's panels the page lacks: an old panel of an equal definition is kept, any
    // other is made from the new definition.
    for (ZQCPanelDefinition* definition = fresh->m_PanelDefinitions.First(); definition != nullptr;
         definition = fresh->m_PanelDefinitions.Next(definition)) {
        const std::int32_t id = definition->m_DefinitionId;
        if (m_Contents->FindPanelByDefinition(id) != nullptr)
            continue;
        if (m_Target->FindPanel(id) != nullptr) {
            const ZQCPanelDefinition* before = library->FindPanelDefinition(m_OldTemplate, id, false);
            if (before != nullptr && PanelDefinitionsEqual(*before, *definition))
                continue;
            if (!DiscardOldPanel(id))
                return false;
        }
        const std::int32_t count = m_Contents->GetPanels().GetCount();
        if (m_Engine.CreatePanelFromDefinition(*definition, m_Contents->GetPanels(), m_Contents.get())
            && m_Contents->GetPanels().GetCount() != count)
            m_NewPanels.push_back(static_cast<ZQCPanel*>(m_Contents->GetPanels().Last()));
    }
    return true;
}

void Zoom::SwapContents()
{
    zq::ShowContentsWithPanels(*m_Target, std::move(m_Contents), m_NewPanels);
}

bool Zoom::LoadNewPanels()
{
    bool loaded = true;
    for (ZQCPanel* panel : m_NewPanels)
        if (Holds(panel) && !panel->LoadResources())
            loaded = false;
    if (!TargetAlive())
        return false;
    if (!loaded)
        OldPanels().Clear();
    return loaded;
}

void Zoom::RepaintEmptied()
{
    if (TargetAlive() && m_Target->GetHwnd() != nullptr)
        InvalidateRect(m_Target->GetHwnd(), nullptr, TRUE);
}

void Zoom::PlaceWindow()
{
    const ZQCSize size = m_Target->ComputeSize();
    HWND window = m_Target->GetHwnd();
    if (size == m_SizeBefore || window == nullptr)
        return;
    RECT main {};
    GetWindowRect(m_Engine.GetMainWindow(), &main);
    int x = m_StoredPosition.m_X + main.left;
    int y = m_StoredPosition.m_Y + main.top;
    ZQCTemplateLibrary* library = m_Engine.GetTemplateLibrary();
    const ZQCTemplateDefinition* definition = library != nullptr ? library->FindTemplate(m_Target->GetPageContents()->GetTemplateId()) : nullptr;
    if (definition != nullptr && definition->m_HasAnchor) {
        if (const ZQCPanelDefinition* anchor = library->FindPanelDefinition(definition->m_AnchorTemplateId, definition->m_AnchorPanelId, false)) {
            x += anchor->m_Position.m_X;
            y += anchor->m_Position.m_Y;
        }
    }
    RECT before {};
    GetWindowRect(window, &before);
    const int extraWidth = before.right - before.left - m_SizeBefore.m_Width;
    const int extraHeight = before.bottom - before.top - m_SizeBefore.m_Height;
    MoveWindow(window, x, y, size.m_Width + extraWidth, size.m_Height + extraHeight, TRUE);
    if (TargetAlive())
        (void)m_Target->Resize(m_Target->GetHwnd());
}

void Zoom::ScrollToPoint()
{
    const auto found = std::find_if(m_NewPanels.begin(), m_NewPanels.end(), [this](ZQCPanel* panel) { return Holds(panel) && panel->CanScroll(); });
    if (found == m_NewPanels.end())
        return;
    ZQCPanel* panel = *found;
    if (m_Action.m_Direct) {
        ScrollPanelTo(*panel, m_Action.m_Point.m_X, m_Action.m_Point.m_Y);
        return;
    }
    const ZQCSize position = zq::ZoomScrollPosition(m_Action.m_Point, m_Action.m_RefWidth, m_Action.m_RefHeight, panel->GetContentSize(),
        panel->GetRect(), m_Engine.GetLastMousePoint());
    if (ScrollPanelTo(*panel, position.m_Width, position.m_Height) && Holds(panel))
        panel->OffsetObjects();
}

bool Zoom::PaintAndOpen()
{
    for (ZQCPanel* panel : m_NewPanels) {
        if (!Holds(panel))
            return false;
        panel->HoldForChange(false);
        // The new panels play no transition of their own: the zoom shows them as they paint.
        panel->SetTransition(0);
        if (!panel->Paint(nullptr, nullptr, true))
            return false;
    }
    for (ZQCPanel* panel : m_NewPanels)
        if (!Holds(panel) || !panel->Open())
            return false;
    return true;
}

ZQCBool Zoom::Run()
{
    m_Contents.reset(zq::AsPageContents(NewPageContents().release()));
    if (m_Contents == nullptr || !m_Contents->Load(m_Action.m_PageId))
        return false;
    m_StoredPosition = m_Contents->GetPosition();
    m_Target = zq::ChooseWindowOfKind(m_Engine, m_Contents->GetPageKind());
    if (m_Target == nullptr || m_Target->GetPageContents() == nullptr)
        return false;
    m_SizeBefore = m_Target->ComputeSize();
    if (m_Target->GetPageId() == m_Action.m_PageId) {
        CloseChildPagesOfPanels();
        return true;
    }
    ZQCPageContents* present = m_Target->GetPageContents();
    m_OldTemplate = present->GetTemplateId();
    // The window keeps its place and the record of the window it opened from.
    m_Contents->SetOpenEffect(present->GetOpenEffect());
    m_Contents->SetPosition(present->GetPosition());
    m_Target->CloseChildPagesOfKindChild(true);
    if (!TargetAlive() || m_Target->GetPageContents() == nullptr)
        return false;
    if (!MatchPanels())
        return false;
    if (m_OldTemplate != m_Contents->GetTemplateId() && !MatchTemplates())
        return false;
    SwapContents();
    // Each new panel waits for its own paint: the scroll step's repaint of the panel it scrolls,
    // and each paint before a panel's turn, leaves it alone, so that it is painted once.
    const zq::PanelsHeldForTurns held(m_Engine, m_Target, m_NewPanels);
    if (!LoadNewPanels()) {
        RepaintEmptied();
        return false;
    }
    m_Engine.SetCurrentPage(m_Target);
    PlaceWindow();
    if (!TargetAlive())
        return false;
    ScrollToPoint();
    const bool shown = PaintAndOpen();
    if (!TargetAlive())
        return false;
    if (!shown) {
        OldPanels().Clear();
        RepaintEmptied();
        return false;
    }
    m_Engine.GetCursors().RestoreCursor();
    m_Target->ReleaseCapturePanel();
    return true;
}

}

ZQCSize zq::ZoomScrollPosition(const ZQCPoint& point, std::int32_t refWidth, std::int32_t refHeight, const ZQCSize& content,
    const ZQCRect& view, const ZQCPoint& press)
{
    const std::int32_t x = ScaleToContent(point.m_X, content.m_Width, refWidth);
    const std::int32_t y = ScaleToContent(point.m_Y, content.m_Height, refHeight);
    return ZQCSize(ScrollUnderPress(x, press.m_X, view.m_Left, view.m_Right - view.m_Left, content.m_Width),
        ScrollUnderPress(y, press.m_Y, view.m_Top, view.m_Bottom - view.m_Top, content.m_Height));
}

ZQCBool ZQCZoomAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    return reader.ReadField([&] {
        std::int32_t x = 0;
        std::int32_t y = 0;
        reader.ReadLong(m_PageId).ReadInt16(x).ReadInt16(y).ReadInt16(m_RefWidth).ReadInt16(m_RefHeight).ReadBool(m_Direct);
        m_Point = ZQCPoint(x, y);
    });
}

ZQCBool ZQCZoomAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    zq::PageWindowBase* first = engine->GetFirstOpenPage();
    if (first == nullptr)
        return true;
    engine->SetCurrentPage(first);
    engine->ReleaseCaptureObject();
    // The refresh this suspends is asked for again however the zoom ends.
    engine->SuspendRefresh();
    const ZQCBool result = Zoom(*engine, *this).Run();
    engine->RequestRefresh();
    return result;
}

ZQCBool ZQCZoomAction::Fire()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->GetScheduler() == nullptr)
        return false;
    auto made = zq::MakeNoThrow<ZQCZoomAction>();
    if (made == nullptr)
        return false;
    if (!made->SetParameters(m_PageId, m_Point, m_RefWidth, m_RefHeight, nullptr, m_Direct))
        return false;
    return ScheduleMade(std::move(made));
}

ZQCBool ZQCZoomAction::SetParameters(std::int32_t pageId, const ZQCPoint& point, std::int32_t refWidth, std::int32_t refHeight, ZQCEventObject*,
    ZQCBool direct)
{
    m_PageId = pageId;
    m_Point = point;
    m_RefWidth = refWidth;
    m_RefHeight = refHeight;
    m_Direct = direct;
    return true;
}

ZQCBool ZQCInsideAnXXXXZoomAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadLong(m_PageId); });
}

ZQCBool ZQCInsideAnXXXXZoomAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* first = engine != nullptr ? zq::AsPage(engine->GetFirstOpenPage()) : nullptr;
    ZQCPageContents* contents = first != nullptr ? first->GetPageContents() : nullptr;
    if (contents == nullptr)
        return false;
    ZQCPanelList& panels = contents->GetPanels();
    ZQCPanel* panel = panels.First();
    while (panel != nullptr && !panel->CanScroll())
        panel = panels.Next(panel);
    if (panel == nullptr)
        return false;
    const ZQCSize position = panel->GetScrollPosition();
    const ZQCSize content = panel->GetContentSize();
    ZQCZoomAction zoom;
    if (!zoom.SetParameters(m_PageId, ZQCPoint(position.m_Width, position.m_Height), content.m_Width, content.m_Height, nullptr, true))
        return false;
    return zoom.Fire();
}

void RegisterZoomKinds(zq::KindRegistry& kinds)
{
    kinds.RegisterActions({
        { zq::act::ZOOM, zq::KeywordActionKind<ZQCZoomAction>() },
        { zq::act::InsideAnXXXXZoom, zq::KeywordActionKind<ZQCInsideAnXXXXZoomAction>() },
    });
    kinds.RegisterDisplayObjects({
        { zq::obj::GenericZoomHotspot, zq::MakeKind<ZQCDisplayObject, ZQCGenericZoomHotspot> },
        { zq::obj::ZoomHotspot, zq::MakeKind<ZQCDisplayObject, ZQCZoomHotspot> },
    });
}
