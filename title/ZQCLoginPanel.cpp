// The login panel: its record, the OK button's release and Enter, and logging the typed name in
// through the title's user table.
#include "title/ZQCLoginPanel.h"

#include "actions/PageActions.h"
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/Allocation.h"
#include "foundation/DbfStatus.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "objects/ZQCEditBox.h"
#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCPage.h"
#include "title/ZQCTitleApp.h"

namespace {

constexpr std::uint32_t kCharacter = 0x102;
constexpr std::uint16_t kEnter = 13;
// "%s\nUnable to open Vexalith database. User details will not be recorded."
// The dialog answer of the confirm page's first button, the one that goes on.
constexpr std::int32_t kConfirmed = 0;

}

ZQCLoginPanel::ZQCLoginPanel() = default;

ZQCLoginPanel::~ZQCLoginPanel() = default;

ZQCBool ZQCLoginPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCDisplay::ReadFromStore(reader, contents))
        return false;
    reader.ReadInt16(m_NameEntryId);
    ZQCEditBox* entry = StreamFailed(reader) ? nullptr : NameEntry();
    if (entry == nullptr)
        return false;
    // The entry takes no more of a name than the user table keeps.
    entry->SetMaxLength(ZQCTitleApp::kUserNameLength);
    reader.ReadInt16(m_OkButtonId).ReadLong(m_ConfirmPage);
    if (StreamFailed(reader) || contents == nullptr)
        return false;
    m_CloseAction = zq::MakeNoThrow<ZQCClosePageAction>();
    return m_CloseAction != nullptr && m_CloseAction->SetTarget(contents->GetPageId());
}

ZQCEditBox* ZQCLoginPanel::NameEntry()
{
    return m_NameEntryId != -1 ? dynamic_cast<ZQCEditBox*>(FindObjectById(m_NameEntryId)) : nullptr;
}

ZQCBool ZQCLoginPanel::OnMouseUp(const ZQCPoint& point)
{
    ZQCEngine* engine = GetEngine();
    ZQCDisplayObject* captured = m_CaptureObject;
    const bool okClick = engine != nullptr && !m_Confirming && captured != nullptr && m_OkButtonId != -1
        && captured->GetId() == m_OkButtonId && captured->HitTest(ToContentPoint(point));
    if (!okClick)
        return ZQCDisplay::OnMouseUp(point);
    // The button's click, the confirm page's loop and the login itself may each close the page:
    // the window is looked for among the open pages after each of them.
    const ZQCPage* window = GetWindow();
    zq::DispatchScope dispatch;
    if (!ZQCDisplay::OnMouseUp(point))
        return false;
    if (IsDead() || !engine->ContainsPage(window))
        return true;
    m_Confirming = true;
    const ZQCBool loggedIn = LogIn();
    if (IsDead())
        return true;
    m_Confirming = false;
    if (loggedIn && m_CloseAction != nullptr && engine->ContainsPage(window))
        (void)m_CloseAction->Fire();
    return true;
}

ZQCBool ZQCLoginPanel::OnKey(const ZQCKeyMessage& key)
{
    // Only the character Enter acts: the key-down before it would log in a second time.
    if (key.m_MessageId == kCharacter && key.m_KeyCode == kEnter) {
        ZQCDisplayObject* ok = m_OkButtonId != -1 ? FindObjectById(m_OkButtonId) : nullptr;
        if (ok == nullptr || m_Confirming)
            return true;
        SetCaptureObject(ok);
        // The release falls on the button's centre, given in window coordinates as a mouse
        // release would be.
        const ZQCRect& area = ok->GetRect();
        ZQCPage* window = GetWindow();
        const int caption = window != nullptr ? window->GetCaptionHeight() : 0;
        const ZQCPoint centre(static_cast<std::int16_t>((area.m_Left + area.m_Right) / 2 - m_ScrollPosition.m_Width + m_Rect.m_Left),
            static_cast<std::int16_t>((area.m_Top + area.m_Bottom) / 2 - m_ScrollPosition.m_Height + m_Rect.m_Top + caption));
        (void)OnMouseUp(centre);
        return true;
    }
    if (ZQCEditBox* entry = NameEntry())
        (void)entry->OnKey(key);
    return true;
}

ZQCBool ZQCLoginPanel::LogIn()
{
    ZQCEngine* engine = GetEngine();
    auto* title = engine != nullptr ? dynamic_cast<ZQCTitleApp*>(engine->GetTitleObject()) : nullptr;
    ZQCEditBox* entry = NameEntry();
    if (title == nullptr || entry == nullptr)
        return false;
    const std::int16_t status = title->GetUserTableStatus();
    if (status != 0 && status != kDbfNotOpenOrEmpty) {
        ErrorBoxOk(zq::msg::kUserTableMissing, DbfErrorText(status));
        return true;
    }
    // Kept here: the confirm page's loop may close the login page and this panel with it.
    const ZQCString name = entry->GetText();
    if (name.IsEmpty())
        return false;
    if (!title->UserExists(name)) {
        const ZQCPage* window = GetWindow();
        const std::int32_t confirmPage = m_ConfirmPage;
        zq::DispatchScope dispatch;
        const std::int32_t answer = RunDialogPage(confirmPage, 0);
        if (answer != kConfirmed || IsDead() || !engine->ContainsPage(window))
            return false;
        // The title may have gone with the program's end requested inside the loop.
        title = dynamic_cast<ZQCTitleApp*>(engine->GetTitleObject());
        if (title == nullptr)
            return false;
    }
    title->LogIn(name);
    return true;
}
