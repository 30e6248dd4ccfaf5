// The named cursor table and the manager that shows its entries by name.
#include "engine/ZQCCursorManager.h"

#include "engine/ZQCEngine.h"
#include "foundation/ProgramHandles.h"
#include "resources/ResourceIds.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"

namespace {

// Keeps a table of named cursors and shows one by looking its name up in list order, without
// regard to case. BuildCursorTable fills the list through AddEntry and selects the first cursor.
// SetCursorByName moves m_Current and passes the handle to Show. ShowWatch saves m_Current in
// m_Previous before it switches to the busy cursor, and RestoreCursor goes back by the saved name.
constexpr const char* kWatch = "Watch";

bool IsEmptyName(const ZQCStringRef& name) { return name.GetText() == nullptr || name.GetText()[0] == '\0'; }

// May be null, as when Initialise builds the table before it opens the main window; Show then sets
// just the pointer.
HWND FrameWindow()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetMainWindow() : nullptr;
}

}

ZQCCursorManager::~ZQCCursorManager()
{
    // The list part does not own the entries; empty it before they go.
    RemoveAll();
}

// The list gets a bare pointer and m_Entries the ownership. When Append refuses the entry, it is
// freed on return and leaves no trace in either.
void ZQCCursorManager::AddEntry(const char* name, HCURSOR cursor)
{
    auto entry = std::make_unique<ZQCNamedCursor>(name, cursor);
    if (Append(entry.get()))
        m_Entries.push_back(std::move(entry));
}

void ZQCCursorManager::Show(HCURSOR cursor)
{
    // SetCursor alone lasts until the next mouse move, when default handling puts the class cursor
    // back; hence the class cursor is changed too.
    SetCursor(cursor);
    if (HWND frame = FrameWindow())
        SetClassLongPtrA(frame, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

void ZQCCursorManager::SetCursorByName(const ZQCStringRef& name)
{
    if (IsEmptyName(name))
        return;
    for (ZQCObject* item = First(); item != nullptr; item = Next(item)) {
        auto* entry = static_cast<ZQCNamedCursor*>(item);
        if (plat::EqualsIgnoringAsciiCase(entry->GetName().GetText(), name.GetText())) {
            m_Current = entry;
            Show(entry->GetCursor());
            return;
        }
    }
    // m_Current stays as it was here, so a ShowWatch without a table entry still remembers the
    // right cursor.
    if (plat::EqualsIgnoringAsciiCase(name.GetText(), kWatch))
        Show(LoadCursorA(nullptr, IDC_WAIT));
}

void ZQCCursorManager::RememberCurrent()
{
    // A nested busy state finds Watch current; remembering it would make RestoreCursor leave
    // Watch showing, so the entry from before the outer ShowWatch stays.
    if (m_Current != nullptr && plat::EqualsIgnoringAsciiCase(m_Current->GetName().GetText(), kWatch))
        return;
    m_Previous = m_Current;
}

// From Hand, the first call makes Hand previous and Watch current; a second call leaves Hand
// remembered, and RestoreCursor shows Hand.
void ZQCCursorManager::ShowWatch()
{
    RememberCurrent();
    SetCursorByName(kWatch);
}

// Nesting is not counted: one call ends the busy cursor however many ShowWatch calls came before.
// m_Previous is kept, so a repeated call selects the same entry.
void ZQCCursorManager::RestoreCursor()
{
    if (m_Previous != nullptr)
        SetCursorByName(m_Previous->GetName());
}

void BuildCursorTable(ZQCCursorManager& manager)
{
    HINSTANCE module = GetInstanceHandle();
    if (module == nullptr)
        module = GetModuleHandleA(nullptr);
    // A null module asks for the system's predefined cursors. LoadCursorA hands out shared
    // handles, so no entry has to destroy its cursor.
    auto system = [](LPCSTR id) { return LoadCursorA(nullptr, id); };
    auto own = [module](unsigned id) { return LoadCursorA(module, MAKEINTRESOURCEA(id)); };
    namespace ids = zq::ids;

    const struct {
        const char* name;
        HCURSOR cursor;
    } table[] = {
        { "Arrow", system(IDC_ARROW) },
        { "Normal", system(IDC_ARROW) },
        { "Wait", system(IDC_WAIT) },
        { "Hand", own(ids::HandCursor) },
        { "Magnifier", own(ids::MagnifierCursor) },
        { "Null", nullptr },
        { "LeftArrow", own(ids::LeftArrowCursor) },
        { "RightArrow", own(ids::RightArrowCursor) },
        { "UpArrow", own(ids::UpArrowCursor) },
        { "DownArrow", own(ids::DownArrowCursor) },
        { "Drag", own(ids::DragCursor) },
        { "DropTarget", own(ids::DropTargetCursor) },
        { "EYE", own(ids::EyeCursor) },
        { "FA", own(ids::UpArrowCursor) },
        { "LA", own(ids::LeftArrowCursor) },
        { "RA", own(ids::RightArrowCursor) },
        { "BA", own(ids::DownArrowCursor) },
        { "DE-MAGNIFIER", own(ids::DemagnifierCursor) },
        // Spelt both ways in content; both show the same shape.
        { "DEMAGNIFIER", own(ids::DemagnifierCursor) },
        { "DIRLEFT", own(ids::DirLeftCursor) },
        { "DIRRITE", own(ids::DirRightCursor) },
        { "DIRUP", own(ids::DirUpCursor) },
        { "DIRDOWN", own(ids::DirDownCursor) },
        { "DIRBOTLEFT", own(ids::DirDownLeftCursor) },
        { "DIRBOTRIGHT", own(ids::DirDownRightCursor) },
        { "DIRUPLEFT", own(ids::DirUpLeftCursor) },
        { "DIRUPRIGHT", own(ids::DirUpRightCursor) },
        { "OPENHAND", own(ids::OpenHandCursor) },
        { "PICK", own(ids::PickCursor) },
        { "Watch", system(IDC_WAIT) },
        { "IBeam", system(IDC_IBEAM) },
    };
    // Row order counts, since a lookup stops at the first equal name.
    for (const auto& row : table)
        manager.AddEntry(row.name, row.cursor);

    // Initialise calls this before SuspendRefresh, so Arrow is already current when the first
    // ShowWatch remembers it.
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName("Arrow");
    else
        manager.SetCursorByName("Arrow");
}
