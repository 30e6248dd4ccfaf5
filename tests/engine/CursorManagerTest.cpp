// The named cursor table, the manager's selection by name, the Watch cursor of busy states and
// the class cursor the frame window keeps showing.
#include "engine/ZQCCursorManager.h"

#include "engine/ZQCEngine.h"
#include "tests/support/WindowTestSupport.h"

#include "platform/core/user/Cursor.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With a null instance LoadCursorA returns the shared system cursor, the same handle at each call,
// so the tests can compare handles directly and have nothing to destroy.
HCURSOR System(LPCSTR id) { return LoadCursorA(nullptr, id); }

// The cursor is read through a window but belongs to its class. DefWindowProc falls back on this
// value when the pointer moves over the client area.
HCURSOR ClassCursor(HWND window) { return reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR)); }

// Compares names exactly, while the manager ignores case: "arrow" selects an entry there but finds
// none here. It returns null for an unknown name and the callers use the result at once, so they
// must pass the spelling stored in the table.
const ZQCNamedCursor* Entry(ZQCCursorManager& manager, const char* name)
{
    for (ZQCObject* item = manager.First(); item != nullptr; item = manager.Next(item)) {
        auto* entry = static_cast<ZQCNamedCursor*>(item);
        if (std::string(entry->GetName().GetText()) == name)
            return entry;
    }
    return nullptr;
}

// An engine with a frame window whose class starts with no cursor, and the table built as the
// engine's start builds it.
class CursorManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(zqtest::RegisterProcedureClass("CursorFrame", DefWindowProcA), 0);
        m_Frame = CreateWindowExA(0, "CursorFrame", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
            nullptr, nullptr);
        ASSERT_NE(m_Frame, nullptr);
        m_Engine = new ZQCEngine;
        // The table is built before the engine learns of the frame window. Swapping these two
        // steps would give the build a window whose class cursor it could set, and the first test
        // expects that cursor to be still null.
        BuildCursorTable(Cursors());
        m_Engine->SetMainWindow(m_Frame);
    }
    void TearDown() override
    {
        // The engine goes while the window it was given still exists, the reverse of the order in
        // SetUp.
        delete m_Engine;
        DestroyWindow(m_Frame);
    }

    ZQCCursorManager& Cursors() { return m_Engine->GetCursors(); }
    // Gives null when no entry is current, which EXPECT_STREQ reports as a mismatch with any name.
    const char* CurrentName() { return Cursors().GetCurrent() ? Cursors().GetCurrent()->GetName().GetText() : nullptr; }

    HWND m_Frame { nullptr };
    ZQCEngine* m_Engine { nullptr };
};

TEST_F(CursorManager, TableHoldsTheThirtyOneNamesInOrderWithTheirCursors)
{
    // The two lists are compared whole, so a missing, extra or swapped entry fails the test. A new
    // cursor has to be added here at its place in the table.
    const std::vector<std::string> names { "Arrow", "Normal", "Wait", "Hand", "Magnifier", "Null", "LeftArrow",
        "RightArrow", "UpArrow", "DownArrow", "Drag", "DropTarget", "EYE", "FA", "LA", "RA", "BA", "DE-MAGNIFIER",
        "DEMAGNIFIER", "DIRLEFT", "DIRRITE", "DIRUP", "DIRDOWN", "DIRBOTLEFT", "DIRBOTRIGHT", "DIRUPLEFT",
        "DIRUPRIGHT", "OPENHAND", "PICK", "Watch", "IBeam" };
    std::vector<std::string> found;
    for (ZQCObject* item = Cursors().First(); item != nullptr; item = Cursors().Next(item))
        found.emplace_back(static_cast<ZQCNamedCursor*>(item)->GetName().GetText());
    EXPECT_EQ(found, names);

    auto cursor = [&](const char* name) { return Entry(Cursors(), name)->GetCursor(); };
    EXPECT_EQ(cursor("Arrow"), System(IDC_ARROW));
    EXPECT_EQ(cursor("Normal"), System(IDC_ARROW));
    EXPECT_EQ(cursor("Wait"), System(IDC_WAIT));
    EXPECT_EQ(cursor("Watch"), System(IDC_WAIT));
    EXPECT_EQ(cursor("IBeam"), System(IDC_IBEAM));
    // "Null" is a real entry that can be found and selected, but its cursor handle is null. That
    // is why the loop below leaves it out.
    EXPECT_EQ(cursor("Null"), nullptr);
    // The program's own shapes all load, and the aliases share one resource.
    for (const std::string& name : names) {
        if (name != "Null") {
            EXPECT_NE(cursor(name.c_str()), nullptr) << name;
        }
    }
    EXPECT_EQ(cursor("FA"), cursor("UpArrow"));
    EXPECT_EQ(cursor("LA"), cursor("LeftArrow"));
    EXPECT_EQ(cursor("RA"), cursor("RightArrow"));
    EXPECT_EQ(cursor("BA"), cursor("DownArrow"));
    EXPECT_EQ(cursor("DEMAGNIFIER"), cursor("DE-MAGNIFIER"));
    // These names look like aliases but are not: each pair must keep two different shapes.
    EXPECT_NE(cursor("Hand"), cursor("OPENHAND"));
    EXPECT_NE(cursor("DIRLEFT"), cursor("LeftArrow"));

    // Built before the frame window existed: Arrow shows, the class cursor was left alone.
    EXPECT_STREQ(CurrentName(), "Arrow");
    EXPECT_EQ(GetCursor(), System(IDC_ARROW));
    EXPECT_EQ(ClassCursor(m_Frame), nullptr);
}

TEST_F(CursorManager, ANameSelectsItsEntryAsPointerAndClassCursor)
{
    // The cases run in order on one manager, so a rejected name is expected to leave the entry of
    // the case before it: "Handd" and the empty name both still find "IBeam", which "IBEAM"
    // selected.
    struct Case {
        const char* name;
        const char* current; // the entry current afterwards
    };
    const Case cases[] = {
        { "Hand", "Hand" },
        { "arrow", "Arrow" }, // case is ignored
        { "dirrite", "DIRRITE" },
        { "IBEAM", "IBeam" },
        { "Handd", "IBeam" }, // misspelt: nothing changes
        { "", "IBeam" },      // empty: nothing changes
        { "Hand", "Hand" },
    };
    for (const Case& c : cases) {
        // The cross is put in both places before each call. A name that changes nothing must leave
        // it there, while an accepted one must replace both the pointer and the class cursor.
        SetCursor(System(IDC_CROSS));
        SetClassLongPtrA(m_Frame, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(System(IDC_CROSS)));
        const bool changes = c.name[0] != '\0' && std::string(c.name) != "Handd";
        Cursors().SetCursorByName(c.name);
        EXPECT_STREQ(CurrentName(), c.current) << c.name;
        // Looks up c.current and not c.name, because Entry needs the stored spelling: for
        // "dirrite" it must search for "DIRRITE".
        const HCURSOR expected = changes ? Entry(Cursors(), c.current)->GetCursor() : System(IDC_CROSS);
        EXPECT_EQ(GetCursor(), expected) << c.name;
        EXPECT_EQ(ClassCursor(m_Frame), expected) << c.name;
    }
}

TEST_F(CursorManager, NullHidesThePointerAndTheWindowKeepsItHidden)
{
    // Starts from a visible pointer, so that the hidden one below can only come from selecting
    // "Null".
    Cursors().SetCursorByName("Hand");
    ASSERT_NE(plat::ShownPointer(), nullptr);
    Cursors().SetCursorByName("Null");
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(plat::ShownPointer(), nullptr);
    EXPECT_EQ(ClassCursor(m_Frame), nullptr);

    // When the pointer moves the window is asked again; with no class cursor DefWindowProc leaves
    // the pointer as the program set it, hidden.
    DefWindowProcA(m_Frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_Frame), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(plat::ShownPointer(), nullptr);
}

TEST_F(CursorManager, DefWindowProcShowsTheClassCursorTheManagerSet)
{
    Cursors().SetCursorByName("Magnifier");
    // Changes the pointer behind the manager's back. The message that follows must then fetch the
    // magnifier from the class cursor, since the pointer itself no longer holds it.
    SetCursor(System(IDC_ARROW));
    DefWindowProcA(m_Frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_Frame), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), Entry(Cursors(), "Magnifier")->GetCursor());
    EXPECT_NE(plat::ShownPointer(), nullptr);
}

TEST_F(CursorManager, RestoreCursorBringsBackWhatShowedBeforeTheWatch)
{
    // Before any ShowWatch there is nothing to restore.
    Cursors().SetCursorByName("Hand");
    Cursors().RestoreCursor();
    EXPECT_STREQ(CurrentName(), "Hand");

    // "Null" is among the cases because its handle is null: the restore has to remember the entry,
    // and must not take a null cursor for nothing saved.
    for (const char* before : { "Hand", "Null", "PICK" }) {
        Cursors().SetCursorByName(before);
        Cursors().ShowWatch();
        EXPECT_STREQ(CurrentName(), "Watch");
        EXPECT_EQ(GetCursor(), System(IDC_WAIT));
        EXPECT_EQ(ClassCursor(m_Frame), System(IDC_WAIT));
        Cursors().RestoreCursor();
        EXPECT_STREQ(CurrentName(), before);
        EXPECT_EQ(GetCursor(), Entry(Cursors(), before)->GetCursor()) << before;
    }
}

TEST_F(CursorManager, NestedWatchesRestoreTheCursorFromBeforeTheFirst)
{
    // Busy calls are not counted. Three ShowWatch calls are undone by one RestoreCursor, which
    // goes back to the entry saved by the first of them.
    Cursors().SetCursorByName("OPENHAND");
    Cursors().ShowWatch();
    Cursors().ShowWatch();
    Cursors().ShowWatch();
    Cursors().RestoreCursor();
    EXPECT_STREQ(CurrentName(), "OPENHAND");
    EXPECT_EQ(GetCursor(), Entry(Cursors(), "OPENHAND")->GetCursor());

    // Selecting Watch by name and then busying keeps the entry from before as well.
    Cursors().SetCursorByName("Hand");
    Cursors().ShowWatch();
    Cursors().SetCursorByName("Watch");
    // Watch is already current here. If this call saved the current entry, the restore would bring
    // back Watch instead of "Hand".
    Cursors().ShowWatch();
    Cursors().RestoreCursor();
    EXPECT_STREQ(CurrentName(), "Hand");
}

TEST_F(CursorManager, EngineBusyStatesShowWatchAndSkipNamedChanges)
{
    m_Engine->SetCursorByName("Hand");
    m_Engine->SuspendRefresh();
    m_Engine->SuspendRefresh();
    EXPECT_EQ(GetCursor(), System(IDC_WAIT));
    // This goes through the engine, which drops the request while refresh is suspended. "PICK"
    // therefore neither shows nor replaces the saved entry, and the restore below still finds
    // "Hand".
    m_Engine->SetCursorByName("PICK");
    EXPECT_STREQ(CurrentName(), "Watch");
    EXPECT_EQ(GetCursor(), System(IDC_WAIT));
    Cursors().RestoreCursor();
    EXPECT_STREQ(CurrentName(), "Hand");
}

TEST(CursorManagerTable, WatchMissingFromTheTableShowsTheSystemWaitWithoutACurrentEntry)
{
    // A manager of its own, with no engine made by the test and a table of one entry, so a lookup
    // of Watch has to fail.
    ZQCCursorManager manager;
    manager.AddEntry("Arrow", System(IDC_ARROW));
    manager.SetCursorByName("Arrow");
    // The fallback changes only the pointer on screen. Arrow stays the current entry, which is
    // what lets the ShowWatch and RestoreCursor below end with the arrow again.
    manager.SetCursorByName("WATCH");
    EXPECT_EQ(GetCursor(), System(IDC_WAIT));
    ASSERT_NE(manager.GetCurrent(), nullptr);
    EXPECT_STREQ(manager.GetCurrent()->GetName().GetText(), "Arrow");
    manager.ShowWatch();
    manager.RestoreCursor();
    EXPECT_EQ(GetCursor(), System(IDC_ARROW));
}

}
