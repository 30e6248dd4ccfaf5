// MessageBoxA: a dialog built in code with the style's icon, the text wrapped to fit and the
// style's buttons; the answer comes from the user, or, on a run with a script or with nobody to
// answer, as a click on the button the script or the box's default gives.
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogAnswers.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <span>

namespace plat {
namespace {

constexpr int OkButtons[] = { IDOK };
constexpr int OkCancelButtons[] = { IDOK, IDCANCEL };
constexpr int AbortRetryIgnoreButtons[] = { IDABORT, IDRETRY, IDIGNORE };
constexpr int YesNoCancelButtons[] = { IDYES, IDNO, IDCANCEL };
constexpr int YesNoButtons[] = { IDYES, IDNO };
constexpr int RetryCancelButtons[] = { IDRETRY, IDCANCEL };

// The buttons of a style, left to right; empty for an unknown button set.
std::span<const int> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return OkButtons;
    case MB_OKCANCEL: return OkCancelButtons;
    case MB_ABORTRETRYIGNORE: return AbortRetryIgnoreButtons;
    case MB_YESNOCANCEL: return YesNoCancelButtons;
    case MB_YESNO: return YesNoButtons;
    case MB_RETRYCANCEL: return RetryCancelButtons;
    default: return {};
    }
}

const char* ButtonLabel(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
    }
}

LPCSTR IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

constexpr int Margin = 12;
constexpr int ButtonGap = 6;
constexpr int IconSize = 32;
// The text static of a message box has the id message boxes give it.
constexpr int TextItemId = 0xFFFF;

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The default button takes the focus.
        if (HWND button = GetDlgItem(box, static_cast<int>(lParam)))
            SetFocus(button);
        return FALSE;
    }
    if (message == WM_COMMAND) {
        int id = LOWORD(wParam);
        // Escape and the close box answer Cancel; a box with OK alone answers OK; boxes without
        // either ignore them.
        if (id == IDCANCEL && GetDlgItem(box, IDCANCEL) == nullptr) {
            if (GetDlgItem(box, IDOK) == nullptr || GetDlgItem(box, IDYES) != nullptr)
                return TRUE;
            id = IDOK;
        }
        if (GetDlgItem(box, id) != nullptr)
            EndDialog(box, id);
        return TRUE;
    }
    return FALSE;
}

// Builds the box, laid out around its text, centred over its owner (or the screen). Null when
// the window cannot be made.
HWND BuildMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type, std::span<const int> buttons, int defaultId)
{
    DialogShell shell;
    shell.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    shell.caption = caption;
    HWND box = CreateDialogShell(shell, owner, MessageBoxProc, defaultId);
    if (box == nullptr)
        return nullptr;
    const SIZE units = DialogBaseUnits(box);
    const int buttonWidth = 50 * units.cx / 4;
    const int buttonHeight = 14 * units.cy / 8;
    const LPCSTR icon = IconOf(type);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int maxTextWidth = std::max(100, std::min(screenWidth * 3 / 5, 420));
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, DefaultDialogFont());
    const SIZE textSize = MeasureText(hdc, text, maxTextWidth, TextLayout { TextAlign::Left, true, false });
    SelectObject(hdc, old);
    DeleteDC(hdc);
    const int textLeft = Margin + (icon != nullptr ? IconSize + Margin : 0);
    const int textTop = Margin + (icon != nullptr && textSize.cy < IconSize ? (IconSize - textSize.cy) / 2 : 0);
    const int count = static_cast<int>(buttons.size());
    const int buttonsWidth = count * buttonWidth + (count - 1) * ButtonGap;
    const int width = std::max(textLeft + textSize.cx + Margin, buttonsWidth + 2 * Margin);
    const int contentHeight = std::max<int>(textSize.cy, icon != nullptr ? IconSize : 0);
    const int buttonTop = Margin + contentHeight + Margin;
    const int height = buttonTop + buttonHeight + Margin;
    RECT area { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (owner != nullptr && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    const SIZE full = DialogWindowSize(box, width, height);
    PlaceDialog(box, (area.left + area.right - full.cx) / 2, (area.top + area.bottom - full.cy) / 2, width, height);
    if (icon != nullptr) {
        HWND picture = CreateDialogItem(box, "STATIC", "", SS_ICON | WS_VISIBLE, 0, -1, RECT { Margin, Margin, Margin + IconSize, Margin + IconSize });
        if (picture != nullptr)
            SendMessageA(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
    }
    CreateDialogItem(box, "STATIC", text, SS_LEFT | SS_NOPREFIX | WS_VISIBLE | WS_GROUP, 0, TextItemId,
        RECT { textLeft, textTop, textLeft + textSize.cx + 1, textTop + textSize.cy });
    int x = (width - buttonsWidth) / 2;
    for (int i = 0; i < count; ++i) {
        const DWORD style = (buttons[static_cast<std::size_t>(i)] == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP
            | (i == 0 ? WS_GROUP : 0);
        CreateDialogItem(box, "BUTTON", ButtonLabel(buttons[static_cast<std::size_t>(i)]), style, 0, buttons[static_cast<std::size_t>(i)],
            RECT { x, buttonTop, x + buttonWidth, buttonTop + buttonHeight });
        x += buttonWidth + ButtonGap;
    }
    if (!InitialiseDialog(box, defaultId))
        return nullptr;
    return box;
}

}

int DefaultMessageBoxAnswer(UINT type)
{
    const std::span<const int> buttons = ButtonsOf(type);
    if (buttons.empty())
        return 0;
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::span<const int> buttons = plat::ButtonsOf(type);
    if (buttons.empty()) {
        plat::Log("MessageBoxA: unknown button set 0x%x", type & MB_TYPEMASK);
        return 0;
    }
    const int fallback = plat::DefaultMessageBoxAnswer(type);
    const std::string shownText = text != nullptr ? text : "";
    const std::string shownCaption = caption != nullptr ? caption : "Error";
    int answer = 0;
    const bool scripted = plat::TakeScriptedMessageBoxAnswer(answer);
    if (scripted) {
        bool offered = false;
        for (int button : buttons)
            offered = offered || button == answer;
        if (!offered) {
            plat::Log("MessageBoxA: scripted answer %d is not a button of this box; answering %d", answer, fallback);
            answer = fallback;
        }
    } else if (plat::DialogsAnswerUnattended()) {
        plat::Log("message box without a scripted answer: \"%.200s\"", shownText.c_str());
        // Callers repeat while the answer is Retry; with nobody to answer, that would never end,
        // so an unanswered box takes its way out (Ignore, Cancel) instead, and so does every box
        // of a run nobody answers once that run is winding down.
        answer = fallback == IDRETRY || plat::UnattendedRunHasEnded() ? buttons.back() : fallback;
    }
    const bool answerKnown = answer != 0;
    if (owner != nullptr)
        owner = IsWindow(owner) ? plat::TopLevelOf(owner) : nullptr;
    // A task-modal box with no owner disables the program's other windows, as a box with an
    // owner disables that: a press on them cannot raise them over the box while it waits.
    const bool taskModal = (type & (MB_SYSTEMMODAL | MB_TASKMODAL)) == MB_TASKMODAL;
    plat::ModalDisabling disabling(owner, taskModal ? plat::ModalScope::Task : plat::ModalScope::Owner);
    HWND box = plat::BuildMessageBox(owner, shownText, shownCaption, type, buttons, fallback);
    if (box != nullptr) {
        std::optional<plat::DialogAnswers> answers;
        if (answerKnown)
            answers = plat::DialogAnswers::ForMessageBox(answer);
        // The box answers the button that ended it, whether the script's click or the user's
        // keys got there first; a box that ended otherwise (WM_QUIT) answers as it was to.
        const INT_PTR result = plat::RunModalDialog(box, disabling, answers ? &*answers : nullptr);
        if (std::find(buttons.begin(), buttons.end(), result) != buttons.end())
            answer = static_cast<int>(result);
        else if (!answerKnown)
            answer = fallback;
    } else if (!answerKnown) {
        answer = fallback;
    }
    plat::RecordShownMessageBox({ shownText, shownCaption, type, answer });
    return answer;
}
