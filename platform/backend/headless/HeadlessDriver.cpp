// The driven headless run's command channel: line reading and writing on the socket, and the
// commands, carried out with the layer's own calls.
#include "platform/backend/headless/HeadlessDriver.h"

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Log.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/IconHandles.h"
#include "platform/core/user/WindowInput.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {
namespace {

// Runs the program in steps for a test at the other end of a socket. Control enters through
// DriveIdle and DriveSleep: when the current run is over, StopAndHold brings the clock to the
// run's end, sends one line and reads commands, passing each to Execute until run or idle lets the
// program go on. Mouse and key commands only fill m_Input, which TakeInput hands over at a later
// poll; the others act through the layer's own calls while the program is stopped. RunDriverScript
// shares QueueAnswers with the channel, so a script line and a command are parsed alike.
constexpr std::uint32_t MaxRunMilliseconds = 0x7FFFFFFF;
// The most frames a test may ask to keep; each holds a whole screen.
constexpr unsigned MaxKeptFrames = 4096;

// Keeps a text field on one line and between its tabs, since tab and newline are the separators of
// the list answers. The backslash is doubled so that a reader can tell a real one from the start
// of an escape.
std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The whitespace-separated words of a command line.
std::vector<std::string_view> Words(std::string_view line)
{
    // The views point into the caller's text, which must outlive them and stay unchanged. Only
    // blanks separate words; a tab stays inside its word.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        // Blanks at the end of the line leave an empty word here, which is not added.
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Two lower-case digits a byte, the high half first: the bytes 0x4D 0x0A give 4d0a.
std::string Hex(const BYTE* bytes, std::size_t count)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        text[i * 2] = Digits[bytes[i] >> 4];
        text[i * 2 + 1] = Digits[bytes[i] & 15];
    }
    return text;
}

// The clipboard's text, DIB and palette, each "<format>\t<hex bytes>": the global blocks whole,
// the palette as its PALETTEENTRY records.
std::vector<std::string> ClipboardLines()
{
    std::vector<std::string> lines;
    for (const UINT format : { CF_TEXT, CF_DIB }) {
        HANDLE data = GetClipboardData(format);
        const auto* bytes = data != nullptr ? static_cast<const BYTE*>(GlobalLock(data)) : nullptr;
        // A format that the clipboard does not hold adds no line, so the whole answer has between
        // 0 and 3 lines.
        if (bytes == nullptr)
            continue;
        lines.push_back(std::to_string(format) + "\t" + Hex(bytes, GlobalSize(data)));
        GlobalUnlock(data);
    }
    if (HANDLE palette = GetClipboardData(CF_PALETTE)) {
        PALETTEENTRY entries[256] {};
        const UINT count = GetPaletteEntries(static_cast<HPALETTE>(palette), 0, 256, entries);
        // Only the count entries that were fetched are written, not the whole array; a full
        // palette of 256 four-byte entries makes 2048 digits.
        lines.push_back(std::to_string(CF_PALETTE) + "\t" + Hex(reinterpret_cast<const BYTE*>(entries), count * sizeof(PALETTEENTRY)));
    }
    return lines;
}

// Takes the whole word or fails: from_chars must stop exactly at its end, so 12x, an empty word
// and a number outside T's range are refused. A minus sign passes only for a signed T, and a
// leading plus never does. After a failure value may have changed (12x leaves 12 in it), so
// callers must not use it then.
template<typename T>
bool ParseNumber(std::string_view word, T& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// A missing word counts as the left button. A word that is there must be one of the three names
// exactly; otherwise button stays as it was.
bool ParseButton(const std::vector<std::string_view>& words, std::size_t index, InputEvent::Button& button)
{
    if (words.size() <= index || words[index] == "left")
        button = InputEvent::Button::Left;
    else if (words[index] == "right")
        button = InputEvent::Button::Right;
    else if (words[index] == "middle")
        button = InputEvent::Button::Middle;
    else
        return false;
    return true;
}

InputEvent MouseEvent(InputEvent::Kind kind, int x, int y, InputEvent::Button button)
{
    InputEvent event;
    event.kind = kind;
    event.point = POINT { x, y };
    event.button = button;
    return event;
}

// Only a key going down carries a character, looked up from its code; for a key going up the field
// keeps its default.
InputEvent KeyEvent(InputEvent::Kind kind, int virtualKey)
{
    InputEvent event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    if (kind == InputEvent::Kind::KeyDown)
        event.character = CharacterForKey(virtualKey);
    return event;
}

// Writes the window's own line, then recurses into its first child, then goes on to the next
// sibling, so each subtree is complete before the next one starts. The parent is passed down by
// the recursion and not asked for; it is null, printed as 0, at the top level.
void AddWindowLines(HWND hwnd, HWND parent, std::vector<std::string>& lines)
{
    for (; hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        char className[256] {};
        GetClassNameA(hwnd, className, sizeof className);
        // The extra character is room for the null that GetWindowTextA writes. The resize then
        // cuts the string to what was copied: a caption of 5 characters is fetched into 6 and ends
        // up as 5.
        std::string caption(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
        caption.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, caption.data(), static_cast<int>(caption.size()))));
        RECT rc {};
        GetWindowRect(hwnd, &rc);
        std::ostringstream line;
        line << reinterpret_cast<std::uintptr_t>(hwnd) << '\t' << reinterpret_cast<std::uintptr_t>(parent) << '\t'
             << Escaped(className) << '\t' << Escaped(caption) << '\t' << (IsWindowVisible(hwnd) ? 1 : 0) << '\t'
             << rc.left << ' ' << rc.top << ' ' << rc.right << ' ' << rc.bottom;
        lines.push_back(line.str());
        AddWindowLines(GetWindow(hwnd, GW_CHILD), hwnd, lines);
    }
}

// The action of one "dialog" word: press:ID, select:ID:TEXT, pick:ID:INDEX or text:ID:TEXT.
bool ParseDialogAction(std::string_view word, DialogAction& action)
{
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view kind = word.substr(0, colon);
    const std::string_view rest = word.substr(colon + 1);
    const std::size_t second = rest.find(':');
    int item = 0;
    // Without a second colon, second is npos and substr takes all of rest, so press:1 yields 1. In
    // select:20:Red it takes 20 and leaves Red for the text.
    if (!ParseNumber(rest.substr(0, second), item))
        return false;
    if (kind == "press") {
        if (second != std::string_view::npos)
            return false;
        action = DialogAction::Press(item);
        return true;
    }
    if (second == std::string_view::npos)
        return false;
    // Only the first two colons split the word, so the text may hold colons itself: text:5:a:b
    // sets a:b. It may also be empty, as in text:5: with nothing after it.
    const std::string text(rest.substr(second + 1));
    int index = 0;
    if (kind == "select")
        action = DialogAction::Select(item, text);
    else if (kind == "text")
        action = DialogAction::SetText(item, text);
    else if (kind == "pick" && ParseNumber(std::string_view(text), index))
        action = DialogAction::Select(item, index);
    else
        return false;
    return true;
}

// Carries out an "answer" or "dialog" command; false with why set for a malformed one.
bool QueueAnswers(const std::vector<std::string_view>& words, std::string& why)
{
    // Any first word other than answer is treated as dialog, so callers check the word before they
    // come here and must pass at least that one word.
    if (words[0] == "answer") {
        std::vector<int> answers;
        for (std::size_t i = 1; i < words.size(); ++i) {
            int answer = 0;
            if (!ParseNumber(words[i], answer)) {
                why = "answer takes numbers";
                return false;
            }
            answers.push_back(answer);
        }
        // Queued only after every word has parsed, so a line such as answer 6 x leaves nothing
        // behind. Dialog actions are gathered first for the same reason.
        for (const int answer : answers)
            ScriptMessageBoxAnswers({ answer });
        return true;
    }
    std::vector<DialogAction> actions;
    for (std::size_t i = 2; i < words.size(); ++i) {
        DialogAction action;
        if (!ParseDialogAction(words[i], action)) {
            why = "dialog actions are press:ID, select:ID:TEXT, pick:ID:INDEX or text:ID:TEXT, not " + std::string(words[i]);
            return false;
        }
        actions.push_back(std::move(action));
    }
    if (words.size() < 2) {
        why = "dialog needs a name";
        return false;
    }
    ScriptDialog(std::move(actions), words[1] == "*" ? std::string() : std::string(words[1]));
    return true;
}

// The count comes first so that the reader knows how many more lines belong to this answer. Two
// lines make three in all, and an empty list is just ok 0; Send adds the final newline.
std::string ListAnswer(const std::vector<std::string>& lines)
{
    std::string answer = "ok " + std::to_string(lines.size());
    for (const std::string& line : lines)
        answer += "\n" + line;
    return answer;
}

}

// F_GETFD only reads the descriptor's flags, so asking changes nothing. It tells that the number
// is open, not that it is a socket.
bool IsOpenDescriptor(int descriptor)
{
    return descriptor >= 0 && fcntl(descriptor, F_GETFD) != -1;
}

// Works line by line and stops at the first bad one. Answers and dialogs from the lines before it
// stay queued, so a false result does not mean that nothing was done.
bool RunDriverScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        Log("driver script %s cannot be read", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string_view> words = Words(line);
        // Tested on the first word, so an indented # is skipped too, as is a line of nothing but
        // blanks.
        if (words.empty() || words[0].starts_with("#"))
            continue;
        // This reason stands for a command of another kind; QueueAnswers puts its own in its place
        // when the command is right but its arguments are not.
        std::string why = "only answer and dialog commands come before the start";
        if ((words[0] != "answer" && words[0] != "dialog") || !QueueAnswers(words, why)) {
            Log("driver script %s, line %d: %s", path.c_str(), number, why.c_str());
            return false;
        }
    }
    return true;
}

// The virtual clock starts at 0, so the first run's end is the clock value itself.
HeadlessDriver::HeadlessDriver(int descriptor, std::uint32_t firstRunMs)
    : m_Descriptor(descriptor)
    , m_RunUntil(firstRunMs)
    , m_Timed(firstRunMs != 0)
{
}

HeadlessDriver::~HeadlessDriver()
{
    if (m_Descriptor >= 0)
        close(m_Descriptor);
}

// Appends behind the events already in the list and empties the queue, so an injected event is
// handed over once.
void HeadlessDriver::TakeInput(std::vector<InputEvent>& events)
{
    events.insert(events.end(), m_Input.begin(), m_Input.end());
    m_Input.clear();
}

// Looks for a whole line in m_Buffer before reading, since one read can bring several commands or
// only part of one. What follows the newline stays there for the next call. Text without a closing
// newline is not carried out when the channel ends.
bool HeadlessDriver::ReadLine(std::string& line)
{
    for (;;) {
        const std::size_t end = m_Buffer.find('\n');
        if (end != std::string::npos) {
            line = m_Buffer.substr(0, end);
            m_Buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        char chunk[512];
        const ssize_t got = read(m_Descriptor, chunk, sizeof chunk);
        // A signal that interrupts the read does not mean that the test has gone, so the read is
        // tried again. A result of 0, the other end closed, or any other error does end the
        // channel.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        m_Buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

// Adds the newline that ends a line and goes on from where a partial send stopped: if 500 of 600
// bytes went out, the next turn sends the last 100. On an error the rest is dropped and the caller
// is not told.
void HeadlessDriver::Send(const std::string& text)
{
    const std::string line = text + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        // A test that has gone must not end the program with SIGPIPE; the read that follows
        // finds it gone.
        const ssize_t wrote = send(m_Descriptor, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        sent += static_cast<std::size_t>(wrote);
    }
}

// Answers false when the run still has time for the next deadline, and true after the program was
// held and let go again. With m_RunUntil at 1500, a deadline of 1200 gives false, while one of
// 1600, or none at all, stops the program here. After idle, m_RunUntil is the clock value at which
// that command came, so a deadline later than that stops the run.
bool HeadlessDriver::DriveIdle(const std::uint32_t* deadline)
{
    if (m_Running) {
        // Within the run's time the clock moves on to whatever falls due next.
        if (deadline != nullptr && IsClockAtOrAfter(m_RunUntil, *deadline))
            return false;
    }
    StopAndHold();
    return true;
}

// Loops because the next run may end inside the same sleep. Asleep from 0 until 1000, run 300
// stops at 300, another run 300 stops at 600, and run 500 reaches 1100, past the end, so the sleep
// is let through. The idle command clears m_Timed, which ends the loop however long the sleep is.
void HeadlessDriver::DriveSleep(std::uint32_t end)
{
    while (m_Running && m_Timed && !IsClockAtOrAfter(m_RunUntil, end))
        StopAndHold();
}

// m_Running is false only while commands are being answered in here: the loop is left only when
// Execute has set it again, so the callers always find a new run in place afterwards.
void HeadlessDriver::StopAndHold()
{
    if (m_Running) {
        // The clock moves only forwards. When it has already passed the run's end it keeps its
        // later time, and that is the time the test is told.
        if (!IsClockAtOrAfter(ClockNow(), m_RunUntil))
            SetClock(m_RunUntil);
        m_Running = false;
        // This line is the answer to the run or idle command that began the run, which Execute
        // left open. The first stop has no command before it, so it says ready instead.
        Send((m_Greeted ? "ok " : "ready ") + std::to_string(ClockNow()));
        m_Greeted = true;
    }
    std::string line;
    while (ReadLine(line)) {
        if (Execute(line))
            return;
    }
    // The test has gone: nobody will ever end this run.
    Log("HeadlessDriver: the driver channel closed; ending the run");
    // Ends the process at once with status 70; no destructors or exit handlers run.
    std::_Exit(70);
}

// Sends exactly one answer for each command and returns false, so that the program stays stopped
// and the next line is read. A valid run or idle is the exception: it returns true with nothing
// sent, because StopAndHold answers it when the run ends. A malformed command is answered with an
// error and changes neither the run nor the input queue.
bool HeadlessDriver::Execute(const std::string& line)
{
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
        Send("error empty command");
        return false;
    }
    const std::string_view command = words[0];
    // False for a missing word as well as for a bad one, so callers need no length check before
    // they ask for an argument.
    const auto number = [&](std::size_t index, auto& value) { return index < words.size() && ParseNumber(words[index], value); };

    if (command == "run" || command == "idle") {
        // The clock compares times by their difference, so one run moves it at most 2^31 - 1 ms;
        // a longer one would end at once and still answer ok.
        std::uint32_t milliseconds = 0;
        if (command == "run" && (!number(1, milliseconds) || milliseconds > MaxRunMilliseconds)) {
            Send("error run needs a number of milliseconds up to " + std::to_string(MaxRunMilliseconds));
            return false;
        }
        m_Running = true;
        // The sum may wrap past 2^32: at clock 4294967000, run 1000 gives 704. Compared by
        // difference, that still lies 1000 ms ahead.
        m_RunUntil = ClockNow() + milliseconds;
        // Zero marks a run without a time, so run 0 behaves just as idle does: DriveSleep lets
        // every sleep through.
        m_Timed = milliseconds != 0;
        return true;
    }
    if (command == "clock") {
        Send("ok " + std::to_string(ClockNow()));
        return false;
    }
    if (command == "move" || command == "down" || command == "up" || command == "click" || command == "dblclick") {
        int x = 0;
        int y = 0;
        InputEvent::Button button {};
        if (!number(1, x) || !number(2, y) || !ParseButton(words, 3, button)) {
            Send("error " + std::string(command) + " needs X Y and a button of left, right or middle");
            return false;
        }
        // Each of the five commands moves the pointer first, so a press or release follows a move
        // to its own point. That makes click three events and dblclick five.
        m_Input.push_back(MouseEvent(InputEvent::Kind::MouseMove, x, y, button));
        const int clicks = command == "click" ? 1 : command == "dblclick" ? 2 : 0;
        for (int i = 0; i < clicks; ++i) {
            m_Input.push_back(MouseEvent(InputEvent::Kind::ButtonDown, x, y, button));
            m_Input.push_back(MouseEvent(InputEvent::Kind::ButtonUp, x, y, button));
        }
        if (command == "down")
            m_Input.push_back(MouseEvent(InputEvent::Kind::ButtonDown, x, y, button));
        else if (command == "up")
            m_Input.push_back(MouseEvent(InputEvent::Kind::ButtonUp, x, y, button));
        Send("ok");
        return false;
    }
    if (command == "key" || command == "keydown" || command == "keyup") {
        int virtualKey = 0;
        if (!number(1, virtualKey) || virtualKey <= 0 || virtualKey > 0xFF) {
            Send("error " + std::string(command) + " needs a virtual-key code from 1 to 255");
            return false;
        }
        // Each test shuts out one command: keyup skips the press, keydown skips the release, and
        // key passes both and queues them in that order.
        if (command != "keyup")
            m_Input.push_back(KeyEvent(InputEvent::Kind::KeyDown, virtualKey));
        if (command != "keydown")
            m_Input.push_back(KeyEvent(InputEvent::Kind::KeyUp, virtualKey));
        Send("ok");
        return false;
    }
    if (command == "keystate") {
        int virtualKey = 0;
        if (!number(1, virtualKey) || virtualKey <= 0 || virtualKey > 0xFF) {
            Send("error keystate needs a virtual-key code from 1 to 255");
            return false;
        }
        Send("ok " + std::to_string(static_cast<int>(GetKeyState(virtualKey))));
        return false;
    }
    if (command == "focus") {
        // Handles go out as decimal numbers, the form in which windows lists them and post takes
        // them back; no window reads as 0.
        Send("ok " + std::to_string(reinterpret_cast<std::uintptr_t>(GetFocus())) + " "
            + std::to_string(reinterpret_cast<std::uintptr_t>(GetActiveWindow())));
        return false;
    }
    if (command == "cursor") {
        // The pointer's shape by what it was loaded from: a stock id, a resource id or name.
        const IconRecord* record = FindIconRecord(GetCursor());
        // The order of the tests matters: entry is null for a stock cursor, so it must be ruled
        // out before the resource's name is read. A resource without a name is given by its id.
        if (record == nullptr)
            Send("ok none");
        else if (record->entry == nullptr)
            Send("ok stock " + std::to_string(record->stockId));
        else if (record->entry->name.name != nullptr)
            Send("ok resource " + std::string(record->entry->name.name));
        else
            Send("ok resource " + std::to_string(record->entry->name.id));
        return false;
    }
    if (command == "restore") {
        Send(RestoreHeadlessHost() ? "ok" : "error the host window is not an icon");
        return false;
    }
    if (command == "pixel") {
        int x = 0;
        int y = 0;
        const Surface8& screen = GetScreen();
        // x and y are signed, so -1 parses and is then refused by the range test. All bounds are
        // checked before the row is read; on a screen 640 wide the last valid x is 639.
        if (!number(1, x) || !number(2, y) || x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) {
            Send("error pixel needs X Y on the screen");
            return false;
        }
        const BYTE index = screen.Row(y)[x];
        // The screen holds palette indexes, so the colour comes from the system palette as it is
        // now, not as it was when the pixel was drawn.
        const RGBQUAD colour = GetSystemPalette()[index];
        Send("ok " + std::to_string(index) + " " + std::to_string(colour.rgbRed) + " " + std::to_string(colour.rgbGreen) + " "
            + std::to_string(colour.rgbBlue));
        return false;
    }
    if (command == "png") {
        // Cut from the whole line and not from words, so the path may hold blanks. Only blanks can
        // stand before the command, so the first match is the command itself and not part of the
        // path.
        const std::size_t start = line.find("png") + 3;
        const std::size_t pathStart = line.find_first_not_of(' ', start);
        if (pathStart == std::string::npos) {
            Send("error png needs a path");
            return false;
        }
        Send(WriteScreenPng(line.c_str() + pathStart) ? "ok" : "error the PNG was not written");
        return false;
    }
    if (command == "keepframes") {
        unsigned limit = 0;
        HeadlessBackend* backend = RunningHeadlessBackend();
        // limit is unsigned, so -1 fails to parse. 0 passes and turns keeping off.
        if (!number(1, limit) || limit > MaxKeptFrames || backend == nullptr) {
            Send("error keepframes needs a number of frames up to " + std::to_string(MaxKeptFrames));
            return false;
        }
        backend->KeepFrames(limit);
        Send("ok");
        return false;
    }
    if (command == "frames") {
        const HeadlessBackend* backend = RunningHeadlessBackend();
        Send("ok " + std::to_string(backend != nullptr ? backend->GetKeptFrames().size() : 0));
        return false;
    }
    if (command == "framepng") {
        std::size_t index = 0;
        const HeadlessBackend* backend = RunningHeadlessBackend();
        if (!number(1, index) || backend == nullptr || index >= backend->GetKeptFrames().size() || words.size() < 3) {
            Send("error framepng needs the number of a kept frame and a path");
            return false;
        }
        const KeptFrame& frame = backend->GetKeptFrames()[index];
        // The view's data points into line, so used as a C string the path runs on to the end of
        // the line, blanks included: framepng 0 a b.png writes to a b.png. This works only because
        // line is a std::string, which ends in a null.
        const char* path = words[2].data();
        Send(WriteSurfacePng(path, frame.screen, frame.palette) ? "ok" : "error the PNG was not written");
        return false;
    }
    if (command == "answer" || command == "dialog") {
        std::string why;
        Send(QueueAnswers(words, why) ? "ok" : "error " + why);
        return false;
    }
    if (command == "boxes") {
        std::vector<std::string> lines;
        // Caption and text may hold tabs or newlines and are escaped; the type and the answer are
        // plain numbers.
        for (const ShownMessageBox& box : TakeShownMessageBoxes())
            lines.push_back(std::to_string(box.type) + "\t" + std::to_string(box.answer) + "\t" + Escaped(box.caption) + "\t"
                + Escaped(box.text));
        Send(ListAnswer(lines));
        return false;
    }
    if (command == "dialogs") {
        std::vector<std::string> lines;
        for (const ShownDialog& dialog : TakeShownDialogs())
            lines.push_back(Escaped(dialog.name) + "\t" + Escaped(dialog.caption) + "\t" + std::to_string(dialog.result) + "\t"
                + (dialog.scripted ? "1" : "0"));
        Send(ListAnswer(lines));
        return false;
    }
    if (command == "launches") {
        std::vector<std::string> lines;
        for (const std::vector<std::string>& arguments : TakeLaunchedPrograms()) {
            std::string line;
            for (const std::string& argument : arguments)
                line += (line.empty() ? "" : "\t") + Escaped(argument);
            lines.push_back(line);
        }
        Send(ListAnswer(lines));
        return false;
    }
    if (command == "sounds") {
        std::vector<std::string> lines;
        for (const WaveDeviceRecord& record : WaveDeviceRecords()) {
            std::ostringstream line;
            // Only the hash is written in hexadecimal. std::dec sets the stream back to decimal
            // for whatever follows it.
            line << reinterpret_cast<std::uintptr_t>(record.device) << '\t' << record.formatTag << ' ' << record.channels << ' '
                 << record.samplesPerSec << ' ' << record.bitsPerSample << '\t' << record.buffersWritten << ' ' << record.bytesWritten
                 << ' ' << record.buffersPlayed << '\t' << std::hex << record.hash << std::dec << '\t' << (record.open ? 1 : 0);
            lines.push_back(line.str());
        }
        Send(ListAnswer(lines));
        return false;
    }
    if (command == "clipboard") {
        Send(ListAnswer(ClipboardLines()));
        return false;
    }
    if (command == "repaint") {
        InvalidateRect(nullptr, nullptr, TRUE);
        Send("ok");
        return false;
    }
    if (command == "windows") {
        std::vector<std::string> lines;
        // Starts at the topmost window of the desktop; the walk finds the others from there. With
        // no windows at all the answer is ok 0.
        AddWindowLines(GetTopWindow(nullptr), nullptr, lines);
        Send(ListAnswer(lines));
        return false;
    }
    if (command == "fault") {
        // Any word but write gives Read here, even a missing one; the check below refuses such a
        // command before the fault is used.
        const HostFileFault fault = words.size() > 1 && words[1] == "write" ? HostFileFault::Write : HostFileFault::Read;
        int error = 0;
        int skip = 0;
        // The last argument may be left out and then stays 0, but when it is there it must be a
        // number of 0 or more. An errno value of 0 is let through, as it cancels a fault.
        if (words.size() < 3 || (words[1] != "read" && words[1] != "write") || !number(2, error) || error < 0
            || (words.size() > 3 && (!number(3, skip) || skip < 0))) {
            Send("error fault needs read or write, an errno value and the operations that go through first");
            return false;
        }
        InjectHostFileFault(fault, error, skip);
        Send("ok");
        return false;
    }
    if (command == "post") {
        std::uintptr_t hwnd = 0;
        UINT message = 0;
        WPARAM wParam = 0;
        std::intptr_t lParam = 0;
        // Of the four only lParam is signed and may be negative; a minus sign in the others makes
        // the command fail. A handle of 0 parses and is passed on as null.
        if (!number(1, hwnd) || !number(2, message) || !number(3, wParam) || !number(4, lParam)) {
            Send("error post needs HWND MSG WPARAM LPARAM");
            return false;
        }
        Send(PostMessageA(reinterpret_cast<HWND>(hwnd), message, wParam, lParam) ? "ok" : "error the post failed");
        return false;
    }
    // Unknown commands are answered too, so that a test waiting for its one answer per command
    // does not wait for ever.
    Send("error unknown command " + std::string(command));
    return false;
}

}
