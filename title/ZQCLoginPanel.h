// The login panel: the user types a name into its edit box and its OK button (or Enter) makes that
// name the title's current user, after a confirm page for a name the user table does not hold.
#pragma once

#include "pages/PanelKinds.h"

#include <cstdint>
#include <memory>

class ZQCClosePageAction;
class ZQCEditBox;

class ZQCLoginPanel : public ZQCDisplay {
public:
    ZQCLoginPanel();
    ~ZQCLoginPanel() override;

    // The panel record, then BE16 name-entry object id, BE16 OK button id and BE32 confirm page
    // id; the name entry then takes the 20 characters of a user's name. False when the name entry
    // is not an edit box of the panel or the close action cannot be made.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // A release that ends a click of the OK button runs the click, then logs in and, when that
    // succeeds, closes the panel's page. Every other release is the Display panel's. A release
    // while the confirm page runs changes nothing.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    // The character Enter (WM_CHAR 13) releases the OK button as a click would; without an OK
    // button it does nothing. Every other key goes to the name entry.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;

    // Makes the typed name the current user. True when the page may close: logged in, or the
    // user table is unusable (message 620 says so). False for an empty name, a confirm page
    // declined, or a title without a user table.
    ZQCBool LogIn();

    std::int32_t GetConfirmPage() const { return m_ConfirmPage; }
    std::int32_t GetOkButtonId() const { return m_OkButtonId; }

private:
    // The name entry, found again by its id: null when it has gone.
    ZQCEditBox* NameEntry();

    std::int32_t m_NameEntryId { -1 };
    std::unique_ptr<ZQCClosePageAction> m_CloseAction;
    std::int32_t m_ConfirmPage { -1 };
    std::int32_t m_OkButtonId { -1 };
    // Set while the confirm page runs its own message loop, where a second click or Enter would
    // start a second confirm inside the first.
    ZQCBool m_Confirming;
};
