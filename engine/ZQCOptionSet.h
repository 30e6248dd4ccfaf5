// The title's numbered on/off options: their list from the title data block, their states kept in
// section "Toggles" of the settings file, and the commands of the Option action that apply them;
// with the state of the options screen (the page under it, its own page, the snapshot).
#pragma once

#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCColour.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

#include <cstdint>

class ZQCAction;
class ZQCEventObject;

class ZQCOption : public ZQCObject {
public:
    ZQCOption() = default;
    ~ZQCOption() override = default;

    // Runs the option's command at once through a new Option action (made by the maker the action
    // kinds install; nothing without one), then deletes the action. The setting the command names
    // takes this option's state, whatever option has the command's number. Message 1002 when the
    // action cannot be made.
    void Apply();

    // The key in the settings file and the number toggle buttons refer to.
    std::int32_t m_Number { 0 };
    ZQCBool m_On { true };
    std::int32_t m_Command { -1 };
    ZQCBool m_Saved;
};

// The options in stored order; owns them.
class ZQCOptionList : public ZQCOwningList<ZQCOption> { };

struct ZQCOptionSet {
    ZQCOptionSet() = default;
    ZQCOptionSet(const ZQCOptionSet&) = delete;
    ZQCOptionSet& operator=(const ZQCOptionSet&) = delete;
    // Releases the snapshot.
    ~ZQCOptionSet();

    // BE16 count, then per option BE16 number, BE16 state (non-zero on) and BE16 command. Reading
    // stops at the first option the reader cannot give; the options read before it stay.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Every option's state from its key (default 1: on); an option that is off is applied.
    void LoadStates();
    // Writes every option's state, 0 or 1, under its number.
    void SaveStates();

    // The first option with the number (or command). A number or command no option has gives
    // false, and SetState does nothing.
    ZQCBool Toggle(std::int32_t number);
    ZQCBool ToggleByCommand(std::int32_t command);
    void SetState(std::int32_t number, ZQCBool on);
    ZQCBool GetState(std::int32_t number);
    ZQCBool GetStateByCommand(std::int32_t command);
    // Every option remembers its state; RestoreAll brings back and applies each that changed.
    void SaveAll();
    void RestoreAll();

    // The picture of all open pages taken when the options screen opened; the set owns it.
    void SetSnapshot(const ZQCDibBitmap& snapshot);
    void ReleaseSnapshot();
    HBITMAP GetSnapshot() const { return m_Snapshot.m_Bitmap; }

    void SetUnderPage(ZQCEventObject* page) { m_UnderPage = page; }
    ZQCEventObject* GetUnderPage() const { return m_UnderPage; }
    void SetOptionsPage(ZQCEventObject* page) { m_OptionsPage = page; }
    ZQCEventObject* GetOptionsPage() const { return m_OptionsPage; }
    // While the options page is still open, fires a CLOSEPAGE action on it (made by the maker the
    // action kinds install; nothing without one); the options page is none from then on.
    void CloseOptionsPage();
    void SetFlag() { m_Flag = true; }
    void ClearFlag() { m_Flag = false; }

    ZQCOption* FindByNumber(std::int32_t number);
    ZQCOption* FindByCommand(std::int32_t command);

    ZQCEventObject* m_UnderPage { nullptr };
    ZQCEventObject* m_OptionsPage { nullptr };
    ZQCDibBitmap m_Snapshot;
    ZQCOptionList m_Options;
    ZQCBool m_Flag;
};
