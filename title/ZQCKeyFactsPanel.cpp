// The key-facts panel: its record, its page subscriptions and the release that closes the map page.
#include "title/ZQCKeyFactsPanel.h"

#include "actions/PageActions.h"
#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"

#include <algorithm>

namespace {

// The script property that disables a display object.
constexpr std::int32_t kDisabledProperty = 8;

std::int16_t PanelKind()
{
    return static_cast<std::int16_t>(zq::panel::KeyFactsPanel.Get());
}

}

ZQCKeyFactsPanel::~ZQCKeyFactsPanel()
{
    // Called here, while the object is still a ZQCKeyFactsPanel: from a base destructor a virtual
    // call would no longer reach the OnRetire below.
    Retire();
}

void ZQCKeyFactsPanel::OnRetire()
{
    // The subscriptions go before the base retires.
    RemoveBindings();
    ZQCAmbientPanel::OnRetire();
}

void ZQCKeyFactsPanel::RemoveBindings()
{
    // The loop runs over the members' addresses so that each member itself becomes null. PreNotify
    // and PostNotify compare against these pointers and so match nothing afterwards.
    for (ZQCBinding** binding : { &m_ChangeBinding, &m_CloseBinding, &m_MapOpenBinding }) {
        Unbind(*binding);
        *binding = nullptr;
    }
}

ZQCBool ZQCKeyFactsPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCAmbientPanel::ReadFromStore(reader, contents))
        return false;
    if (!reader.ReadField([&] { reader.ReadInt16(m_IndexButton).ReadInt16(m_MapButton).ReadBool(m_HasIndexPages); }))
        return false;
    // With the flag clear no index page ids are stored: the next four bytes are already the map
    // page id, and the three slots keep the -1 from the constructor.
    if (m_HasIndexPages)
        for (std::int32_t& pageId : m_IndexPages)
            if (!reader.ReadField([&] { reader.ReadLong(pageId); }))
                return false;
    return reader.ReadField([&] { reader.ReadLong(m_MapPage); });
}

ZQCBool ZQCKeyFactsPanel::Open()
{
    // Set again at each Open, so a reopened panel also passes over one CHANGEPAGE before it
    // enables its buttons.
    m_FirstChange = true;
    zq::DispatchScope dispatch;
    if (!ZQCAmbientPanel::Open() || IsDead())
        return false;
    // A panel opened again keeps one subscription of each.
    RemoveBindings();
    m_ChangeBinding = BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr);
    m_CloseBinding = BindActionPost(this, zq::act::CLOSEPAGE, 0, nullptr);
    // Bound before the action, unlike the other two, so on_map_open fires ahead of the map page's
    // opening while the close events follow the closing.
    m_MapOpenBinding = BindActionPre(this, zq::act::FSOPENPAGE, 0, nullptr);
    // All three or none: IsListening looks at m_ChangeBinding alone, so a partial set must not
    // remain.
    if (m_ChangeBinding == nullptr || m_CloseBinding == nullptr || m_MapOpenBinding == nullptr) {
        RemoveBindings();
        return false;
    }
    return true;
}

bool ZQCKeyFactsPanel::IsIndexPage(std::int32_t pageId) const
{
    // Unused slots hold -1, so a page id of -1 matches them.
    return std::find(m_IndexPages.begin(), m_IndexPages.end(), pageId) != m_IndexPages.end();
}

void ZQCKeyFactsPanel::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    // The null test matters because m_MapOpenBinding is itself null while the panel is not
    // subscribed, and a null binding would then match it.
    if (binding == nullptr || binding != m_MapOpenBinding)
        return;
    const auto* open = dynamic_cast<const ZQCPageOpenAction*>(source);
    if (open != nullptr && open->m_PageId == m_MapPage)
        FireEvent(zq::evt::on_map_open, PanelKind());
}

void ZQCKeyFactsPanel::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    if (binding == m_ChangeBinding) {
        const auto* change = dynamic_cast<const ZQCPageChangeAction*>(source);
        if (change == nullptr)
            return;
        // The first change is used up whatever page it goes to, an index page included.
        if (m_FirstChange) {
            m_FirstChange = false;
            return;
        }
        if (IsIndexPage(change->m_PageId))
            return;
        // Each button is found again: enabling and repainting the first may run its scripts.
        zq::DispatchScope dispatch;
        EnableButton(m_IndexButton);
        if (!IsDead())
            EnableButton(m_MapButton);
        return;
    }
    if (binding == m_CloseBinding) {
        const auto* action = dynamic_cast<const ZQCAction*>(source);
        std::int32_t pageId = -1;
        if (action == nullptr || !action->GetClosedPageId(pageId))
            return;
        zq::DispatchScope dispatch;
        if (IsIndexPage(pageId))
            FireEvent(zq::evt::on_index_close, PanelKind());
        // Not an else: a page listed both as index and as map page fires both events. The scripts
        // of the first may retire the panel, so that is asked before the second.
        if (!IsDead() && pageId == m_MapPage)
            FireEvent(zq::evt::on_map_close, PanelKind());
    }
}

void ZQCKeyFactsPanel::EnableButton(std::int32_t objectId)
{
    ZQCDisplayObject* button = FindObjectById(objectId);
    if (button == nullptr)
        return;
    // A copy, because clearing the property may run scripts, and the repaint afterwards must not
    // depend on the button still being there.
    const ZQCRect rect = button->GetRect();
    zq::DispatchScope dispatch;
    (void)button->SetBoolProperty(kDisabledProperty, false);
    if (!IsDead())
        (void)Paint(nullptr, &rect, false);
}

bool ZQCKeyFactsPanel::IsMapPageOpen() const
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    // Walks the open windows afresh on each call; OnMouseUp asks twice, since scripts may close
    // the map page in between.
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* window = pages.First(); window != nullptr; window = pages.Next(window))
        if (window->GetPageId() == m_MapPage)
            return true;
    return false;
}

ZQCBool ZQCKeyFactsPanel::OnMouseUp(const ZQCPoint& point)
{
    // A page id of -1 means no map page, so the release goes straight to the ambient panel.
    if (m_MapPage == -1 || !IsMapPageOpen())
        return ZQCAmbientPanel::OnMouseUp(point);
    // The pressed object hears its press end as at a release off it, and may close this page.
    zq::DispatchScope dispatch;
    if (ZQCEngine* engine = GetEngine())
        engine->ReleaseCaptureObject();
    if (IsDead())
        return true;
    // Letting go of the engine's capture may already have cleared the panel's own, so the panel's
    // is dropped only if it is still set.
    if (GetCaptureObject() != nullptr)
        LoseCaptureObject();
    // The object that lost its capture may have closed the map page itself; no second close is
    // fired then, and the release still counts as handled.
    if (IsDead() || !IsMapPageOpen())
        return true;
    // The close runs from the scheduler after this release.
    ZQCClosePageAction close;
    if (close.SetTarget(m_MapPage))
        (void)close.Fire();
    return true;
}
