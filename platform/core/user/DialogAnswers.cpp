// Scripted answers turned into a user's input: a button pressed is a click on it, a text set is
// a click into the edit box, its text selected and the new one typed a key at a time, a list
// entry chosen is a click on it (after clicks on the scroll bar that bring it into view), and a
// combo box entry is chosen from the list a click drops down, with the arrow keys and Enter. A
// control the pointer cannot reach (hidden, covered, or of another class) is set as a program
// would set it.
#include "platform/core/user/DialogAnswers.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/user/ListModel.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Controls.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace plat {
namespace {

// How many clicks on its scroll bar a list may take, beyond one for each of its entries, before
// its entry is chosen without the pointer.
constexpr LRESULT ScrollAllowance = 8;

InputEvent PointerEvent(InputEvent::Kind kind, POINT screen)
{
    InputEvent event;
    event.kind = kind;
    event.point = screen;
    return event;
}

InputEvent KeyEvent(InputEvent::Kind kind, int virtualKey, char character = 0)
{
    InputEvent event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    event.character = character;
    return event;
}

// The pointer moved to a screen point and the left button pressed and let go there.
std::vector<InputEvent> ClickAt(POINT screen)
{
    return { PointerEvent(InputEvent::Kind::MouseMove, screen), PointerEvent(InputEvent::Kind::ButtonDown, screen),
        PointerEvent(InputEvent::Kind::ButtonUp, screen) };
}

// Each key pressed and let go in turn.
std::vector<InputEvent> Keys(std::initializer_list<int> keys)
{
    std::vector<InputEvent> events;
    for (int key : keys) {
        events.push_back(KeyEvent(InputEvent::Kind::KeyDown, key));
        events.push_back(KeyEvent(InputEvent::Kind::KeyUp, key));
    }
    return events;
}

// A key that types the character and means nothing else, so no dialog key (Tab, Enter, Escape)
// is ever pressed by typing.
std::vector<InputEvent> TypedCharacter(char character)
{
    return { KeyEvent(InputEvent::Kind::KeyDown, VK_PACKET, character), KeyEvent(InputEvent::Kind::KeyUp, VK_PACKET) };
}

// The middle of the window on the screen, when a click there reaches the window itself; nothing
// when it is hidden or something else lies over its middle.
std::optional<POINT> ClickPoint(HWND hwnd)
{
    RECT rc {};
    if (!IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &rc) || IsRectEmpty(&rc))
        return std::nullopt;
    const POINT middle { rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2 };
    if (WindowFromPoint(middle) != hwnd)
        return std::nullopt;
    return middle;
}

bool IsClass(HWND hwnd, const char* name)
{
    char className[16] = "";
    GetClassNameA(hwnd, className, sizeof className);
    return EqualsIgnoringAsciiCase(className, name);
}

// The action done on its control as a program would do it, for a control the pointer cannot
// reach: the text set, or the entry selected with the notification a click gives.
void ActDirectly(HWND item, const DialogAction& action, int entry)
{
    if (action.kind == DialogAction::Kind::SetText) {
        SetWindowTextA(item, action.text.c_str());
        return;
    }
    const bool isCombo = IsClass(item, "COMBOBOX");
    if (SendMessageA(item, isCombo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(entry), 0) < 0)
        return;
    // A list without LBS_NOTIFY tells its owner nothing, as with a click.
    if (isCombo || (GetWindowLongA(item, GWL_STYLE) & LBS_NOTIFY) != 0)
        NotifyParent(item, isCombo ? CBN_SELCHANGE : LBN_SELCHANGE);
}

}

std::optional<DialogAnswers> DialogAnswers::ForDialog(const std::string& name)
{
    if (!DialogsAnswerUnattended() && !HasScriptedDialog(name))
        return std::nullopt;
    DialogAnswers answers;
    answers.m_Name = name;
    return answers;
}

DialogAnswers DialogAnswers::ForMessageBox(int button)
{
    DialogAnswers answers;
    answers.m_IsBox = true;
    answers.m_BoxAnswer = button;
    return answers;
}

DialogAnswers DialogAnswers::ForFileDialog(std::string call, int nameItem)
{
    DialogAnswers answers;
    answers.m_Name = std::move(call);
    answers.m_IsFileDialog = true;
    answers.m_NameItem = nameItem;
    return answers;
}

bool DialogAnswers::TakeFileAnswer()
{
    FileDialogAnswer answer;
    if (!TakeScriptedFileDialogAnswer(answer))
        return false;
    m_Actions.clear();
    if (!answer.cancel)
        m_Actions.push_back(DialogAction::SetText(m_NameItem, answer.path));
    m_Actions.push_back(DialogAction::Press(answer.cancel ? IDCANCEL : IDOK));
    m_Action = 0;
    m_Phase = 0;
    return true;
}

void DialogAnswers::Step(HWND dialog)
{
    if (m_Stage == Stage::Start) {
        if (m_IsBox) {
            m_Stage = Stage::Close;
            Press(dialog, m_BoxAnswer);
            return;
        }
        m_Stage = Stage::Actions;
        if (!m_IsFileDialog)
            m_Scripted = TakeScriptedDialog(m_Name, m_Actions);
    }
    if (m_Stage == Stage::Actions) {
        // A file dialog still open after an answer (one it refused) takes the next.
        if (m_IsFileDialog && m_Action == m_Actions.size())
            (void)TakeFileAnswer();
        if (m_Action < m_Actions.size()) {
            if (Act(dialog, m_Actions[m_Action])) {
                ++m_Phase;
            } else {
                ++m_Action;
                m_Phase = 0;
            }
            return;
        }
        m_Stage = Stage::Cancel;
    }
    if (m_Stage == Stage::Cancel) {
        m_Stage = Stage::Close;
        if (m_IsFileDialog) {
            Log("%s: no scripted answer; the dialog is cancelled", m_Name.c_str());
            NoteUnansweredDialog(m_Name);
        } else if (!m_Scripted) {
            Log("dialog %s without a scripted answer; cancelled", m_Name.c_str());
            NoteUnansweredDialog(m_Name);
        }
        // Escape reaches the dialog through its focus; the dialog gives the focus to an item of
        // its own when none has it.
        const HWND focus = GetFocus();
        if (focus != dialog && !IsChild(dialog, focus))
            SetFocus(dialog);
        if (!DialogHasEnded(dialog))
            Queue(Keys({ VK_ESCAPE }));
        return;
    }
    if (!DialogHasEnded(dialog))
        EndDialog(dialog, m_IsBox ? m_BoxAnswer : IDCANCEL);
}

bool DialogAnswers::Act(HWND dialog, const DialogAction& action)
{
    switch (action.kind) {
    case DialogAction::Kind::Press:
        return Press(dialog, action.item);
    case DialogAction::Kind::SetText:
        return Type(dialog, action);
    case DialogAction::Kind::SelectText:
    case DialogAction::Kind::SelectIndex:
        return Choose(dialog, action);
    case DialogAction::Kind::Call:
        if (action.call)
            action.call(dialog);
        return false;
    }
    return false;
}

bool DialogAnswers::Press(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) {
        // An id with no control: the dialog hears the command alone.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    } else if (const std::optional<POINT> middle = ClickPoint(button)) {
        Queue(ClickAt(*middle));
    } else {
        PostMessageA(button, BM_CLICK, 0, 0);
    }
    return false;
}

bool DialogAnswers::Type(HWND dialog, const DialogAction& action)
{
    HWND edit = GetDlgItem(dialog, action.item);
    if (edit == nullptr) {
        Log("dialog script: no item %d to set text on", action.item);
        return false;
    }
    if (m_Phase == 0) {
        const std::optional<POINT> middle = IsClass(edit, "EDIT") ? ClickPoint(edit) : std::nullopt;
        if (!middle) {
            ActDirectly(edit, action, 0);
            return false;
        }
        Queue(ClickAt(*middle));
        return true;
    }
    // The click gave the edit box the focus, so the keys go to it; a dialog that took the focus
    // elsewhere meanwhile has its text set instead.
    if (GetFocus() != edit) {
        ActDirectly(edit, action, 0);
        return false;
    }
    if (m_Phase == 1) {
        // The whole text selected, so what is typed replaces it.
        Queue({ KeyEvent(InputEvent::Kind::KeyDown, VK_HOME), KeyEvent(InputEvent::Kind::KeyUp, VK_HOME),
            KeyEvent(InputEvent::Kind::KeyDown, VK_SHIFT), KeyEvent(InputEvent::Kind::KeyDown, VK_END),
            KeyEvent(InputEvent::Kind::KeyUp, VK_END), KeyEvent(InputEvent::Kind::KeyUp, VK_SHIFT) });
        return true;
    }
    if (action.text.empty()) {
        Queue(Keys({ VK_DELETE }));
        return false;
    }
    const std::size_t typed = static_cast<std::size_t>(m_Phase - 2);
    Queue(TypedCharacter(action.text[typed]));
    return typed + 1 < action.text.size();
}

bool DialogAnswers::Choose(HWND dialog, const DialogAction& action)
{
    HWND item = GetDlgItem(dialog, action.item);
    if (item == nullptr) {
        Log("dialog script: no item %d to select in", action.item);
        return false;
    }
    const bool isCombo = IsClass(item, "COMBOBOX");
    const LRESULT count = SendMessageA(item, isCombo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    if (m_Phase == 0) {
        LRESULT entry = action.index;
        if (action.kind == DialogAction::Kind::SelectText)
            entry = SendMessageA(item, isCombo ? CB_FINDSTRING : LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(action.text.c_str()));
        if (entry < 0 || entry >= count) {
            Log("dialog script: item %d has no entry \"%s\" (%d)", action.item, action.text.c_str(), static_cast<int>(entry));
            return false;
        }
        m_Entry = static_cast<int>(entry);
    }
    if (isCombo)
        return ChooseFromCombo(item, action);
    if (!IsClass(item, "LISTBOX") || m_Phase > count + ScrollAllowance) {
        ActDirectly(item, action, m_Entry);
        return false;
    }
    POINT point {};
    if (ListBoxEntryPoint(item, m_Entry, point)) {
        ClientToScreen(item, &point);
        if (WindowFromPoint(point) == item)
            Queue(ClickAt(point));
        else
            ActDirectly(item, action, m_Entry);
        return false;
    }
    // The entry does not show: the scroll bar's arrow towards it, a click at a time.
    const bool down = m_Entry > SendMessageA(item, LB_GETTOPINDEX, 0, 0);
    if (!ListBoxScrollPoint(item, down, point)) {
        ActDirectly(item, action, m_Entry);
        return false;
    }
    ClientToScreen(item, &point);
    if (WindowFromPoint(point) != item) {
        ActDirectly(item, action, m_Entry);
        return false;
    }
    Queue(ClickAt(point));
    return true;
}

bool DialogAnswers::ChooseFromCombo(HWND combo, const DialogAction& action)
{
    if (m_Phase == 0) {
        const std::optional<POINT> middle = ClickPoint(combo);
        if (!middle) {
            ActDirectly(combo, action, m_Entry);
            return false;
        }
        // The dropped list starts at the selection; with none, the first Down reaches the top.
        const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        m_Moves = selected < 0 ? m_Entry + 1 : m_Entry - static_cast<int>(selected);
        Queue(ClickAt(*middle));
        return true;
    }
    // The click dropped the list and gave the combo box the focus; the arrows move through the
    // list and Enter takes the entry.
    if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE || GetFocus() != combo) {
        ActDirectly(combo, action, m_Entry);
        return false;
    }
    std::vector<InputEvent> events;
    for (int i = 0; i < std::abs(m_Moves); ++i) {
        const int key = m_Moves > 0 ? VK_DOWN : VK_UP;
        events.push_back(KeyEvent(InputEvent::Kind::KeyDown, key));
        events.push_back(KeyEvent(InputEvent::Kind::KeyUp, key));
    }
    events.push_back(KeyEvent(InputEvent::Kind::KeyDown, VK_RETURN));
    events.push_back(KeyEvent(InputEvent::Kind::KeyUp, VK_RETURN));
    Queue(events);
    return false;
}

void DialogAnswers::Queue(const std::vector<InputEvent>& events)
{
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::ButtonDown)
            ForgetLastClick();
        InjectInput(event);
    }
}

}
