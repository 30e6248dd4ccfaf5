// The panel actions. Resizing moves a page window and repaints, and either may close the page: the
// panel is found again by its ids after each such call. Actions that work on their owner find it
// again by its path, and HidePosition finds the shown marker by its ids, so none of them reaches
// an object whose page has closed.
#include "actions/PanelActions.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCKeyedPointTable.h"
#include "engine/ZQCTemplateLibrary.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "objects/SpritePanels.h"
#include "objects/ZQCNormalHotspot.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCHidingPage.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Debug.h"
#include "platform/win32/User.h"

#include <new>

namespace {

// The property numbers handed to a display object's setters: left and top go through
// SetIntProperty, visible through SetBoolProperty.
constexpr std::int32_t kLeftProperty = 1;
constexpr std::int32_t kTopProperty = 2;
constexpr std::int32_t kVisibleProperty = 30;
// Where a shown marker sits from the place kept for its page.
constexpr std::int32_t kMarkerLeftOffset = 132;
// Takes the place of the left offset when m_RightSide is not 0: for a page kept at x 40 the marker
// goes to 459 instead of 172.
constexpr std::int32_t kMarkerRightSideOffset = 419;
constexpr std::int32_t kMarkerTopOffset = 300;

// Null both without an engine and without a title object, so callers test one result.
ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

// The place the title keeps for the page; (0, 0) when it keeps none.
ZQCPoint PagePosition(std::int32_t pageId)
{
    ZQCTitleAppBase* title = Title();
    const ZQCKeyedPointTable* table = title != nullptr ? title->GetPositionTable() : nullptr;
    return table != nullptr ? table->Find(pageId) : ZQCPoint();
}

// The pointer holds only until a call that may close the page. Callers keep the two ids and look
// the panel up again after such a call.
ZQCPanel* FindPanelOf(std::int32_t pageId, std::int32_t panelId)
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->FindOpenPage(pageId)) : nullptr;
    return page != nullptr ? page->FindPanel(panelId) : nullptr;
}

// The shown marker on its open page; none once its page, panel or object has gone.
ZQCDisplayObject* FindMarker(const ZQCTitleAppBase::ShownMarker& marker)
{
    ZQCPanel* panel = FindPanelOf(marker.pageId, marker.panelId);
    return panel != nullptr ? panel->FindObjectById(marker.objectId) : nullptr;
}

// The panel an owner draws on; none when the owner has none.
ZQCPanel* HostPanelOf(ZQCEventObject* owner)
{
    // The drawing host may be another kind of object, so its kind is tested before the
    // static_cast.
    ZQCEventObject* host = owner != nullptr ? owner->GetDrawingHost() : nullptr;
    return host != nullptr && host->Kind() == EventObjectKind::Panel ? static_cast<ZQCPanel*>(host) : nullptr;
}

// The panel definition a template places its pages by, when it names one that exists.
const ZQCPanelDefinition* PlacementPanelOf(ZQCTemplateLibrary& library, std::int32_t templateId)
{
    const ZQCTemplateDefinition* definition = library.FindTemplate(templateId);
    // The anchor is a pair of ids, a template and a panel in it, and counts only when m_HasAnchor
    // is set.
    if (definition == nullptr || !definition->m_HasAnchor)
        return nullptr;
    return library.FindPanelDefinition(definition->m_AnchorTemplateId, definition->m_AnchorPanelId, false);
}

}

// The owner-path base.

ZQCOwnerPathAction::ZQCOwnerPathAction(const ZQCOwnerPathAction& other) :
    ZQCKeywordAction(other),
    m_OwnerPath(other.m_OwnerPath.kind != zq::OwnerPath::Kind::None ? other.m_OwnerPath : zq::PathOfOwner(m_Owner))
{
}

// The choice rests on whether a path is kept, not on whether it leads anywhere. A path that finds
// nobody answers null and never falls back to m_Owner, which may point at an object already gone.
ZQCEventObject* ZQCOwnerPathAction::FindOwner() const
{
    return m_OwnerPath.kind != zq::OwnerPath::Kind::None ? zq::FindOwnerByPath(m_OwnerPath) : m_Owner;
}

// ResetResources.

void ZQCResetResourcesAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(m_Id);
}

ZQCBool ZQCResetResourcesAction::Execute()
{
    return StopAllMedia(true);
}

// ResizePanel.

ZQCBool ZQCResizePanelAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    m_Target = owner;
    // Sizes are taken as stored, negative ones included; Execute is what refuses them.
    return reader.ReadField([&] { reader.ReadLong(m_PageId).ReadInt16(m_PanelId).ReadInt16(m_Width).ReadInt16(m_Height); });
}

// Sets the panel's rectangle first, then moves the page window, then repaints the frame strips. A
// refusal comes before the first change, so a false answer leaves panel and window as they were.
ZQCBool ZQCResizePanelAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->FindOpenPage(m_PageId)) : nullptr;
    ZQCPanel* panel = page != nullptr ? page->FindPanel(m_PanelId) : nullptr;
    if (panel == nullptr || m_Width < 0 || m_Height < 0)
        return false;
    // Copied before SetRect replaces it, because the strips of the old frame are worked out from
    // it later. A panel at (20, 30, 120, 90) given the size 200 x 50 becomes (20, 30, 220, 80).
    const ZQCRect old = panel->GetRect();
    const ZQCRect resized(old.m_Left, old.m_Top, old.m_Left + m_Width, old.m_Top + m_Height);
    panel->SetRect(resized);
    // Runs after SetRect, so the fit is decided with the new rectangle in place. The sprite panel
    // is tested first, so a panel of both types is handled as a sprite panel.
    if (auto* sprites = dynamic_cast<ZQCScrollingSpritePanel*>(panel))
        sprites->DecideFit();
    else if (auto* scrolling = dynamic_cast<ZQCScrollingPanel*>(panel))
        scrolling->DecideFit();

    // All that is needed from the page and its template is read before MoveWindow, whose messages
    // may lead to the page closing. After that call only the two rectangles, the border and the
    // action's ids are used.
    ZQCPageContents* contents = page->GetPageContents();
    ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
    RECT origin {};
    GetMainClientRectOnScreen(origin);
    // The window's place is a sum: the main client area's origin on the screen, the page's
    // position and, when the template has an anchor, that panel's position. With (100, 80), (10,
    // 20) and (30, 40) it is (140, 140).
    int x = origin.left + contents->GetPosition().m_X;
    int y = origin.top + contents->GetPosition().m_Y;
    std::int32_t border = 0;
    if (library != nullptr) {
        if (const ZQCPanelDefinition* placement = PlacementPanelOf(*library, contents->GetTemplateId())) {
            x += placement->m_Position.m_X;
            y += placement->m_Position.m_Y;
        }
        if (const ZQCTemplateDefinition* definition = library->FindTemplate(contents->GetTemplateId()))
            border = definition->m_FrameWidth;
    }
    if (page->GetHwnd() != nullptr)
        MoveWindow(page->GetHwnd(), x, y, m_Width, m_Height, TRUE);
    // Without a library, a template or a frame width the border is 0 and no strip is painted. With
    // a border of 4, the old rectangle (20, 30, 120, 90) gives the strips (20, 90, 120, 94) and
    // (120, 30, 124, 94); the right-hand one takes in the corner.
    if (border <= 0)
        return true;
    // The frame strips below and right of the old rectangle, then of the new one.
    const ZQCRect strips[] = {
        ZQCRect(old.m_Left, old.m_Bottom, old.m_Right, old.m_Bottom + border),
        ZQCRect(old.m_Right, old.m_Top, old.m_Right + border, old.m_Bottom + border),
        ZQCRect(resized.m_Left, resized.m_Bottom, resized.m_Right, resized.m_Bottom + border),
        ZQCRect(resized.m_Right, resized.m_Top, resized.m_Right + border, resized.m_Bottom + border),
    };
    for (const ZQCRect& strip : strips) {
        // Painting one strip may close the page too, so the look-up is made for each strip. A
        // panel that has gone ends the loop, yet the answer stays true because the resize itself
        // was done.
        panel = FindPanelOf(m_PageId, m_PanelId);
        if (panel == nullptr)
            break;
        (void)panel->Paint(nullptr, &strip, true);
    }
    return true;
}

ZQCBool ZQCResizePanelAction::Fire()
{
    std::unique_ptr<ZQCResizePanelAction> made = CreateActionAs<ZQCResizePanelAction>(zq::act::ResizePanel);
    if (made == nullptr)
        return false;
    // The target is passed on explicitly, since m_Target is a field that copying leaves out.
    if (!made->SetParameters(m_PageId, m_PanelId, m_Width, m_Height, m_Target))
        return false;
    return ScheduleMade(std::move(made));
}

// Stores the values without checking them; a size below 0 is refused only when the action
// executes.
ZQCBool ZQCResizePanelAction::SetParameters(std::int32_t pageId, std::int32_t panelId, std::int32_t width, std::int32_t height,
    ZQCEventObject* target)
{
    m_PageId = pageId;
    m_PanelId = panelId;
    m_Width = width;
    m_Height = height;
    m_Target = target;
    return true;
}

// SetPanelProperty.

ZQCBool ZQCSetPanelPropertyAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    if (!reader.ReadField([&] { reader.ReadInt16(m_PropertyId).ReadInt16(m_ValueType); }))
        return false;
    // The type read just before decides how the rest of the record is laid out. Only the matching
    // value field is filled; the other two stay as they were.
    switch (m_ValueType) {
    case 1:
        return reader.ReadField([&] { reader.ReadInt16(m_IntValue); });
    case 2:
        return reader.ReadField([&] { reader.ReadBool(m_BoolValue); });
    case 3:
        return reader.ReadField([&] { reader.ReadString(m_TextValue); });
    default:
        return false;
    }
}

ZQCBool ZQCSetPanelPropertyAction::Execute()
{
    ZQCPanel* panel = HostPanelOf(FindOwner());
    if (panel == nullptr)
        return false;
    PropertyResult result = PropertyResult::Done;
    switch (m_ValueType) {
    case 1:
        OutputDebugStringA("Setting Panel Int\n");
        result = panel->SetIntProperty(m_PropertyId, m_IntValue);
        break;
    case 2:
        OutputDebugStringA("Setting Panel Bool\n");
        result = panel->SetBoolProperty(m_PropertyId, m_BoolValue);
        break;
    case 3:
        OutputDebugStringA("Setting Panel String\n");
        result = panel->SetStringProperty(m_PropertyId, m_TextValue);
        break;
    default:
        return false;
    }
    // Written after a refused property as well, so this line on the debug output does not mean
    // success; the returned value does.
    OutputDebugStringA("Finished Action processing\n");
    return result == PropertyResult::Done;
}

// ShowNavigator.

ZQCBool ZQCShowNavigatorAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*)
{
    // The owner is left unrecorded because Execute works without one.
    return reader.ReadField([&] { reader.ReadBool(m_Show); });
}

void ZQCShowNavigatorAction::WriteToStore(ZQCBinaryWriter& writer)
{
    writer.WriteActionId(m_Id).WriteShort(m_Show ? 1 : 0);
}

ZQCBool ZQCShowNavigatorAction::Execute()
{
    ZQCScrollRolloverHotspots::ShowNavPalette(static_cast<bool>(m_Show));
    return true;
}

// MoveSmallNavLocator.

ZQCBool ZQCMoveSmallNavLocatorAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadInt16(m_ObjectId); });
}

ZQCBool ZQCMoveSmallNavLocatorAction::Execute()
{
    ZQCEngine* engine = GetEngine();
    zq::PageWindowBase* first = engine != nullptr ? engine->GetFirstOpenPage() : nullptr;
    if (first == nullptr)
        return true;
    const ZQCPoint place = PagePosition(first->GetPageId());
    // PagePosition answers (0, 0) for a page without a kept place, so x 0 is taken to mean that
    // there is nowhere to move to.
    if (place.m_X == 0)
        return true;
    ZQCPage* navigator = zq::FindNavPalettePage();
    ZQCPageContents* contents = navigator != nullptr ? navigator->GetPageContents() : nullptr;
    ZQCPanel* panel = contents != nullptr ? contents->GetPanels().First() : nullptr;
    ZQCDisplayObject* object = panel != nullptr ? panel->FindObjectById(m_ObjectId) : nullptr;
    if (object == nullptr)
        return true;
    // The object keeps its size and only its corner moves: (5, 5, 21, 17) taken to the place (200,
    // 150) becomes (200, 150, 216, 162).
    const ZQCRect rect = object->GetRect();
    object->SetRect(ZQCRect(place.m_X, place.m_Y, place.m_X + rect.m_Right - rect.m_Left, place.m_Y + rect.m_Bottom - rect.m_Top));
    object->SetVisible(true);
    ZQCTitleAppBase* title = Title();
    // The panel is painted from here only while a link is in progress. The paint comes last, so no
    // pointer is used after it.
    if (title != nullptr && title->IsLinkInProgress())
        (void)panel->Paint(nullptr, nullptr, true);
    return true;
}

// ShowPosition and HidePosition.

ZQCBool ZQCShowPositionAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadInt16(m_ObjectId).ReadInt16(m_RightSide).ReadLong(m_PageId); });
}

ZQCBool ZQCShowPositionAction::Execute()
{
    ZQCPanel* panel = HostPanelOf(FindOwner());
    ZQCDisplayObject* object = panel != nullptr ? panel->FindObjectById(m_ObjectId) : nullptr;
    if (object == nullptr)
        return true;
    ZQCPage* page = panel->GetWindow();
    // A page id of -1 stands for a panel without a page window, and HidePosition reads the same
    // value as no marker to hide.
    const ZQCTitleAppBase::ShownMarker marker { page != nullptr ? page->GetPageId() : -1, panel->GetDefinitionId(), m_ObjectId };
    if (ZQCTitleAppBase* title = Title())
        title->m_ShownMarker = marker;
    // Setting a property may repaint, and a repaint may close the page: the marker is found again
    // for each, unless it is on no page and nothing can paint.
    const auto find = [&] { return marker.pageId != -1 ? FindMarker(marker) : object; };
    const ZQCPoint place = PagePosition(m_PageId);
    // The pointer found above is still good for this first change. Visibility is set last, so the
    // marker is already in place when it appears. A page kept at (40, 25) puts it at (172, 325) on
    // the left side; one without a place gives (132, 300).
    object->SetIntProperty(kLeftProperty, place.m_X + (m_RightSide != 0 ? kMarkerRightSideOffset : kMarkerLeftOffset));
    if ((object = find()) != nullptr)
        object->SetIntProperty(kTopProperty, place.m_Y + kMarkerTopOffset);
    if ((object = find()) != nullptr)
        object->SetBoolProperty(kVisibleProperty, true);
    return true;
}

ZQCBool ZQCHidePositionAction::Execute()
{
    ZQCTitleAppBase* title = Title();
    if (title == nullptr || title->m_ShownMarker.pageId == -1)
        return true;
    // The remembered ids are not cleared, so a second run looks the marker up again and hides it
    // once more.
    if (ZQCDisplayObject* object = FindMarker(title->m_ShownMarker))
        object->SetBoolProperty(kVisibleProperty, false);
    return true;
}

void RegisterPanelActionKinds(zq::KindRegistry& kinds)
{
    // HidePosition also names ZQCOwnerPathAction, the class its explicit copying constructor takes
    // as source.
    kinds.RegisterActions({
        { zq::act::MoveSmallNavLocator, zq::KeywordActionKind<ZQCMoveSmallNavLocatorAction>() },
        { zq::act::HidePosition, zq::KeywordActionKind<ZQCHidePositionAction, ZQCOwnerPathAction>() },
        { zq::act::ShowPosition, zq::KeywordActionKind<ZQCShowPositionAction>() },
        { zq::act::ShowNavigator, zq::KeywordActionKind<ZQCShowNavigatorAction>() },
        { zq::act::ResetResources, zq::KeywordActionKind<ZQCResetResourcesAction>() },
        { zq::act::ResizePanel, zq::KeywordActionKind<ZQCResizePanelAction>() },
        { zq::act::SetPanelProperty, zq::KeywordActionKind<ZQCSetPanelPropertyAction>() },
    });
}
