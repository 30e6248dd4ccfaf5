// The saved-tour lists: the folder scan, the two handlers' records, drawing and clicks, and the
// names they are made by.
#include "actions/TourLists.h"

#include "actions/TourActions.h"
#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/TextItems.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCEditBox.h"
#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "platform/win32/Files.h"
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// The row height of a list whose style is missing.
constexpr std::int32_t kFallbackRowHeight = 16;
// ReplayOrDelete acts on these two modes; a click in another mode answers false and leaves the
// list as it is.
constexpr std::int32_t kReplayMode = 0;
constexpr std::int32_t kDeleteMode = 1;
// The confirm page's first button deletes.
constexpr std::int32_t kConfirmed = 0;

// Each instantiation is a plain function that yields a new handler as its ZQCObject base, the form
// the two registrations at the end are given.
template <typename Handler>
std::unique_ptr<ZQCObject> MakeHandler()
{
    return zq::MakeNoThrow<Handler>();
}

// Drawing needs a C string, so a string without a text pointer is turned into an empty text
// instead of being passed on as null.
const char* TextOf(const ZQCString& text)
{
    return text.GetText() != nullptr ? text.GetText() : "";
}

// Reads the name a tour file holds: the step count, the place count, then the name. False when
// the file ends inside the step count, so it cannot be a tour. A name that does not read is empty.
bool ReadTourName(const ZQCString& path, ZQCString& name)
{
    // Cleared first, so the returns below that read no name leave it empty rather than holding
    // what the caller had.
    name = "";
    ZQCBinaryReader reader(0, path.CStr());
    // A file that does not open still counts as a tour, with an empty name. False here would make
    // the scan delete a file that may just be held by another program.
    if (!IsStreamOpen(reader))
        return true;
    std::int32_t steps = 0;
    std::int32_t places = 0;
    reader.ReadInt16(steps);
    // Tested right after the first read, so it speaks of the step count alone. A file that ends
    // later, in the place count or the name, stays a tour with an empty name.
    if ((reader.GetState() & zq::StreamEof) != 0)
        return false;
    ZQCString stored;
    // The place count is read just to bring the reader to the name; neither count is kept.
    reader.ReadInt16(places).ReadString(stored);
    if (!StreamFailed(reader))
        name = stored;
    return true;
}

// The first panel of the current page; null without a current page or a panel.
ZQCPanel* CurrentPagePanel()
{
    // Each link from engine to page, contents and panel may be missing; the null is carried to the
    // end instead of being followed.
    ZQCEngine* engine = GetEngine();
    zq::PageWindowBase* page = engine != nullptr ? engine->Pages().GetCurrentPage() : nullptr;
    auto* contents = page != nullptr ? dynamic_cast<ZQCPageContents*>(page->GetPageContents()) : nullptr;
    return contents != nullptr ? dynamic_cast<ZQCPanel*>(static_cast<ZQCObject*>(contents->GetPanels().First())) : nullptr;
}

}

// The folder scan.

ZQCBool ZQCTourDataArray::Create()
{
    // The folder keeps its closing backslash, so the search pattern and the found names can be
    // added directly: "Tours\" and "alps.trs" give "Tours\alps.trs".
    const ZQCString folder = ZQCString(GetProgramDirectory()) + "Tours\\";
    ZQCFileFinder finder(folder + "*.trs");
    // Counted before the walk to give it an upper bound, since files may come and go while it
    // runs.
    const std::int32_t found = finder.Count();
    if (found <= 0)
        return true;
    std::unique_ptr<EntryArray> entries = zq::MakeNoThrow<EntryArray>();
    // The new array is made before the old one is let go, so a failure leaves the earlier rows and
    // their count usable.
    if (entries == nullptr) {
        OhNoItsAnError(
            zq::msg::kTemporaryError, "ZQCTourDataArray::Create (Text Mode)\n\nIndex Data Array Allocation Failed\n");
        return false;
    }
    // The count has to be reset together with the array, because GetAt and RemoveAt check numbers
    // against m_Count, not against the vector.
    m_Entries = std::move(entries);
    m_Count = 0;
    std::int32_t walked = 0;
    // Skipped files count as walked too: with five found and two skipped, the loop ends after five
    // and m_Count is three.
    for (ZQCBool more = finder.First(); more && walked < found; more = finder.Next(), ++walked) {
        const ZQCString path = folder + finder.GetName();
        // A folder whose name ends in ".trs" is no saved tour, and is neither listed nor removed.
        const DWORD attributes = GetFileAttributesA(path.CStr());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        ZQCString name;
        // The reader is local to ReadTourName and so is gone before the file is deleted. A
        // deletion that fails does not stop the scan; the file is just not listed.
        if (!ReadTourName(path, name)) {
            (void)DeleteFileByName(path.CStr());
            continue;
        }
        std::unique_ptr<ZQCTourDataEntry> entry = zq::MakeNoThrow<ZQCTourDataEntry>();
        // Without memory for its entry a tour is left out of the list, but its file stays and the
        // scan still succeeds.
        if (entry == nullptr)
            continue;
        entry->m_TourName = name;
        entry->m_Path = path;
        m_Entries->push_back(std::move(entry));
        ++m_Count;
    }
    return true;
}

// The array keeps ownership. The pointer is good until that entry is removed or a later scan
// replaces the array.
const ZQCTourDataEntry* ZQCTourDataArray::GetAt(std::int32_t i) const
{
    if (m_Entries == nullptr || i < 0 || i >= m_Count)
        return nullptr;
    return (*m_Entries)[static_cast<std::size_t>(i)].get();
}

// Later entries move up by one: after removing number 1 of three, the former number 2 is number 1.
// The handler's own item count is not touched, so the caller must set it again.
void ZQCTourDataArray::RemoveAt(std::int32_t i)
{
    if (m_Entries == nullptr || i < 0 || i >= m_Count)
        return;
    m_Entries->erase(m_Entries->begin() + i);
    --m_Count;
}

// "TourLst".

ZQCtourData::ZQCtourData()
{
    // The callbacks are static and find their list through the cursor's owner. The base's own
    // accept and select handlers are passed back unchanged.
    SetItemHandlers(DrawItem, CheckName, m_AcceptPoint, SetHandCursor, m_SelectItem);
    SetNameCallbacks(ItemText, SearchItemByName);
}

ZQCBool ZQCtourData::ReadFromStore(ZQCBinaryReader& reader, ZQCCollage*)
{
    return reader.ReadField([&] { reader.ReadInt16(m_StyleId).ReadLong(m_NameExistsPage).ReadInt16(m_NameBoxId); });
}

// The folder is scanned at each preparation, so a tour saved since the last one gets its row. The
// base's answer is dropped; just a failed scan makes this one fail.
ZQCBool ZQCtourData::Character(ZQCCollage* collage)
{
    (void)ZQCCollageData::Character(collage);
    // A missing style does not end the preparation: rows are still counted and given a height, but
    // DrawItem draws nothing in them.
    if (m_Style == nullptr) {
        ZQCEngine* engine = GetEngine();
        ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
        ZQCStyleTable* styles = title != nullptr ? title->GetStyleTable() : nullptr;
        m_Style = styles != nullptr ? styles->FindCharacterStyle(m_StyleId) : nullptr;
        if (m_Style == nullptr)
            OhNoItsAnError(zq::msg::kTemporaryError, "ZQCtourData::Character style specified was not defined");
    }
    if (!m_Tours.Create())
        return false;
    SetCount(m_Tours.GetCount());

    // A row is a line of the style where the collage draws, on the screen when it has no DC.
    HDC collageDc = collage != nullptr ? collage->GetDC() : nullptr;
    // The source of the DC decides how it is given back below: the collage's through the collage,
    // the screen's through the system call.
    HDC dc = collageDc != nullptr ? collageDc : GetDC(nullptr);
    std::int32_t height = 0;
    // The writer lives in this inner block so that it is destroyed before the DC it works on is
    // released.
    if (m_Style != nullptr) {
        const ZQCPoint corner = collage != nullptr ? collage->GetRect().TopLeft() : ZQCPoint();
        ZQCTextWriter writer(dc, m_Style, corner, nullptr);
        height = writer.GetLineHeight();
    }
    if (collageDc != nullptr)
        (void)collage->ReleaseDC(collageDc);
    else
        ReleaseDC(nullptr, dc);
    if (height <= 0)
        height = kFallbackRowHeight;
    if (ZQCGridLayout* layout = collage != nullptr ? collage->GetStyleHandler() : nullptr)
        layout->SetCellSize(height);
    return true;
}

// Null when the cursor belongs to another kind of handler, so callers test the result.
ZQCtourData* ZQCtourData::OwnerOf(ZQCCollageCursor& cursor)
{
    return dynamic_cast<ZQCtourData*>(cursor.GetOwner());
}

// Answers an empty text for every row; the names on the screen come from DrawItem, which reads
// m_Tours itself.
ZQCString ZQCtourData::ItemText(ZQCCollageCursor&)
{
    return ZQCString();
}

ZQCBool ZQCtourData::DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected)
{
    const ZQCtourData* list = OwnerOf(cursor);
    const ZQCTourDataEntry* entry = list != nullptr ? list->m_Tours.GetAt(cursor.GetItem()) : nullptr;
    if (entry == nullptr || list->m_Style == nullptr || slate == nullptr)
        return false;
    return DrawItemText(slate, cell, TextOf(entry->m_TourName), list->m_Style, selected);
}

void ZQCtourData::SetHandCursor(ZQCCollageCursor&)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName("hand");
}

// Callers must look at listStays before they touch the list again. Without a collage there is no
// page to lose, and the list counts as staying.
ZQCtourData::DialogOutcome ZQCtourData::RunListDialog(ZQCtourData& list, std::int32_t pageId)
{
    ZQCCollage* collage = list.GetCollage();
    if (collage == nullptr)
        return { true, RunDialogPage(pageId, 0) };
    // The dialog's loop dispatches messages: the list's page may close under it, and stays whole
    // until this returns.
    zq::DispatchScope dialog;
    zq::PageWindowBase* window = collage->GetOwner() != nullptr ? collage->GetOwner()->GetWindow() : nullptr;
    // Set before the dialog starts, because its message loop can deliver another click to this
    // same list.
    list.m_InDialog = true;
    const std::int32_t answer = RunDialogPage(pageId, 0);
    // The collage is asked through the local pointer, and the flag is not reset here, because the
    // handler went with its collage.
    if (collage->IsDead())
        return { false, answer };
    list.m_InDialog = false;
    ZQCEngine* engine = GetEngine();
    // A collage without a window has no page to lose; otherwise the engine must still hold the
    // page that was noted before the dialog.
    const bool pageStays = window == nullptr || (engine != nullptr && engine->ContainsPage(window));
    return { pageStays, answer };
}

ZQCBool ZQCtourData::CheckName(ZQCCollageCursor& cursor, std::int32_t)
{
    ZQCtourData* list = OwnerOf(cursor);
    if (list == nullptr || list->m_InDialog)
        return false;
    ZQCPanel* panel = CurrentPagePanel();
    // The box is looked up anew at each click, since the current page can change; no box, or an
    // object of another kind, ends the click quietly.
    auto* box = panel != nullptr ? dynamic_cast<ZQCEditBox*>(panel->FindObjectById(list->m_NameBoxId)) : nullptr;
    if (box == nullptr)
        return false;
    const ZQCString typed = box->GetText();
    // The number stays below the count, so GetAt cannot answer null here. The dialog's outcome is
    // dropped because nothing touches the list after it.
    for (std::int32_t i = 0; i < list->m_Tours.GetCount(); ++i) {
        if (ZQCStringRef(list->m_Tours.GetAt(i)->m_TourName) == ZQCStringRef(typed)) {
            (void)RunListDialog(*list, list->m_NameExistsPage);
            return false;
        }
    }
    panel->FireEvent(zq::evt::on_savetour, static_cast<std::int16_t>(NULL_RES.Get()));
    return false;
}

// "TourLoad".

ZQCtourLoadData::ZQCtourLoadData()
{
    // Replaces the click handler set by the base constructor; the name callbacks set there stay in
    // force.
    SetItemHandlers(DrawItem, ReplayOrDelete, m_AcceptPoint, SetHandCursor, m_SelectItem);
}

ZQCBool ZQCtourLoadData::ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage)
{
    // The order of reading is the stored order: these three fields must be taken before the base
    // reads its own, or both would read each other's bytes.
    if (!reader.ReadField([&] { reader.ReadLong(m_ReplayPage).ReadLong(m_ConfirmPage).ReadInt16(m_NameDisplayId); }))
        return false;
    return ZQCtourData::ReadFromStore(reader, collage);
}

ZQCBool ZQCtourLoadData::ReplayOrDelete(ZQCCollageCursor& cursor, std::int32_t mode)
{
    auto* list = dynamic_cast<ZQCtourLoadData*>(cursor.GetOwner());
    const std::int32_t item = cursor.GetItem();
    // Replay and Delete use the entry at this number without a test of their own, so it has to be
    // checked here.
    if (list == nullptr || list->IsInDialog() || list->m_Tours.GetAt(item) == nullptr)
        return false;
    if (mode == kReplayMode)
        return list->Replay(item);
    if (mode == kDeleteMode)
        return Delete(*list, item);
    return false;
}

ZQCBool ZQCtourLoadData::Replay(std::int32_t item)
{
    ZQCLoadTourAction load;
    // True from this method means that the load was fired, not that the tour was loaded.
    if (!load.SetParameters(m_ReplayPage, m_NameDisplayId, m_Tours.GetAt(item)->m_Path, GetCollage()))
        return false;
    // A copy is scheduled; this one goes at once.
    (void)load.Fire();
    return true;
}

ZQCBool ZQCtourLoadData::Delete(ZQCtourLoadData& list, std::int32_t item)
{
    // Kept apart: the dialog may end the list, and the rows may change meanwhile.
    const ZQCString path = list.m_Tours.GetAt(item)->m_Path;
    const DialogOutcome outcome = RunListDialog(list, list.m_ConfirmPage);
    // The stay is tested first: once the list is gone, nothing below may run.
    if (!outcome.listStays || outcome.answer != kConfirmed)
        return false;
    // A tour whose file stays keeps its row; one already gone loses it.
    if (!DeleteFileByName(path.CStr()) && GetFileAttributesA(path.CStr()) != INVALID_FILE_ATTRIBUTES)
        return false;
    // The row is found again by its path, because the number from before the dialog may now belong
    // to another tour.
    for (std::int32_t i = 0; i < list.m_Tours.GetCount(); ++i) {
        if (ZQCStringRef(list.m_Tours.GetAt(i)->m_Path) == ZQCStringRef(path)) {
            list.m_Tours.RemoveAt(i);
            break;
        }
    }
    // The item count must follow m_Tours, or the collage would go on offering a row that has no
    // entry.
    list.SetCount(list.m_Tours.GetCount());
    if (ZQCCollage* collage = list.GetCollage()) {
        // The layout's extent is the end of the last item; an empty list has none, so zero is
        // given instead of asking for item -1.
        if (ZQCGridLayout* layout = collage->GetStyleHandler())
            layout->SetCellCount(list.GetCount() > 0 ? list.ItemEnd(list.GetCount() - 1) : 0);
        collage->Redraw();
    }
    return true;
}

zq::TourListHandlers::TourListHandlers()
    : m_Load(ObjectsFloor().dataHandlers, "TourLoad", MakeHandler<ZQCtourLoadData>)
    , m_Name(ObjectsFloor().dataHandlers, "TourLst", MakeHandler<ZQCtourData>)
{
}
