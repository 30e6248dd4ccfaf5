// The Option action: the commands of the title's options screen (copying and printing the page or
// the snapshot, the printer set-up, closing the screen with or without its changes, the ambient
// sound, transitions, palettes and the page text), run as an action or at once when the option set
// applies a state.
#include "actions/ActionKinds.h"

#include "actions/PaletteActions.h"
#include "actions/ZQCGoURLAction.h"
#include "engine/AmbientSoundControl.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCOptionSet.h"
#include "foundation/Allocation.h"
#include "foundation/EngineHooks.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/PageExport.h"
#include "pages/ZQCOptionsPanel.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Memory.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// The options screen's commands by number; the others do nothing.
enum OptionCommand : std::int32_t {
    CopyPage = 1,
    CopySnapshot = 2,
    PrintPage = 3,
    PrintSnapshot = 4,
    SetUpPrinter = 5,
    KeepAndClose = 6,
    RevertAndClose = 7,
    RetakeSnapshot = 8,
    DropSnapshot = 9,
    AmbientSound = 10,
    Transitions = 11,
    UnusedFlag = 12,
    FirstPalette = 15,
    LastPalette = 18,
    CopyPageText = 19,
    SetUpBrowser = 20,
};

// The page the options apply to while it is still open; none once it has closed.
ZQCPage* OpenSubjectPage(const ZQCOptionSet& options)
{
    ZQCEngine* engine = GetEngine();
    ZQCEventObject* page = options.GetUnderPage();
    if (engine == nullptr || page == nullptr || !engine->IsPageOpen(page))
        return nullptr;
    return zq::AsPage(static_cast<zq::PageWindowBase*>(page));
}

// Installs palette 3, 2, 1 or 0 for options 15 to 18 through a ChangePalette action made for the
// purpose; message 1002 when it cannot be made.
void ChangePaletteFor(std::int32_t option)
{
    std::unique_ptr<ZQCChangePaletteAction> change = zq::MakeNoThrow<ZQCChangePaletteAction>();
    if (change == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return;
    }
    if (!change->SetParameters(LastPalette - option))
        return;
    (void)change->Execute();
}

// Puts the subject page's text, up to its first zero byte and never past its stored length, on
// the clipboard as CF_TEXT. Nothing for an empty text; the block is freed unless the clipboard
// takes it.
void CopyPageTextToClipboard(ZQCPage& page)
{
    auto* contents = zq::AsPageContents(page.GetPageContents());
    HWND first = zq::GetFirstOpenPageWindow();
    if (contents == nullptr || first == nullptr)
        return;
    CopyTextBlock& block = contents->GetCopyText();
    const char* text = block.Load();
    const std::size_t length = text != nullptr ? strnlen(text, block.GetLength()) : 0;
    if (length == 0)
        return;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (memory == nullptr)
        return;
    if (auto* bytes = static_cast<char*>(GlobalLock(memory))) {
        std::memcpy(bytes, text, length);
        GlobalUnlock(memory);
    }
    bool taken = false;
    if (OpenClipboard(first)) {
        EmptyClipboard();
        taken = SetClipboardData(CF_TEXT, memory) != nullptr;
        CloseClipboard();
    }
    if (!taken)
        GlobalFree(memory);
}

}

ZQCBool ZQCOptionAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    SetOwner(owner);
    return reader.ReadField([&] { reader.ReadInt16(m_Option); });
}

ZQCBool ZQCOptionAction::Execute()
{
    ZQCOptionSet* options = zq::FindTitleOptions();
    ZQCEngine* engine = GetEngine();
    if (options == nullptr || engine == nullptr)
        return true;
    // The snapshot stays with the option set: the exports get a copy of its handle and delete
    // nothing; they compose their own picture before any message is taken.
    const ZQCDibBitmap snapshot = options->m_Snapshot;
    switch (m_Option) {
    case CopyPage:
        if (ZQCPage* page = OpenSubjectPage(*options))
            (void)CopyPageToClipboard(page);
        break;
    case CopySnapshot:
        if (snapshot.m_Bitmap != nullptr)
            (void)CopyBitmapToClipboard(snapshot, false, "");
        break;
    case PrintPage:
        if (ZQCPage* page = OpenSubjectPage(*options))
            (void)PrintCurrentPage(page, ZQCStringRef(""));
        break;
    case PrintSnapshot:
        if (snapshot.m_Bitmap != nullptr)
            (void)PrintPageBitmap(snapshot, false, "");
        break;
    case SetUpPrinter:
        (void)PrinterSetup();
        break;
    case KeepAndClose:
        options->CloseOptionsPage();
        break;
    case RevertAndClose:
        options->RestoreAll();
        options->CloseOptionsPage();
        break;
    case RetakeSnapshot:
        // The picture taken replaces, and frees, the one held.
        zq::TakeOptionsSnapshot(*options);
        options->SaveAll();
        break;
    case DropSnapshot:
        options->ReleaseSnapshot();
        break;
    case AmbientSound:
        if (ZQCAmbientSoundControl* ambient = GetTitleAmbientSound()) {
            if (IsOn(*options))
                ambient->Resume();
            else
                (void)ambient->Pause();
        }
        break;
    case Transitions:
        if (IsOn(*options))
            engine->SetTransitionsOn();
        else
            engine->SetTransitionsOff();
        break;
    case UnusedFlag:
        if (IsOn(*options))
            options->ClearFlag();
        else
            options->SetFlag();
        break;
    case CopyPageText:
        if (ZQCPage* page = OpenSubjectPage(*options))
            CopyPageTextToClipboard(*page);
        break;
    case SetUpBrowser:
        (void)ZQCGoURLAction::SetUpBrowser(nullptr);
        break;
    default:
        if (m_Option >= FirstPalette && m_Option <= LastPalette && IsOn(*options))
            ChangePaletteFor(m_Option);
        break;
    }
    return true;
}

ZQCBool ZQCOptionAction::Fire()
{
    // Closing the options page goes through a new action of no owner: the owner closes with it.
    if (m_Option == KeepAndClose || m_Option == RevertAndClose)
        return ScheduleMade(Make(m_Option));
    return ZQCKeywordAction::Fire();
}

void ZQCOptionAction::SetParameters(std::int32_t option)
{
    m_Option = option;
    SetOwner(nullptr);
}

std::unique_ptr<ZQCAction> ZQCOptionAction::Make(std::int32_t option)
{
    std::unique_ptr<ZQCOptionAction> made = zq::MakeNoThrow<ZQCOptionAction>();
    if (made != nullptr)
        made->SetParameters(option);
    return made;
}

std::unique_ptr<ZQCAction> ZQCOptionAction::MakeApplying(std::int32_t command, bool on)
{
    std::unique_ptr<ZQCOptionAction> made = zq::MakeNoThrow<ZQCOptionAction>();
    if (made != nullptr) {
        made->SetParameters(command);
        made->m_StateSource = on ? StateSource::AppliedOn : StateSource::AppliedOff;
    }
    return made;
}

bool ZQCOptionAction::IsOn(ZQCOptionSet& options) const
{
    switch (m_StateSource.Get()) {
    case StateSource::AppliedOn:
        return true;
    case StateSource::AppliedOff:
        return false;
    case StateSource::Option:
        break;
    }
    return static_cast<bool>(options.GetState(m_Option));
}
