// The dialog panel and the modal loop of RunDialogPage. The answer lives in the engine floor's
// state, shared by every dialog page.
#include "pages/ZQCDialogPanel.h"

#include "engine/KindRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCIdleScheduler.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "pages/PagesState.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "platform/win32/User.h"

#include <memory>

namespace {

constexpr std::uint32_t kCharacter = 0x102;
constexpr std::uint16_t kEnter = 13;

}

namespace zq {

std::int32_t GetDialogResult()
{
    return PagesFloor().dialogResult;
}

void SetDialogResult(std::int32_t answer)
{
    PagesFloor().dialogResult = answer;
}

}

ZQCDialogPanel::~ZQCDialogPanel()
{
    Retire();
}

void ZQCDialogPanel::OnRetire()
{
    RemoveBindings();
    if (!m_Answered && zq::GetDialogResult() == kOpen)
        zq::SetDialogResult(kClosed);
    ZQCPanel::OnRetire();
}

ZQCBool ZQCDialogPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCPanel::ReadFromStore(reader, contents))
        return false;
    // The count is not looked at: exactly seven ids follow, whatever it says.
    std::int32_t count = 0;
    return reader.ReadField([&] {
        reader.ReadInt16(count);
        for (std::int32_t& id : m_ButtonIds)
            reader.ReadInt16(id);
        reader.ReadInt16(m_DefaultButtonId);
    });
}

ZQCBool ZQCDialogPanel::LoadResources()
{
    const ZQCBool loaded = ZQCPanel::LoadResources();
    for (int i = 0; i < kButtonCount; ++i)
        m_Buttons[static_cast<std::size_t>(i)] = m_ButtonIds[static_cast<std::size_t>(i)] != -1 ? FindObjectById(m_ButtonIds[static_cast<std::size_t>(i)]) : nullptr;
    return loaded;
}

ZQCBool ZQCDialogPanel::Open()
{
    (void)ZQCPanel::Open();
    return true;
}

void ZQCDialogPanel::RemoveBindings()
{
    if (m_ClickBinding != nullptr) {
        Unbind(m_ClickBinding);
        m_ClickBinding = nullptr;
    }
}

ZQCBool ZQCDialogPanel::OnMouseUp(const ZQCPoint& point)
{
    // Objects are looked for at the content point: the dialog's window has a caption.
    m_PressedObject = ObjectAtPoint(ToContentPoint(point));
    if (m_PressedObject != nullptr) {
        std::int16_t filter = 0;
        m_Choice = kOpen;
        for (int i = 0; i < kButtonCount; ++i) {
            if (m_Buttons[static_cast<std::size_t>(i)] == m_PressedObject) {
                m_Choice = i;
                filter = static_cast<std::int16_t>(m_PressedObject->GetKind().Get());
                break;
            }
        }
        if (m_ClickBinding != nullptr)
            Unbind(m_ClickBinding);
        m_ClickBinding = BindEventPost(this, zq::evt::on_click, filter, m_PressedObject);
    }
    return ZQCPanel::OnMouseUp(point);
}

ZQCBool ZQCDialogPanel::OnKey(const ZQCKeyMessage& key)
{
    // The key-down of Enter is handled and ignored: the character TranslateMessage makes from it
    // is the one that chooses, so the choice is made once.
    if (key.m_MessageId != kCharacter || key.m_KeyCode != kEnter)
        return true;
    if (m_DefaultButtonId == -1)
        return true;
    for (int i = 0; i < kButtonCount; ++i) {
        if (m_ButtonIds[static_cast<std::size_t>(i)] == m_DefaultButtonId) {
            AnswerAndClose(i);
            break;
        }
    }
    return true;
}

void ZQCDialogPanel::AnswerAndClose(std::int32_t answer)
{
    m_Answered = true;
    zq::SetDialogResult(answer);
    ZQCPage* window = GetWindow();
    const zq::PageActionMaker make = zq::Kinds().GetPageCloseMaker();
    if (window == nullptr || make == nullptr)
        return;
    // The close runs from the scheduler, after the click that chose has ended.
    std::unique_ptr<ZQCAction> close(make(window->GetPageId(), 0));
    if (close != nullptr)
        (void)close->Fire();
}

void ZQCDialogPanel::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr)
        return;
    if (binding == m_ClickBinding && m_PressedObject != nullptr && source == m_PressedObject) {
        RemoveBindings();
        AnswerAndClose(m_Choice);
    }
}

namespace {

// Whether a window shows the page and its contents hold a dialog panel.
bool ShowsDialog(ZQCEngine& engine, std::int32_t pageNumber, bool& hasPanel)
{
    ZQCPage* page = zq::AsPage(engine.FindOpenPage(pageNumber));
    hasPanel = false;
    if (page == nullptr)
        return false;
    if (ZQCPageContents* contents = page->GetPageContents()) {
        ZQCPanelList& panels = contents->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel))
            if (dynamic_cast<ZQCDialogPanel*>(panel) != nullptr)
                hasPanel = true;
    }
    return true;
}

}

std::int32_t RunDialogPage(std::int32_t pageNumber, std::int32_t parameter)
{
    ZQCEngine* engine = GetEngine();
    const zq::PageActionMaker make = zq::Kinds().GetPageOpenMaker();
    if (engine == nullptr || make == nullptr)
        return ZQCDialogPanel::kClosed;
    // Without a scheduler, or inside one of its steps, the page's open could never run.
    if (ZQCIdleScheduler* scheduler = engine->GetScheduler(); scheduler == nullptr || scheduler->IsRunningStep())
        return ZQCDialogPanel::kClosed;
    zq::SetDialogResult(ZQCDialogPanel::kOpen);
    std::unique_ptr<ZQCAction> open(make(pageNumber, parameter));
    if (open == nullptr)
        return ZQCDialogPanel::kClosed;
    // The open is held here rather than copied, so that the loop knows when it has run: behind a
    // running sound it may wait for a while. Leaving the loop before it ran takes it out of the
    // queue again. An open the queue cannot take (told as low memory) would never run: the
    // dialog is closed at once instead of waited for.
    if (!open->Queue(false)) {
        zq::SetDialogResult(ZQCDialogPanel::kClosed);
        return ZQCDialogPanel::kClosed;
    }
    bool wasShown = false;
    while (zq::GetDialogResult() == ZQCDialogPanel::kOpen) {
        bool hasPanel = false;
        const bool shown = ShowsDialog(*engine, pageNumber, hasPanel);
        if (shown)
            wasShown = true;
        // The page has no dialog panel, its window has gone, or the open ran (or was flushed) and
        // no window shows the page.
        if ((shown && !hasPanel) || (wasShown && !shown) || (open->IsDone() && !shown)) {
            zq::SetDialogResult(ZQCDialogPanel::kClosed);
            break;
        }
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            // Before it waits the loop catches the pointer up, as the main loop's idle pass does:
            // a refresh or a report made while the dialog waits asks for it, and the object under
            // the resting pointer rolls on and sets the cursor now, not once the dialog answers.
            // The move may close the dialog, so the loop looks again before it waits.
            if (engine->RunPointerUpdate())
                continue;
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT) {
            // The main loop ends the program: the quit stays for it.
            PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
            PostQuitMessage(static_cast<int>(message.wParam));
            zq::SetDialogResult(ZQCDialogPanel::kClosed);
            break;
        }
        DispatchOneMessageUnlessClosing();
    }
    return zq::GetDialogResult();
}
