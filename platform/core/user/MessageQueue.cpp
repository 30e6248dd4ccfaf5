// The message queue and timers. Posted messages sit behind a mutex because other threads post
// (the audio callback's buffer-done notices); everything else belongs to the interface thread.
#include "platform/core/user/MessageQueue.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/user/Caret.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Fifo.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Presentation.h"
#include "platform/core/mm/VideoDevice.h"
#include "platform/core/mm/WaveOut.h"
#include "platform/core/user/WindowInput.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

struct MessageQueueState {
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT interval;
        TIMERPROC proc;
        std::uint32_t due;
    };

    // An input message with the key change of its event. An entry that is not delivered only
    // carries a change: its event made no message, or its window is gone.
    struct Input {
        MSG msg;
        KeyStateChange change;
        bool deliver;
    };

    std::mutex mutex;
    std::condition_variable posted;
    // Guarded by mutex.
    Fifo<MSG> postedMessages;
    std::uint64_t postCount = 0;

    Fifo<Input> inputMessages;
    // Input messages queued so far in the run.
    std::uint64_t inputCount = 0;
    // What the last look at the queue (PeekMessage, GetMessage) saw: WaitMessage waits for what
    // came after it, so a loop that leaves some messages queued is not woken by them again.
    // lookedPostCount is guarded by mutex.
    std::uint64_t lookedPostCount = 0;
    std::uint64_t lookedInputCount = 0;
    std::uint32_t lookedAt = 0;
    bool lookedQuit = false;
    bool lookedPaint = false;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 0x7FF0;
    bool quitAfterArmed = false;
    std::uint32_t quitAt = 0;
    bool scriptedEndHasCome = false;
    DWORD lastMessageTime = 0;
    POINT lastMessagePos {};
    std::thread::id interfaceThread = std::this_thread::get_id();
};

void StateDeleter::operator()(MessageQueueState* state) const { delete state; }
StatePtr<MessageQueueState> MakeMessageQueueState() { return StatePtr<MessageQueueState>(new MessageQueueState); }

namespace {

using Timer = MessageQueueState::Timer;

MessageQueueState& Queue()
{
    return *Layer().messageQueue;
}

bool MatchesWindow(HWND filter, HWND hwnd)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return hwnd == nullptr;
    return hwnd == filter || IsChild(filter, hwnd);
}

bool MatchesRange(UINT filterMin, UINT filterMax, UINT message)
{
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

// Takes the first message of a queue that passes the filters, dropping on the way any message
// addressed to a window that no longer exists.
bool TakeFrom(Fifo<MSG>& queue, MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    for (std::size_t position = 0; position < queue.Size();) {
        const MSG& msg = queue.At(position);
        if (msg.hwnd && !FindWindowRecord(msg.hwnd)) {
            queue.RemoveAt(position);
            continue;
        }
        if (MatchesWindow(filter, msg.hwnd) && MatchesRange(filterMin, filterMax, msg.message)) {
            out = msg;
            if (remove)
                queue.RemoveAt(position);
            return true;
        }
        ++position;
    }
    return false;
}

// As TakeFrom, for the input messages. Taking a message makes the key state what it was when the
// message was made: the changes of the entries before it, skipped by the filters or not delivered,
// take effect with its own.
bool TakeInput(MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    Fifo<MessageQueueState::Input>& queue = Queue().inputMessages;
    for (std::size_t position = 0; position < queue.Size(); ++position) {
        MessageQueueState::Input& entry = queue.At(position);
        if (entry.deliver && entry.msg.hwnd && !FindWindowRecord(entry.msg.hwnd))
            entry.deliver = false;
    }
    // Changes at the front with no message left to carry them take effect now.
    while (!queue.Empty() && !queue.Front().deliver) {
        ApplyKeyStateChange(queue.Front().change);
        queue.PopFront();
    }
    for (std::size_t position = 0; position < queue.Size(); ++position) {
        const MessageQueueState::Input& entry = queue.At(position);
        if (!entry.deliver || !MatchesWindow(filter, entry.msg.hwnd) || !MatchesRange(filterMin, filterMax, entry.msg.message))
            continue;
        out = entry.msg;
        if (!remove)
            return true;
        for (std::size_t earlier = 0; earlier <= position; ++earlier) {
            MessageQueueState::Input& passed = queue.At(earlier);
            ApplyKeyStateChange(passed.change);
            passed.change = KeyStateChange {};
        }
        queue.RemoveAt(position);
        while (!queue.Empty() && !queue.Front().deliver) {
            ApplyKeyStateChange(queue.Front().change);
            queue.PopFront();
        }
        return true;
    }
    return false;
}

POINT CursorPoint()
{
    POINT pt {};
    GetCursorPos(&pt);
    return pt;
}

bool FindPaint(MSG& out, HWND filter)
{
    // Thread messages (the -1 filter) never include WM_PAINT.
    if (filter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return false;
    if (!filter || filter == DesktopRecord().handle)
        PaintDesktopWhenDue();
    const HWND hwnd = FindWindowToPaint(filter);
    if (!hwnd)
        return false;
    out = MSG { hwnd, WM_PAINT, 0, 0, ClockNow(), CursorPoint() };
    return true;
}

bool FindTimer(MSG& out, HWND filter, bool remove)
{
    const std::uint32_t now = ClockNow();
    for (Timer& timer : Queue().timers) {
        if (!IsClockAtOrAfter(now, timer.due) || !MatchesWindow(filter, timer.hwnd))
            continue;
        if (timer.hwnd && !FindWindowRecord(timer.hwnd))
            continue;
        out = MSG { timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), now, CursorPoint() };
        // One WM_TIMER per due timer: the next falls a whole interval after this one is taken.
        if (remove)
            timer.due = now + timer.interval;
        return true;
    }
    return false;
}

// Makes what has come due into messages: host input, finished wave buffers, video frames.
void GatherWork()
{
    BlinkCaret();
    RoutePendingInput();
    PostDueWaveNotices();
    AdvanceVideoDevices();
}

bool LookForMessage(MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    MessageQueueState& queue = Queue();
    GatherWork();
    {
        std::lock_guard lock(queue.mutex);
        queue.lookedPostCount = queue.postCount;
        if (TakeFrom(queue.postedMessages, out, filter, filterMin, filterMax, remove))
            return true;
    }
    if (TakeInput(out, filter, filterMin, filterMax, remove))
        return true;
    if (queue.quitPending) {
        out = MSG { nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, ClockNow(), CursorPoint() };
        if (remove)
            queue.quitPending = false;
        return true;
    }
    if (MatchesRange(filterMin, filterMax, WM_PAINT) && FindPaint(out, filter))
        return true;
    if (MatchesRange(filterMin, filterMax, WM_TIMER) && FindTimer(out, filter, remove))
        return true;
    // The scripted end comes to a loop that waits for any message, not to a peek for some kinds:
    // such a peek would take the quit away from the loop it is meant to end.
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    if (anyMessage && queue.quitAfterArmed && IsClockAtOrAfter(ClockNow(), queue.quitAt)) {
        out = MSG { nullptr, WM_QUIT, 0, 0, ClockNow(), CursorPoint() };
        if (remove) {
            queue.quitAfterArmed = false;
            queue.scriptedEndHasCome = true;
        }
        return true;
    }
    return false;
}

// A look at the queue: what it finds there is no longer new to WaitMessage.
bool FindMessage(MSG& out, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    const bool found = LookForMessage(out, filter, filterMin, filterMax, remove);
    MessageQueueState& queue = Queue();
    queue.lookedInputCount = queue.inputCount;
    queue.lookedAt = ClockNow();
    queue.lookedQuit = queue.quitPending;
    queue.lookedPaint = AnyWindowNeedsPaint();
    return found;
}

// True when due lies after the last look and the clock has reached it.
bool FallenDueSinceLook(std::uint32_t due)
{
    return !IsClockAtOrAfter(Queue().lookedAt, due) && IsClockAtOrAfter(ClockNow(), due);
}

// True when something reached the queue after the last look: a post, an input message, a quit
// request, a paint where none was due, or a timer or the scripted end that has fallen due since.
bool HasNewMessage()
{
    MessageQueueState& queue = Queue();
    GatherWork();
    {
        std::lock_guard lock(queue.mutex);
        if (queue.postCount != queue.lookedPostCount)
            return true;
    }
    if (queue.inputCount != queue.lookedInputCount || (queue.quitPending && !queue.lookedQuit))
        return true;
    for (const Timer& timer : queue.timers)
        if (FallenDueSinceLook(timer.due) && (!timer.hwnd || FindWindowRecord(timer.hwnd)))
            return true;
    if (queue.quitAfterArmed && FallenDueSinceLook(queue.quitAt))
        return true;
    return !queue.lookedPaint && AnyWindowNeedsPaint();
}

// The earliest moment something made up by the queue falls due for a caller with these filters:
// a timer it can take, or the scripted quit when it takes any message. A timer it cannot take is no reason to wake, and
// taking it as a deadline would wake the wait again at once, for ever. With seenAt, a timer or an
// end due by then was seen already and is no reason either.
bool NextDeadline(std::uint32_t& deadline, HWND filter, UINT filterMin, UINT filterMax, const std::optional<std::uint32_t>& seenAt)
{
    MessageQueueState& queue = Queue();
    const auto seen = [&](std::uint32_t due) { return seenAt && IsClockAtOrAfter(*seenAt, due); };
    bool found = false;
    if (MatchesRange(filterMin, filterMax, WM_TIMER)) {
        for (const Timer& timer : queue.timers) {
            if (!MatchesWindow(filter, timer.hwnd) || (timer.hwnd && !FindWindowRecord(timer.hwnd)) || seen(timer.due))
                continue;
            if (!found || IsClockAtOrAfter(deadline, timer.due)) {
                deadline = timer.due;
                found = true;
            }
        }
    }
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    if (anyMessage && queue.quitAfterArmed && !seen(queue.quitAt) && (!found || IsClockAtOrAfter(deadline, queue.quitAt))) {
        deadline = queue.quitAt;
        found = true;
    }
    // A wave buffer's end wakes the wait whatever the filters: its notice is posted then.
    std::uint32_t waveDue = 0;
    if (NextWaveDeadline(waveDue) && (!found || IsClockAtOrAfter(deadline, waveDue))) {
        deadline = waveDue;
        found = true;
    }
    // So does a video's next frame.
    std::uint32_t videoDue = 0;
    if (NextVideoDeadline(videoDue) && (!found || IsClockAtOrAfter(deadline, videoDue))) {
        deadline = videoDue;
        found = true;
    }
    return found;
}

// Blocks until a post arrives after postCountSeen, injected input waits, the back end's wait for
// host input ends, or the next deadline for a caller with these filters passes: the earliest of
// the queue's own and the caller's (null: none). On the virtual clock a deadline is reached by
// moving the clock, not by waiting. With nothing due the wait has no end of its own: posts from
// other threads wake it, and the back end hands over host input as it comes, so an idle program
// costs nothing. Callers look at the queue again and wait again when it is still empty. With
// seenAt, timers and the scripted end due by then are no deadline.
void WaitForWork(std::uint64_t postCountSeen, HWND filter, UINT filterMin, UINT filterMax,
    const std::optional<std::uint32_t>& seenAt = std::nullopt, const std::uint32_t* callerDeadline = nullptr)
{
    MessageQueueState& queue = Queue();
    PresentWhenDue();
    // A run nobody answers that has ended waits for nothing: a loop that let its WM_QUIT go by
    // and asks again gets another instead of waiting for ever (or for its timers, for ever).
    if (UnattendedRunHasEnded()) {
        queue.quitPending = true;
        queue.quitCode = 0;
        return;
    }
    std::uint32_t deadline = 0;
    bool hasDeadline = NextDeadline(deadline, filter, filterMin, filterMax, seenAt);
    if (callerDeadline != nullptr && (!hasDeadline || IsClockAtOrAfter(deadline, *callerDeadline))) {
        deadline = *callerDeadline;
        hasDeadline = true;
    }
    const bool virtualClock = GetClockKind() == ClockKind::Virtual;
    for (;;) {
        {
            std::lock_guard lock(queue.mutex);
            if (queue.postCount != postCountSeen)
                return;
        }
        if (HasPendingInput())
            return;
        if (BlinkCaret())
            PresentWhenDue();
        // What was drawn within the last present interval is shown at the next present slot.
        std::uint32_t presentDue = 0;
        if (NextPresentDue(presentDue) && (!hasDeadline || IsClockAtOrAfter(deadline, presentDue))) {
            deadline = presentDue;
            hasDeadline = true;
        }
        Backend* backend = CurrentBackend();
        if (virtualClock && backend && backend->DriveIdle(hasDeadline ? &deadline : nullptr))
            return;
        const std::uint32_t now = ClockNow();
        if (hasDeadline) {
            if (IsClockAtOrAfter(now, deadline))
                return;
            if (virtualClock) {
                SetClock(deadline);
                return;
            }
        }
        // On the real clock the wait ends at the deadline, or sooner when a shown caret blinks;
        // both are measured from the one reading of the clock that found the deadline ahead.
        std::optional<DWORD> wait;
        if (hasDeadline && !virtualClock)
            wait = deadline - now;
        std::uint32_t blink = 0;
        if (!virtualClock && NextCaretBlink(blink))
            wait = std::min<DWORD>(wait.value_or(WaitForever), IsClockAtOrAfter(now, blink) ? 0 : blink - now);
        // A back end that waited may have left host input for PollInput, which only the caller's
        // next look at the queue collects.
        if (backend && backend->WaitForInput(wait.value_or(WaitForever)))
            return;
        std::unique_lock lock(queue.mutex);
        const auto posted = [&] { return queue.postCount != postCountSeen; };
        if (wait)
            queue.posted.wait_for(lock, std::chrono::milliseconds(*wait), posted);
        else
            queue.posted.wait(lock, posted);
    }
}

std::uint64_t PostCount()
{
    MessageQueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.postCount;
}

void Post(const MSG& msg)
{
    MessageQueueState& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        queue.postedMessages.Push(msg);
        ++queue.postCount;
    }
    queue.posted.notify_all();
    if (Backend* backend = CurrentBackend())
        backend->Wake();
}

}

void RemovePostedMessages(UINT first, UINT last, WPARAM wParam)
{
    MessageQueueState& queue = Queue();
    std::lock_guard lock(queue.mutex);
    for (std::size_t position = 0; position < queue.postedMessages.Size();) {
        const MSG& msg = queue.postedMessages.At(position);
        if (msg.message >= first && msg.message <= last && msg.wParam == wParam)
            queue.postedMessages.RemoveAt(position);
        else
            ++position;
    }
}

bool IsInterfaceThread()
{
    return std::this_thread::get_id() == Queue().interfaceThread;
}

void SetQuitAfter(std::uint32_t milliseconds)
{
    MessageQueueState& queue = Queue();
    queue.quitAfterArmed = milliseconds != 0;
    queue.quitAt = ClockNow() + milliseconds;
}

void EndRunNow()
{
    MessageQueueState& queue = Queue();
    queue.quitAfterArmed = true;
    queue.quitAt = ClockNow();
    queue.scriptedEndHasCome = true;
}

bool ScriptedEndHasCome()
{
    const MessageQueueState& queue = Queue();
    return queue.scriptedEndHasCome || (queue.quitAfterArmed && IsClockAtOrAfter(ClockNow(), queue.quitAt));
}

void QueueInputMessage(const MSG& msg, const KeyStateChange& change)
{
    Queue().inputMessages.Push(MessageQueueState::Input { msg, change, true });
    ++Queue().inputCount;
}

void QueueKeyStateChange(const KeyStateChange& change)
{
    auto& queue = Queue().inputMessages;
    if (queue.Empty())
        ApplyKeyStateChange(change);
    else
        queue.Push(MessageQueueState::Input { MSG {}, change, false });
}

bool IsLiveTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    for (const Timer& timer : Queue().timers)
        if (timer.hwnd == hwnd && timer.id == id && timer.proc == proc)
            return true;
    return false;
}

void KillWindowTimers(HWND hwnd)
{
    auto& timers = Queue().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }), timers.end());
}

}

using plat::Queue;

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the interface thread may look at the window table; a post from another thread to a
    // window that is gone is dropped when the queue reaches it.
    const bool interfaceThread = plat::IsInterfaceThread();
    if (interfaceThread && hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    plat::Post(MSG { hwnd, message, wParam, lParam, plat::ClockNow(), interfaceThread ? plat::CursorPoint() : POINT {} });
    return TRUE;
}

BOOL PostThreadMessageA(DWORD, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    Queue().quitPending = true;
    Queue().quitCode = exitCode;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove)
{
    if (!msg)
        return FALSE;
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool take = (remove & PM_REMOVE) != 0;
    if (plat::FindMessage(*msg, hwnd, filterMin, filterMax, take)) {
        if (take) {
            Queue().lastMessageTime = msg->time;
            Queue().lastMessagePos = msg->pt;
            // The loop ends here: what it drew last is shown before it goes.
            if (msg->message == WM_QUIT)
                plat::PresentNow();
        }
        return TRUE;
    }
    // A program that polls spins: the virtual clock moves as it would under a busy loop.
    plat::PresentWhenDue();
    if (plat::GetClockKind() == plat::ClockKind::Virtual)
        plat::AdvanceClock(plat::GetClockSpinStep());
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        const std::uint64_t seen = plat::PostCount();
        if (plat::FindMessage(*msg, hwnd, filterMin, filterMax, true)) {
            Queue().lastMessageTime = msg->time;
            Queue().lastMessagePos = msg->pt;
            if (msg->message != WM_QUIT)
                return 1;
            plat::PresentNow();
            return 0;
        }
        if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) && !IsWindow(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        plat::WaitForWork(seen, hwnd, filterMin, filterMax);
    }
}

BOOL WaitMessage()
{
    plat::MessageQueueState& queue = Queue();
    for (;;) {
        // A run nobody answers that has ended waits for nothing, not even with its quit seen.
        if (plat::UnattendedRunHasEnded()) {
            queue.quitPending = true;
            queue.quitCode = 0;
            return TRUE;
        }
        // What was in the queue at the caller's last look does not end the wait: a loop that
        // takes only some messages would otherwise be woken by the others at once, for ever.
        if (plat::HasNewMessage())
            return TRUE;
        std::uint64_t looked = 0;
        {
            std::lock_guard lock(queue.mutex);
            looked = queue.lookedPostCount;
        }
        plat::WaitForWork(looked, nullptr, 0, 0, queue.lookedAt);
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask)
{
    (void)handles;
    (void)waitAll;
    (void)wakeMask;
    // The program waits on its queue alone; there are no kernel objects to wait on.
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The clock is read once for the deadline; the wait ends there, however often it wakes. The
    // clock compares times less than 2^31 ms apart, so a longer timeout waits as INFINITE does.
    const std::uint32_t deadline = plat::ClockNow() + timeoutMs;
    const bool timed = timeoutMs <= 0x7FFFFFFFu;
    MSG msg;
    for (;;) {
        const std::uint64_t seen = plat::PostCount();
        if (plat::FindMessage(msg, nullptr, 0, 0, false))
            return WAIT_OBJECT_0;
        if (timed && plat::IsClockAtOrAfter(plat::ClockNow(), deadline))
            return WAIT_TIMEOUT;
        plat::WaitForWork(seen, nullptr, 0, 0, std::nullopt, timed ? &deadline : nullptr);
    }
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const char character = plat::CharacterForKey(static_cast<int>(msg->wParam));
    if (!character)
        return FALSE;
    const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    plat::Post(MSG { msg->hwnd, charMessage, static_cast<BYTE>(character), msg->lParam, msg->time, msg->pt });
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a live timer's own procedure is called; a posted WM_TIMER cannot name an address.
        const TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (!plat::IsLiveTimer(msg->hwnd, msg->wParam, proc))
            return 0;
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd || !IsWindow(msg->hwnd))
        return 0;
    if (msg->message == WM_PAINT) {
        // A window whose frame alone waited has it drawn and hears no WM_PAINT.
        const bool framePending = plat::FindWindowRecord(msg->hwnd)->framePending;
        plat::DrawPendingFrame(msg->hwnd);
        const plat::Window* window = plat::FindWindowRecord(msg->hwnd);
        if (!window || (framePending && !window->hasUpdate))
            return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LONG GetMessageTime()
{
    return static_cast<LONG>(Queue().lastMessageTime);
}

DWORD GetMessagePos()
{
    const POINT pt = Queue().lastMessagePos;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

DWORD GetQueueStatus(UINT flags)
{
    plat::RoutePendingInput();
    plat::MessageQueueState& queue = Queue();
    UINT status = 0;
    {
        std::lock_guard lock(queue.mutex);
        if (!queue.postedMessages.Empty())
            status |= QS_POSTMESSAGE;
    }
    for (std::size_t position = 0; position < queue.inputMessages.Size(); ++position) {
        const plat::MessageQueueState::Input& entry = queue.inputMessages.At(position);
        if (!entry.deliver)
            continue;
        const MSG& msg = entry.msg;
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
            status |= QS_KEY;
        else if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
            status |= QS_MOUSEMOVE;
        else
            status |= QS_MOUSEBUTTON;
    }
    if (plat::AnyWindowNeedsPaint())
        status |= QS_PAINT;
    const std::uint32_t now = plat::ClockNow();
    for (const plat::Timer& timer : queue.timers)
        if (plat::IsClockAtOrAfter(now, timer.due))
            status |= QS_TIMER;
    status &= flags;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(status), static_cast<WORD>(status)));
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    plat::MessageQueueState& queue = Queue();
    // Intervals are held between USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM: a shorter one would
    // flood the queue, and a longer one would look overdue to the clock's wrapping comparison.
    const UINT interval = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const std::uint32_t due = plat::ClockNow() + interval;
    for (plat::Timer& timer : queue.timers) {
        if (timer.hwnd == hwnd && timer.id == id && (hwnd || id)) {
            timer.interval = interval;
            timer.proc = proc;
            timer.due = due;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    if (!hwnd) {
        do
            id = queue.nextThreadTimerId++;
        while (id == 0 || std::any_of(queue.timers.begin(), queue.timers.end(), [&](const plat::Timer& t) { return !t.hwnd && t.id == id; }));
    }
    queue.timers.push_back(plat::Timer { hwnd, id, interval, proc, due });
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& timers = Queue().timers;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const plat::Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (found == timers.end())
        return FALSE;
    timers.erase(found);
    return TRUE;
}
