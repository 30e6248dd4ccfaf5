// Named cursors: the fixed table of pointer shapes content names by text, and the manager that
// shows one by its name as the pointer and as the frame window's class cursor.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <memory>
#include <vector>

// One entry of the table: a constant name and the shared cursor handle it shows (null hides the
// pointer).
class ZQCNamedCursor : public ZQCObject {
public:
    ZQCNamedCursor(const char* name, HCURSOR cursor) : m_Name(name), m_Cursor(cursor) {}
    ~ZQCNamedCursor() override = default;

    const ZQCStringRef& GetName() const { return m_Name; }
    HCURSOR GetCursor() const { return m_Cursor; }

private:
    ZQCStringRef m_Name;
    HCURSOR m_Cursor;
};

// The list of named cursors with the current entry and the one ShowWatch replaced. The list does
// not own its entries; the manager keeps them alive as long as it lives.
class ZQCCursorManager : public ZQCRefList {
public:
    ZQCCursorManager() = default;
    ~ZQCCursorManager() override;

    // Appends an entry at the end of the table.
    void AddEntry(const char* name, HCURSOR cursor);

    // The first entry whose name equals name, ignoring case, becomes current: the pointer shows its
    // cursor and, with a frame window, so does the window's class cursor. An empty name changes
    // nothing; "Watch" missing from the table shows the system wait cursor without a current
    // entry; any other unknown name changes nothing.
    void SetCursorByName(const ZQCStringRef& name);
    // Remembers the current entry and shows "Watch". While Watch already shows, the entry from
    // before the first ShowWatch stays remembered, so nested busy states restore the right cursor.
    void ShowWatch();
    // Shows the remembered entry again by its name; nothing when there is none.
    void RestoreCursor();

    const ZQCNamedCursor* GetCurrent() const { return m_Current; }
    const ZQCNamedCursor* GetPrevious() const { return m_Previous; }

private:
    void RememberCurrent();
    void Show(HCURSOR cursor);

    std::vector<std::unique_ptr<ZQCNamedCursor>> m_Entries;
    ZQCNamedCursor* m_Current { nullptr };
    ZQCNamedCursor* m_Previous { nullptr };
};

// Appends the program's 31 named cursors in table order, then selects "Arrow" through the engine
// (which skips it while the engine is busy).
void BuildCursorTable(ZQCCursorManager& manager);
