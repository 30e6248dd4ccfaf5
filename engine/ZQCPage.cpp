// Page contents reading, the page window base and the engine's page lists.
#include "engine/ZQCPage.h"

#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/User.h"

namespace {

// Fills page contents from stored page records and keeps the lists of the windows that show them.
// Load sets the page id and Read pulls in the record's parts in stored order; a page window then
// takes the contents through Attach and deletes them in its destructor. Removal from ZQCPageList
// is a teardown: other holders drop the window first, its children pass to its owner, and the list
// lets go of it near the end. The page and panel methods are mostly defaults for subclasses to
// override.
constexpr std::int32_t kNoPageDataMessage = 1039;

}

ZQCBool ZQCPanel::ReadFromStore(ZQCBinaryReader&, ZQCPageContents*)
{
    return false;
}

ZQCBool ZQCPanel::CloseChildPages(ZQCBool& closed, ZQCBool)
{
    // Having nothing to close counts as success, so the answer is true while closed says that no
    // window went away.
    closed = false;
    return true;
}

ZQCDisplayObject* ZQCPanel::ObjectAtPoint(const ZQCPoint&)
{
    return nullptr;
}

ZQCBool ZQCPanel::InitFromDefinition(const ZQCPanelDefinition& definition, ZQCPageContents*)
{
    m_KindId = definition.m_PanelKind;
    m_DefinitionId = definition.m_DefinitionId;
    const ZQCPoint& at = definition.m_Position;
    // The rectangle is kept as edges, so the size is added to the position: a panel at (10, 20) of
    // size 100 by 50 gets the edges 10, 20, 110 and 70.
    m_Rect = ZQCRect(at.m_X, at.m_Y, at.m_X + definition.m_Size.m_Width, at.m_Y + definition.m_Size.m_Height);
    return true;
}

ZQCBool ZQCPageContents::Load(const std::int32_t& pageId)
{
    // Read finds the record through m_PageId, so the id has to be in place first; it stays set
    // even when the read fails.
    m_PageId = pageId;
    const ZQCBool read = Read();
    ZQCEngine* engine = GetEngine();
    // Without a template library the kind read from the record stands.
    if (read && engine != nullptr && engine->GetTemplateLibrary() != nullptr)
        m_PageKind = engine->GetTemplateLibrary()->GetPageKind(m_TemplateId);
    if (engine != nullptr)
        engine->RecordPageAccess(pageId);
    return read;
}

// Stops at the first part that does not read; what came before it, including panels already
// appended, stays in the object.
ZQCBool ZQCPageContents::Read()
{
    ZQCEngine* engine = GetEngine();
    ZQCBinaryReader* reader = engine != nullptr ? engine->GetObjectReader(m_PageId) : nullptr;
    if (reader == nullptr) {
        OhNoItsAnError(kNoPageDataMessage);
        return false;
    }
    // The template id and name wait in locals until the whole field has read, so a failed field
    // leaves those two members alone; the kind and position are filled directly.
    std::int32_t templateId = 0;
    ZQCStringRef name;
    if (!reader->ReadField([&] {
            reader->ReadPageKind(m_PageKind).ReadInt16(templateId).ReadPoint(m_Position);
            ReadStoreName(*reader, name);
        }))
        return false;
    m_TemplateId = templateId;
    m_Name = name;
    if (!ReadScript(*reader))
        return false;

    std::int32_t panelCount = 0;
    if (!reader->ReadField([&] { reader->ReadInt16(panelCount); }))
        return false;
    for (std::int32_t i = 0; i < panelCount; ++i) {
        ZQCTypeId kind;
        if (!reader->ReadField([&] { reader->ReadPanelKind(kind); }))
            return false;
        // A reader was found, so engine cannot be null here.
        ZQCPanel* panel = engine->CreatePanelByKind(kind);
        if (panel == nullptr)
            return false;
        // The panel belongs to this loop until Append takes it, so a refusal by either call has to
        // delete it here.
        if (!panel->ReadFromStore(*reader, this) || !m_Panels.Append(panel)) {
            delete panel;
            return false;
        }
    }
    if (!m_Handlers.Read(*reader, this))
        return false;
    return reader->ReadField([&] { reader->ReadULong(m_CopyTextOffset).ReadUShort(m_CopyTextLength); });
}

ZQCPageList::~ZQCPageList()
{
    RemoveAllPages();
}

ZQCBool ZQCPageList::Append(ZQCPage* page)
{
    return AppendItem(static_cast<ZQCObject*>(page));
}

ZQCPage* ZQCPageList::First()
{
    // Items go in as ZQCObject pointers, so they must come back through that same type before the
    // step down to ZQCPage.
    return static_cast<ZQCPage*>(static_cast<ZQCObject*>(FirstItem()));
}

ZQCPage* ZQCPageList::Next(ZQCPage* page)
{
    return static_cast<ZQCPage*>(static_cast<ZQCObject*>(NextItem(static_cast<ZQCObject*>(page))));
}

ZQCPage* ZQCPageList::GetAt(std::int32_t index) const
{
    return static_cast<ZQCPage*>(static_cast<ZQCObject*>(ItemAt(index)));
}

ZQCBool ZQCPageList::Contains(const ZQCPage* page) const
{
    return page != nullptr && FindItemNode(static_cast<const ZQCObject*>(page)) != nullptr;
}

ZQCBool ZQCPageList::Remove(ZQCPage* page)
{
    // Null or a window that is not in this list is turned away before any link is touched.
    if (!Contains(page))
        return false;
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr) {
        engine->GetKeptPages().Remove(page);
        engine->GetPendingPages().Remove(page);
    }
    // The children move to this window's owner, which also forgets this window.
    ZQCPage* owner = page->GetOwnerWindow();
    // A window that owns itself would get each child appended back to the list being emptied
    // below, and that loop would never end.
    if (owner == page)
        owner = nullptr;
    if (owner != nullptr)
        owner->RemoveChildWindow(page);
    ZQCList& children = page->GetChildWindows();
    while (ZQCObject* item = children.First()) {
        ZQCPage* child = static_cast<ZQCPage*>(item);
        // Unlinking the child is what lets the loop end; the child list does not own its items, so
        // the child lives on.
        children.Remove(child);
        child->SetOwnerWindow(owner);
        if (owner != nullptr)
            owner->AddChildWindow(child);
    }
    page->MarkClosing();
    page->ReleaseCapturePanel();
    if (engine != nullptr)
        engine->ForgetPageWindow(page);
    // The class name is needed because a plain Remove would call this virtual method again. An
    // owning list deletes the page here, so it must not be used below, and the close flags are
    // updated only once it is gone from the list.
    ZQCList::Remove(page);
    if (engine != nullptr)
        engine->UpdatePanelCloseFlags();
    return true;
}

void ZQCPageList::RemoveAllPages()
{
    // Starts again from the first window each time, since Remove may delete the item that a step
    // to the next would need.
    while (ZQCPage* page = First())
        Remove(page);
}

ZQCPendingPageList::~ZQCPendingPageList()
{
    // The list must be emptied here, while Remove still means the unlinking version. Once the base
    // destructor runs, Remove is the full teardown, which would close windows that were merely
    // waiting.
    while (ZQCPage* page = First())
        Remove(page);
}

ZQCBool ZQCPendingPageList::Remove(ZQCPage* page)
{
    return ZQCList::Remove(page);
}

ZQCPage::ZQCPage()
{
    m_Children.SetOwnsItems(false);
}

ZQCPage::~ZQCPage()
{
    delete m_Contents;
}

ZQCBool ZQCPage::Attach(ZQCPageContents* contents)
{
    // A window keeps its first contents for life; a second set is refused and stays with the
    // caller.
    if (contents == nullptr || m_Contents != nullptr)
        return false;
    m_Contents = contents;
    return true;
}

ZQCBool ZQCPage::Create()
{
    return true;
}

ZQCBool ZQCPage::OnMouseMove(const ZQCPoint&)
{
    return false;
}

ZQCBool ZQCPage::OnMouseDown(const ZQCPoint&)
{
    return false;
}

ZQCBool ZQCPage::OnMouseUp(const ZQCPoint&)
{
    return false;
}

ZQCBool ZQCPage::OnMouseDoubleClick(const ZQCPoint&)
{
    return false;
}

ZQCBool ZQCPage::OnMouseLeave()
{
    return false;
}

ZQCBool ZQCPage::OnKey(const ZQCKeyMessage&)
{
    return false;
}

ZQCBool ZQCPage::Resize(HWND)
{
    return true;
}

ZQCBool ZQCPage::DrawFrame()
{
    return true;
}

int ZQCPage::HitTestFrame(POINT)
{
    return 0;
}

ZQCBool ZQCPage::Open()
{
    return true;
}

ZQCBool ZQCPage::AskPanelAtPoint(const ZQCPoint& point)
{
    return PanelAtPoint(point) != nullptr;
}

ZQCPanel* ZQCPage::PanelAtPoint(const ZQCPoint& point)
{
    if (m_Contents == nullptr)
        return nullptr;
    // Panel rectangles start below the caption: with a caption of 20, a client point at y 50 is
    // tested at y 30. The first panel in list order that contains the point wins, and GetAt
    // returning null ends the loop.
    const ZQCPoint inPanels(point.m_X, point.m_Y - GetCaptionHeight());
    for (std::int32_t i = 0; ZQCPanel* panel = m_Contents->GetPanels().GetAt(i); ++i) {
        if (panel->GetRect().Contains(inPanels))
            return panel;
    }
    return nullptr;
}

ZQCBool ZQCPage::Paint(ZQCSlate* slate)
{
    if (slate != nullptr || m_Hwnd == nullptr)
        return PaintPanels(slate, true);
    // The window's own paint cycle validates what it paints, so WM_PAINT does not come again.
    PAINTSTRUCT paint;
    BeginPaint(m_Hwnd, &paint);
    const ZQCBool painted = PaintPanels(nullptr, true);
    EndPaint(m_Hwnd, &paint);
    return painted;
}

ZQCBool ZQCPage::PaintPanels(ZQCSlate*, ZQCBool)
{
    return true;
}

std::int32_t ZQCPage::GetPageId() const
{
    return m_Contents != nullptr ? m_Contents->GetPageId() : -1;
}

void ZQCPage::AddChildWindow(ZQCPage* child)
{
    // Only the parent's side of the link is made here; the child's owner pointer is set
    // separately, as Remove does when it hands children on.
    if (child != nullptr && child != this)
        m_Children.Append(child);
}

ZQCBool ZQCPage::RemoveChildWindow(ZQCPage* child)
{
    return m_Children.Remove(child);
}

void ZQCPage::ReleaseCapturePanel()
{
    // The panel clears its own capture object before the window forgets the panel, so neither side
    // keeps a stale capture.
    if (m_CapturePanel != nullptr)
        m_CapturePanel->ReleaseCaptureObject();
    m_CapturePanel = nullptr;
}
