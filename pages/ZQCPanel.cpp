// The panel base: building from the record or the definition, resources, objects, script
// properties, closing the pages over it, and the page's panel list. A call into an object may close
// the page or take the panel out: the walks open a dispatch, so the panel stays whole until they
// return, and stop once it is dead.
#include "pages/ZQCPanel.h"

#include "engine/DeferredFrees.h"
#include "engine/Factories.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPage.h"
#include "pages/RectProperties.h"
#include "pages/ZQCPageContents.h"
#include "platform/win32/User.h"

#include <memory>

namespace {

// A property's label id is this base plus its property id, so Left (1) gives 1300 and Name (23)
// gives 1322.
constexpr std::int32_t kFirstPropertyLabel = 1299;

// Ids that are not listed here, such as 5 or 8 to 21, fall through to ZQCEventObject in the
// property methods below.
enum Property : std::int32_t {
    Left = 1,
    Top = 2,
    Width = 3,
    Height = 4,
    ScrollX = 6,
    ScrollY = 7,
    PageCloseIfClicked = 22,
    Name = 23,
};

}

ZQCPanel::ZQCPanel() = default;

ZQCPanel::~ZQCPanel()
{
    // During destruction a virtual call reaches ZQCPanel's own OnRetire, not an override in a
    // derived class, so a derived panel's extra cleanup has to run before this point.
    Retire();
}

void ZQCPanel::OnRetire()
{
    // Set before the objects are removed, so that an object closing inside RemoveAll already finds
    // the panel closing.
    m_Closing = true;
    // The objects go while the panel is whole: each makes the panel forget it.
    m_Objects.RemoveAll();
    if (m_PageWindow != nullptr)
        m_PageWindow->ForgetPanel(this);
    zq::PanelBase::OnRetire();
}

void ZQCPanel::GetDirectory(ZQCString& directory)
{
    if (m_PageContents != nullptr)
        directory = m_PageContents->GetFolder();
    else
        directory = "";
}

ZQCBool ZQCPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    StartBuilding(contents);
    // The definition id comes first in the record because the rectangle depends on it; the reads
    // that follow must keep the record's order.
    if (!reader.ReadField([&] { reader.ReadInt16(m_DefinitionId); }))
        return false;
    const ZQCPanelDefinition* definition = PlaceByDefinition();
    if (definition == nullptr)
        return false;

    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    // A count of 0 goes straight on to the handler lists.
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCTypeId kind;
        if (!reader.ReadField([&] { reader.ReadObjectKind(kind); }))
            return false;
        std::unique_ptr<ZQCDisplayObject> made = CreateObject(kind);
        // Kept because made is empty once it has been moved into the list, while the object's
        // rectangle is still needed below. An object that fails to read has not reached the list
        // and is freed with made.
        ZQCDisplayObject* object = made.get();
        // The panel's list owns the object from here on.
        if (object == nullptr || !object->ReadFromStore(reader, this, kind) || !m_Objects.InsertByLayer(std::move(made)))
            return false;
        GrowContentTo(object->GetRect());
    }
    if (!m_Handlers.Read(reader, this))
        return false;
    if (!ReadScript(reader))
        return false;
    // The kind is set last, so a panel whose record failed part way does not carry the
    // definition's kind.
    m_Kind = definition->m_PanelKind;
    return true;
}

ZQCBool ZQCPanel::InitFromDefinition(std::int32_t definitionId, zq::PageContentsBase* contents)
{
    StartBuilding(contents);
    // PlaceByDefinition looks up the definition by the contents' template id and this id, so both
    // must be stored before it is called.
    m_DefinitionId = definitionId;
    // A panel needs its definition for its place; one the template lacks builds nothing.
    const ZQCPanelDefinition* definition = PlaceByDefinition();
    if (definition == nullptr)
        return false;
    m_Kind = definition->m_PanelKind;
    return true;
}

// The contents are only pointed to, not owned. Objects already in the list are not removed here.
void ZQCPanel::StartBuilding(zq::PageContentsBase* contents)
{
    m_PageContents = zq::AsPageContents(contents);
    m_PageWindow = nullptr;
    m_CaptureObject = nullptr;
    m_ScrollPosition = ZQCSize();
    m_ContentSize = ZQCSize();
    m_TransitionArmed = true;
}

// Position (10, 20) with size 100 by 50 gives the rectangle 10, 20, 110, 70. A size of 0 leaves
// the rectangle empty in that direction until LoadResources fits it to the content.
const ZQCPanelDefinition* ZQCPanel::PlaceByDefinition()
{
    const ZQCPanelDefinition* definition = FindDefinition(true);
    if (definition == nullptr)
        return nullptr;
    m_DefinitionInline = !definition->m_HasValue;
    m_Rect = ZQCRect(definition->m_Position.m_X, definition->m_Position.m_Y, definition->m_Position.m_X + definition->m_Size.m_Width,
        definition->m_Position.m_Y + definition->m_Size.m_Height);
    return definition;
}

// Without an engine, a library or page contents the answer is none, and no message is given
// whatever report says. The definition is looked up again on each call instead of being kept in
// the panel.
ZQCPanelDefinition* ZQCPanel::FindDefinition(ZQCBool report) const
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    if (library == nullptr || m_PageContents == nullptr)
        return nullptr;
    return library->FindPanelDefinition(m_PageContents->GetTemplateId(), m_DefinitionId, report);
}

// The content starts at 0, 0 and only grows here: with 200 by 100, an object whose right edge is
// 250 and bottom edge 80 makes it 250 by 100. An object's left and top edges do not count.
void ZQCPanel::GrowContentTo(const ZQCRect& rect)
{
    if (rect.m_Right > m_ContentSize.m_Width)
        m_ContentSize.m_Width = rect.m_Right;
    if (rect.m_Bottom > m_ContentSize.m_Height)
        m_ContentSize.m_Height = rect.m_Bottom;
}

ZQCBool ZQCPanel::LoadResources()
{
    zq::DispatchScope dispatch;
    ZQCBool loaded = true;
    // Opening may reorder the list (an object that sets its Z Order) or remove objects.
    const ZQCDisplayObjectList::Snapshot objects(m_Objects);
    for (std::int32_t i = 0; i < objects.GetCount(); ++i) {
        // Running animations keep going during a long load; a step may close the page.
        DispatchPendingStepMessages();
        // Tested before the next object is touched, since a dispatched step may have closed the
        // page.
        if (IsDead())
            return false;
        ZQCDisplayObject* object = objects.At(i);
        if (object == nullptr)
            continue;
        // A failure leaves the loop but not the method, so the panel is still fitted below to the
        // objects that did open.
        if (!object->Open()) {
            loaded = false;
            break;
        }
        if (IsDead())
            return false;
        // An object can be taken out by its own Open; its rectangle must not enlarge the content
        // then.
        if (!object->IsDead())
            GrowContentTo(object->GetRect());
    }
    const ZQCPanelDefinition* definition = FindDefinition(true);
    // One zero is enough to replace both sides: a definition of 300 by 0 with content of 120 by 80
    // makes the panel 120 by 80, not 300 by 80.
    if (definition != nullptr && (definition->m_Size.m_Width == 0 || definition->m_Size.m_Height == 0)) {
        m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + m_ContentSize.m_Width);
        m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + m_ContentSize.m_Height);
    }
    return loaded;
}

ZQCBool ZQCPanel::FreeResources()
{
    zq::DispatchScope dispatch;
    const ZQCDisplayObjectList::Snapshot objects(m_Objects);
    for (std::int32_t i = 0; i < objects.GetCount(); ++i) {
        // The result of Close is dropped so that one object that fails does not keep the rest from
        // closing.
        if (ZQCDisplayObject* object = objects.At(i))
            (void)object->Close();
        if (IsDead())
            break;
    }
    return true;
}

// False covers both an object that failed and a panel that died during the walk; the caller cannot
// tell them apart from the result.
ZQCBool ZQCPanel::Open()
{
    zq::DispatchScope dispatch;
    const ZQCDisplayObjectList::Snapshot objects(m_Objects);
    for (std::int32_t i = 0; i < objects.GetCount(); ++i) {
        ZQCDisplayObject* object = objects.At(i);
        if (object != nullptr && !object->OnPageOpened())
            return false;
        if (IsDead())
            return false;
    }
    return true;
}

ZQCPageContents* ZQCPanel::SetWindow(ZQCPage* window)
{
    m_PageWindow = window;
    // With no window the old contents stay, so the panel can still find its definition and folder
    // after it has been detached.
    if (window != nullptr)
        m_PageContents = window->GetPageContents();
    return m_PageContents;
}

// Only the pointer is exchanged; the window stays as it was, and the next SetWindow with a window
// overwrites the contents set here.
ZQCPageContents* ZQCPanel::SetPageContents(ZQCPageContents* contents)
{
    ZQCPageContents* previous = m_PageContents;
    m_PageContents = contents;
    return previous;
}

// With the panel at (100, 50), a scroll position of (0, 30) and a caption of 20, window point
// (150, 120) becomes (50, 80). Without a window the caption counts as 0.
ZQCPoint ZQCPanel::ToContentPoint(const ZQCPoint& windowPoint) const
{
    const int caption = m_PageWindow != nullptr ? m_PageWindow->GetCaptionHeight() : 0;
    return ZQCPoint(static_cast<std::int16_t>(windowPoint.m_X + m_ScrollPosition.m_Width - m_Rect.m_Left),
        static_cast<std::int16_t>(windowPoint.m_Y + m_ScrollPosition.m_Height - m_Rect.m_Top - caption));
}

// A panel 200 by 100 scrolled to (0, 30) shows content from 0, 30 to 200, 130.
ZQCRect ZQCPanel::VisibleArea() const
{
    return ZQCRect(m_ScrollPosition.m_Width, m_ScrollPosition.m_Height, m_ScrollPosition.m_Width + m_Rect.Width(),
        m_ScrollPosition.m_Height + m_Rect.Height());
}

ZQCDisplayObject* ZQCPanel::FindObjectById(std::int32_t id)
{
    // Without this test an object whose own id is -1 would be found by a search that means no
    // object.
    if (id == -1)
        return nullptr;
    for (ZQCDisplayObject* object = m_Objects.First(); object != nullptr; object = m_Objects.Next(object)) {
        if (object->GetId() == id)
            return object;
    }
    return nullptr;
}

// Unlike FindObjectById this gives -1 no special meaning. When several objects share the number,
// the first in list order wins.
ZQCDisplayObject* ZQCPanel::FindObjectBySecondId(std::int32_t number)
{
    for (ZQCDisplayObject* object = m_Objects.First(); object != nullptr; object = m_Objects.Next(object)) {
        if (object->GetMessageId() == number)
            return object;
    }
    return nullptr;
}

std::unique_ptr<ZQCDisplayObject> ZQCPanel::CreateObject(ZQCTypeId kind)
{
    std::unique_ptr<ZQCDisplayObject> object = zq::CreateDisplayObject(kind.Get());
    // The message does not stop the caller: the empty result is still returned, and ReadFromStore
    // turns it into a failed read.
    if (object == nullptr)
        OhNoItsAnError(zq::msg::kDisplayObjectMissing, static_cast<int>(kind.Get()));
    return object;
}

void ZQCPanel::ChangeObjectPicture(const ZQCStringRef& name, ZQCTypeId kind)
{
    ZQCDisplayObject* found = nullptr;
    // The search ends at the first match because found is part of the loop condition.
    for (ZQCDisplayObject* object = m_Objects.First(); object != nullptr && found == nullptr; object = m_Objects.Next(object)) {
        if (object->GetKind() == kind)
            found = object;
    }
    if (found == nullptr)
        return;
    zq::DispatchScope dispatch;
    (void)found->ReloadImage(name, false);
    // Reloading may have closed the page, so the members are read again only after this test.
    if (IsDead())
        return;
    // Measuring restarts from the panel's own size, so the content can shrink after a smaller
    // picture but never below the panel: a panel of 300 by 200 with objects reaching 250 by 400
    // gets 300 by 400.
    m_ContentSize = m_Rect.GetSize();
    for (ZQCDisplayObject* object = m_Objects.First(); object != nullptr; object = m_Objects.Next(object))
        GrowContentTo(object->GetPlacementRect());
}

void ZQCPanel::OffsetObjects()
{
    // The offset is the whole scroll position, not the change since an earlier call. Each object
    // receives it; nothing here filters them.
    const ZQCPoint offset(m_ScrollPosition.m_Width, m_ScrollPosition.m_Height);
    for (ZQCDisplayObject* object = m_Objects.First(); object != nullptr; object = m_Objects.Next(object))
        object->MoveRelative(offset);
}

void ZQCPanel::ForgetObject(const ZQCDisplayObject* object)
{
    // One object can fill several of these slots at once, so all four are checked. The pointer is
    // only compared, never followed, which lets an object call this while it is going away.
    for (ZQCDisplayObject** slot : { &m_CaptureObject, &m_HoverObject, &m_FocusObject, &m_CreatedObject }) {
        if (*slot == object)
            *slot = nullptr;
    }
}

ZQCPanel* ZQCPanel::SetCreatedObject(ZQCDisplayObject* object)
{
    m_CreatedObject = object;
    return this;
}

ZQCBool ZQCPanel::CloseChildPages(ZQCBool& closed, ZQCBool all)
{
    closed = false;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    // Raised even when the panel has no window, so that it pairs with the lowering below; a return
    // added between the two would leave the depth raised.
    engine->Pages().RaiseChildCloseDepth();
    // Closing may take this panel with it: only locals are used after the call.
    if (ZQCPage* window = m_PageWindow) {
        const std::int32_t before = engine->CountOpenPages();
        window->CloseChildWindows(all);
        // Judged by the count alone: 5 open pages before and 3 after gives true, but if a handler
        // opens as many pages as were closed the answer is false.
        closed = engine->CountOpenPages() < before;
    }
    engine->Pages().LowerChildCloseDepth();
    return true;
}

ZQCBool ZQCPanel::UpdatePageCloseIfClicked()
{
    // This overwrites whatever a script stored through SetBoolProperty. A panel without a window
    // gets false.
    m_PageCloseIfClicked = m_PageWindow != nullptr && m_PageWindow->HasCloseIfClickedChild();
    return true;
}

ZQCBool ZQCPanel::AcceptsPoint(const ZQCPoint&)
{
    return true;
}

ZQCBool ZQCPanel::CanScroll()
{
    return false;
}

PropertyType ZQCPanel::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    PropertyType type = PropertyType::None;
    switch (id) {
    case Left:
    case Top:
    case Width:
    case Height:
    case ScrollX:
    case ScrollY:
        type = PropertyType::Number;
        break;
    case PageCloseIfClicked:
        type = PropertyType::Logical;
        break;
    case Name:
        type = PropertyType::String;
        break;
    default:
        return ZQCEventObject::GetPropertyType(id, labelId);
    }
    labelId = kFirstPropertyLabel + id;
    return type;
}

PropertyResult ZQCPanel::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    // Left, Top, Width and Height are answered here; the switch is reached only for ids the
    // rectangle helper turns down.
    if (zq::GetRectProperty(m_Rect, id, value))
        return PropertyResult::Done;
    switch (id) {
    case ScrollX:
        value = m_ScrollPosition.m_Width;
        return PropertyResult::Done;
    case ScrollY:
        value = m_ScrollPosition.m_Height;
        return PropertyResult::Done;
    default:
        return ZQCEventObject::GetIntProperty(id, value);
    }
}

PropertyResult ZQCPanel::SetIntProperty(std::int32_t id, std::int32_t value)
{
    std::int32_t current = 0;
    // Setting the value a property already has ends here, without a repaint. The list keeps ids
    // that belong to the base class out of this comparison.
    if (id == Left || id == Top || id == Width || id == Height || id == ScrollX || id == ScrollY) {
        (void)GetIntProperty(id, current);
        if (value == current)
            return PropertyResult::Done;
    }
    // Needed twice after m_Rect changes: as the bound for the new value and as the area the panel
    // leaves.
    const ZQCRect old = m_Rect;
    switch (id) {
    case Left:
    case Top:
    case Width:
    case Height: {
        // The bound is the drawing host's rectangle, the panel's own, taken before the change.
        const PropertyResult placed = zq::SetRectProperty(m_Rect, id, value, old.Width(), old.Height());
        if (placed != PropertyResult::Done)
            return placed;
        // Every panel under the vacated area repaints too: the page window's area of both
        // rectangles is invalidated, below the caption.
        if (m_PageWindow != nullptr && m_PageWindow->GetHwnd() != nullptr) {
            ZQCRect area = old;
            // Moving a panel of width 100 from left 10 to left 50 invalidates 10 to 150, which
            // covers the old and the new place. InvalidateRect only queues the repaint, and FALSE
            // leaves the background unerased.
            area.Union(m_Rect);
            area.Offset(0, m_PageWindow->GetCaptionHeight());
            RECT rc {};
            area.GetRECT(rc);
            InvalidateRect(m_PageWindow->GetHwnd(), &rc, FALSE);
        }
        return PropertyResult::Done;
    }
    case ScrollX:
    case ScrollY:
        // The position must be stored before Paint, which is given no rectangle and so paints the
        // visible area that follows from it. Unlike a move, this paints at once, and the property
        // counts as set whatever Paint answers.
        if (id == ScrollX)
            m_ScrollPosition.m_Width = static_cast<std::int16_t>(value);
        else
            m_ScrollPosition.m_Height = static_cast<std::int16_t>(value);
        (void)Paint(nullptr, nullptr, true);
        return PropertyResult::Done;
    default:
        return ZQCEventObject::SetIntProperty(id, value);
    }
}

PropertyResult ZQCPanel::GetBoolProperty(std::int32_t id, ZQCBool& value)
{
    if (id != PageCloseIfClicked)
        return ZQCEventObject::GetBoolProperty(id, value);
    value = m_PageCloseIfClicked;
    return PropertyResult::Done;
}

PropertyResult ZQCPanel::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    if (id != PageCloseIfClicked)
        return ZQCEventObject::SetBoolProperty(id, value);
    m_PageCloseIfClicked = value;
    return PropertyResult::Done;
}

PropertyResult ZQCPanel::GetStringProperty(std::int32_t id, ZQCString& value)
{
    // An id of another type leaves here with the check's own result, before the name or the base
    // class is considered.
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id != Name)
        return ZQCEventObject::GetStringProperty(id, value);
    // Panels have no name; scripts may compare the text.
    value = "m_Name";
    return PropertyResult::Done;
}

PropertyResult ZQCPanel::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    // The type check comes first, so the read-only answer below is given only once Name has passed
    // as a string property.
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id != Name)
        return ZQCEventObject::SetStringProperty(id, value);
    // Code 5 answers a property that cannot be set.
    return PropertyResult::ReadOnlyWhileRunning;
}

ZQCPanelList::~ZQCPanelList()
{
    // Done here because a base class destructor could no longer reach this class's FreeItem.
    Clear();
}

ZQCBool ZQCPanelList::Remove(ZQCPanel* panel)
{
    if (!Contains(panel))
        return false;
    // Marked before the capture is released, so that handlers run by the release already see the
    // panel as closing.
    panel->MarkClosing();
    if (panel->GetCaptureObject() != nullptr) {
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        // Releasing may have sent messages whose handlers emptied the list.
        if (!Contains(panel))
            return true;
    }
    // The qualified call reaches the base list's removal instead of calling this method again. The
    // panel may be freed by it, so it must not be used afterwards.
    return ZQCList::Remove(panel);
}

void ZQCPanelList::FreeItem(ZQCObject* item)
{
    // Ownership passes to Dispose, which can hold the panel back until the outermost dispatch
    // returns; a plain delete here could free a panel whose own walk is still running.
    zq::Dispose(std::unique_ptr<ZQCEventObject>(ToItem(item)));
}

void ZQCPanelList::Clear()
{
    // The first panel is fetched anew each time, because handlers run by Remove may change the
    // list and a remembered next panel could be gone.
    while (ZQCPanel* panel = First())
        (void)Remove(panel);
    RemoveAll();
}

ZQCBool PanelMatchesDefinition(const ZQCPanelDefinition& definition, const ZQCPanel& panel)
{
    const ZQCPanelDefinition* own = nullptr;
    if (ZQCEngine* engine = GetEngine()) {
        ZQCTemplateLibrary* library = engine->GetTemplateLibrary();
        ZQCPageContents* contents = panel.GetPageContents();
        // Asked without a report, since a missing definition is an ordinary answer here and simply
        // means no match.
        if (library != nullptr && contents != nullptr)
            own = library->FindPanelDefinition(contents->GetTemplateId(), panel.GetDefinitionId(), false);
    }
    if (own == nullptr)
        return false;
    // The rectangle is the panel's current one, not its own definition's. A panel moved by a
    // script, or one defined as 0 by 0 and grown to 120 by 80, therefore no longer matches that
    // definition.
    const ZQCRect rect = panel.GetRect();
    return panel.GetKindId() == definition.m_PanelKind && own->m_HasValue == definition.m_HasValue && own->m_Value == definition.m_Value
        && panel.GetDefinitionId() == definition.m_DefinitionId && own->m_Colour == definition.m_Colour
        && rect.m_Left == definition.m_Position.m_X && rect.m_Top == definition.m_Position.m_Y
        && rect.Width() == definition.m_Size.m_Width && rect.Height() == definition.m_Size.m_Height;
}
