// MessageBoxA: the buttons each style offers, the default button, and the answer taken from the
// dialog script.
#include "platform/core/DialogScript.h"
#include "platform/core/Log.h"
#include "platform/win32/MessageBox.h"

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

// FIXME: the SDL back end should draw a real modal box with its own message loop; every back end
// answers from the dialog script for now.
int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    const std::span<const int> buttons = plat::ButtonsOf(type);
    if (buttons.empty()) {
        plat::Log("MessageBoxA: unknown button set 0x%x", type & MB_TYPEMASK);
        return 0;
    }
    const int fallback = plat::DefaultMessageBoxAnswer(type);
    int answer = 0;
    if (!plat::TakeScriptedMessageBoxAnswer(answer)) {
        plat::Log("message box without a scripted answer: \"%.200s\"", text != nullptr ? text : "");
        // Callers repeat while the answer is Retry; with nobody to answer, that would never end,
        // so an unanswered box takes its way out (Ignore, Cancel) instead.
        answer = fallback == IDRETRY ? buttons.back() : fallback;
    } else {
        bool offered = false;
        for (int button : buttons)
            offered = offered || button == answer;
        if (!offered) {
            plat::Log("MessageBoxA: scripted answer %d is not a button of this box; answering %d", answer, fallback);
            answer = fallback;
        }
    }
    plat::RecordShownMessageBox({ text != nullptr ? text : "", caption != nullptr ? caption : "Error", type, answer });
    return answer;
}
