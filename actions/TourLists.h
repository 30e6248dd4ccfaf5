// The lists of saved tours: the tours found as ".trs" files in the Tours folder, and the two list
// data handlers that show them one per row. "TourLst" warns that a typed name is taken or lets its
// page save the tour; "TourLoad" replays the chosen tour or deletes its file.
#pragma once

#include "objects/HandlerRegistry.h"
#include "objects/ZQCCollageData.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCCharacterStyle;

// One saved tour: the name its file holds (empty when the file does not open) and the file's path.
class ZQCTourDataEntry : public ZQCObject {
public:
    ZQCString m_TourName;
    ZQCString m_Path;
};

// The saved tours on disk, in the order the folder scan finds them.
class ZQCTourDataArray : public ZQCObject {
public:
    // Scans "<program directory>Tours\*.trs" (the suffix in any letter case). A file shorter than
    // its step count field is deleted from the disk and not listed. With no file found the
    // entries stay as they were. False, after message 1068, when no entry array can be made.
    ZQCBool Create();

    std::int32_t GetCount() const { return m_Count; }
    // Null for a number outside the list.
    const ZQCTourDataEntry* GetAt(std::int32_t i) const;
    // Removes and deletes the entry; nothing for a number outside the list.
    void RemoveAt(std::int32_t i);

private:
    using EntryArray = std::vector<std::unique_ptr<ZQCTourDataEntry>>;

    std::unique_ptr<EntryArray> m_Entries;
    std::int32_t m_Count { 0 };
};

// "TourLst": the saved tours, drawn by name in a character style of the title. A click checks the
// name typed in the name box of the current page's first panel: a name taken (letter case aside)
// shows the name-exists dialog page, a free one fires on_savetour at that panel, whose handlers
// save the tour. Either way the click answers false.
class ZQCtourData : public ZQCCollageData {
public:
    ZQCtourData();
    ~ZQCtourData() override = default;

    // BE16 character style id, BE32 name-exists page id, BE16 name box id (sign-extended).
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage) override;
    // Finds the style once (message 1068 at each preparation while it is missing), scans the
    // folder, sets the count and gives the collage a line of the style as its row height (a
    // fallback height without the style). False when the scan fails.
    ZQCBool Character(ZQCCollage* collage) override;

    const ZQCTourDataArray& GetTours() const { return m_Tours; }

    // The callbacks.
    static ZQCString ItemText(ZQCCollageCursor& cursor);
    // The tour's name on one line, highlighted when selected; nothing without the style.
    static ZQCBool DrawItem(ZQCCollageCursor& cursor, const ZQCRect& cell, ZQCSlate* slate, ZQCBool selected);
    static ZQCBool CheckName(ZQCCollageCursor& cursor, std::int32_t mode);
    static void SetHandCursor(ZQCCollageCursor& cursor);

protected:
    static ZQCtourData* OwnerOf(ZQCCollageCursor& cursor);
    // Runs a dialog page of the list. Clicks on the list are ignored while it runs. Answers the
    // dialog's answer, or nothing when the list's collage or its page went meanwhile (the handler
    // is then gone too and must not be touched).
    struct DialogOutcome {
        bool listStays;
        std::int32_t answer;
    };
    static DialogOutcome RunListDialog(ZQCtourData& list, std::int32_t pageId);
    ZQCBool IsInDialog() const { return m_InDialog; }

    ZQCTourDataArray m_Tours;

private:
    std::int32_t m_StyleId { 0 };
    ZQCCharacterStyle* m_Style { nullptr };
    std::int32_t m_NameExistsPage { 0 };
    std::int32_t m_NameBoxId { -1 };
    ZQCBool m_InDialog;
};

// "TourLoad": a click in mode 0 replays the tour on the replay page (LoadTour), in mode 1 asks the
// confirm page and, on its first button, deletes the tour's file and its row.
class ZQCtourLoadData : public ZQCtourData {
public:
    ZQCtourLoadData();

    // BE32 replay page id, BE32 confirm page id, BE16 name display id (sign-extended), then the
    // "TourLst" record.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCCollage* collage) override;

    static ZQCBool ReplayOrDelete(ZQCCollageCursor& cursor, std::int32_t mode);

private:
    ZQCBool Replay(std::int32_t item);
    // Deletes the tour's file and its row, the collage repainted; false when the tour stays.
    static ZQCBool Delete(ZQCtourLoadData& list, std::int32_t item);

    std::int32_t m_ReplayPage { 0 };
    std::int32_t m_ConfirmPage { 0 };
    std::int32_t m_NameDisplayId { -1 };
};

namespace zq {

// The data handler names of the saved-tour lists, registered while the object lives.
class TourListHandlers {
public:
    // Needs the display objects' state running; it must outlive this object.
    TourListHandlers();

private:
    ZQCDataHandlerRegistration m_Load;
    ZQCDataHandlerRegistration m_Name;
};

}
