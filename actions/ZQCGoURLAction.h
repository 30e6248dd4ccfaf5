// Go_URL: puts a web address on the clipboard and starts the user's browser with it, asking once,
// through a short dialogue, which browser to use; the choice or the refusal is kept in the
// settings.
#pragma once

#include "actions/ActionKinds.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

class ZQCGoURLAction : public ZQCKeywordAction {
public:
    ZQCGoURLAction() : ZQCKeywordAction(zq::act::Go_URL, NULL_RES) { }

    // BE16 length and the address (at most 512 bytes); the owner becomes the action's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Copies the full address to the clipboard, then starts the browser with it as one argument,
    // or, without a browser, says that the address waits on the clipboard. False only when the
    // settings' names are missing or a relative address has no page to take its folder from;
    // true otherwise, also when the browser does not start (that is shown in a box).
    ZQCBool Execute() override;
    // An empty address schedules nothing (false); otherwise a new Go_URL with the address and
    // owner, carrying the bindings.
    ZQCBool Fire() override;
    void SetParameters(const ZQCStringRef& address, ZQCEventObject* owner);

    // The browser set-up dialogue (the address is not read): the default browser is offered,
    // else the user locates one. True when a browser was chosen and stored; a refusal stores
    // "NoLaunch" and keeps the browser stored before.
    static ZQCBool SetUpBrowser(const char* address);
    // The procedure of the dialogs that confirm and locate a browser; lParam of WM_INITDIALOG is
    // the text to show, a std::string the caller keeps alive while the dialog runs.
    static INT_PTR CALLBACK BrowserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    ZQCString m_Address;
};
