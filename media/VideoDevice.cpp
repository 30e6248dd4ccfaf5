// The MCI video helpers and the "Video" window procedure: each helper sends one or two MCI
// commands and answers as the video media resource needs.
#include "media/VideoDevice.h"

#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "foundation/SystemHelpers.h"
#include "media/MediaList.h"
#include "media/MediaState.h"
#include "media/ZQCVideoMedia.h"
#include "platform/win32/Mci.h"
#include "platform/win32/User.h"

#include <algorithm>

namespace {

// Drives video through MCI device ids: opening yields the id that the other helpers take, with 0
// for no device. Opening also sets the device to count in frames and hooks its playback window,
// keeping the window's own procedure in the shared media state so that unhandled messages still
// reach it. Playing places the window if the caller has none yet, marks the engine as running a
// video and pumps messages until the device has stopped seeking. The mark is cleared by a stop, a
// close, a refused play or the notice that ends a full-screen play.
constexpr UINT kMaxErrorText = 512;

DWORD_PTR Parameters(void* block)
{
    return reinterpret_cast<DWORD_PTR>(block);
}

// MCI_STATUS of one item with MCI_WAIT; false when the device does not answer.
bool QueryStatus(std::uint32_t device, DWORD item, DWORD_PTR& value)
{
    MCI_STATUS_PARMS status {};
    status.dwItem = item;
    // On failure value keeps what the caller put there, so the result must be tested before it is
    // used.
    if (mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, Parameters(&status)) != 0)
        return false;
    value = status.dwReturn;
    return true;
}

// Null stands both for a device that does not answer and for one without a window.
HWND PlaybackWindow(std::uint32_t device)
{
    DWORD_PTR value = 0;
    return QueryStatus(device, MCI_ANIM_STATUS_HWND, value) ? reinterpret_cast<HWND>(value) : nullptr;
}

bool IsSeeking(std::uint32_t device)
{
    DWORD_PTR mode = 0;
    return QueryStatus(device, MCI_STATUS_MODE, mode) && mode == MCI_MODE_SEEK;
}

// Dispatches one pending message, except the scheduler's step to the main window: a step run
// inside the wait could close the page whose video is starting. With wait set an empty queue is
// waited on rather than spun over.
void DispatchOneWaitingMessage(bool wait)
{
    MSG message {};
    // The message is only looked at, not removed, so that it can be examined before anything
    // dispatches it.
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!wait)
            return;
        WaitMessage();
        // WaitMessage can also return for a message sent from another thread, which leaves nothing
        // posted; the caller then tests its condition again.
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
            return;
    }
    ZQCEngine* engine = GetEngine();
    // Returning here leaves the step in the queue, because the peeks did not remove it.
    if (message.message == WM_USER && engine != nullptr && message.hwnd == engine->GetMainWindow())
        return;
    DispatchOneMessageUnlessClosing();
}

}

// Returns 0 when nothing was opened. The code is written only when MCI refuses the open; a
// creation value of -1 returns 0 and leaves it untouched.
std::uint32_t OpenVideoDevice(const ZQCStringRef& path, std::uint16_t& code, std::int32_t creationValue)
{
    if (creationValue == -1)
        return 0;
    ZQCEngine* engine = GetEngine();
    // The copy supplies the C string for the command and for the error message, so it must live
    // until both are done.
    const ZQCString file(path);
    MCI_ANIM_OPEN_PARMSA open {};
    open.lpstrElementName = file.CStr();
    open.dwStyle = WS_CHILD;
    open.hWndParent = engine != nullptr ? engine->GetMainWindow() : nullptr;
    // No device type is named, so MCI picks one from the file's extension. The window starts as a
    // hidden-until-placed child of the main window.
    const MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_ANIM_OPEN_WS | MCI_ANIM_OPEN_PARENT, Parameters(&open));
    if (error != 0) {
        // A missing file is told to the caller by the code alone; other errors also show MCI's own
        // text.
        if (error == MCIERR_FILE_NOT_FOUND) {
            code = kVideoOpenMissing;
        } else {
            char text[kMaxErrorText] = {};
            mciGetErrorStringA(error, text, kMaxErrorText);
            OhNoItsAnError(zq::msg::kMciOpenError, file.CStr(), text);
            code = kVideoOpenFailed;
        }
        return 0;
    }
    const std::uint32_t device = open.wDeviceID;
    MCI_SET_PARMS set {};
    set.dwTimeFormat = MCI_FORMAT_FRAMES;
    // Lengths, positions, seeks and play ranges in the other helpers are frame numbers because of
    // this setting.
    mciSendCommandA(device, MCI_SET, MCI_SET_TIME_FORMAT, Parameters(&set));
    if (HWND window = PlaybackWindow(device)) {
        const WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
        // Saving VideoWindowProc itself would make it forward unhandled messages to itself without
        // end.
        if (own != VideoWindowProc)
            zq::MediaFloor().savedVideoWindowProc = own;
        WNDCLASSA videoClass {};
        // The hook is taken from the registered "Video" class; if that class is not found, the
        // window keeps its own procedure.
        if (GetClassInfoA(GetInstanceHandle(), "Video", &videoClass))
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(videoClass.lpfnWndProc));
    }
    return device;
}

// A device that does not answer gives a size of 0 by 0.
void GetVideoSourceSize(std::uint32_t device, std::int32_t& width, std::int32_t& height)
{
    MCI_ANIM_RECT_PARMS where {};
    if (mciSendCommandA(device, MCI_WHERE, MCI_ANIM_WHERE_SOURCE, Parameters(&where)) != 0)
        where.rc = RECT {};
    width = where.rc.right - where.rc.left;
    height = where.rc.bottom - where.rc.top;
}

// The window is written even on failure, when it is null. On success it has been hidden, moved
// under the parent and given the engine's current palette; nothing here shows it again.
ZQCBool PlaceVideoWindow(std::uint32_t device, HWND parent, std::int32_t left, std::int32_t top, std::int32_t right,
    std::int32_t bottom, HWND& window)
{
    window = PlaybackWindow(device);
    MCI_ANIM_WINDOW_PARMSA hide {};
    hide.nCmdShow = SW_HIDE;
    mciSendCommandA(device, MCI_WINDOW, MCI_ANIM_WINDOW_STATE, Parameters(&hide));
    if (window == nullptr)
        return false;
    SetParent(window, parent);
    ZQCEngine* engine = GetEngine();
    MCI_DGV_SETVIDEO_PARMSA palette {};
    palette.dwItem = MCI_DGV_SETVIDEO_PALHANDLE;
    palette.dwValue = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(engine != nullptr ? engine->Palettes().GetCurrent() : nullptr));
    mciSendCommandA(device, MCI_SETVIDEO, MCI_DGV_SETVIDEO_ITEM | MCI_DGV_SETVIDEO_VALUE, Parameters(&palette));
    // MoveWindow takes a size, not a corner: left 10 and right 330 give a width of 320.
    MoveWindow(window, left, top, right - left, bottom - top, TRUE);
    return true;
}

// A null window means not placed yet: it is then placed at x, y in the video's source size and
// handed back to the caller. A window passed in stays where it is.
ZQCBool PlayVideoDevice(std::uint32_t device, HWND parent, std::int32_t first, std::int32_t last, std::int32_t x, std::int32_t y,
    HWND& window, ZQCBool fullScreen)
{
    if (window == nullptr) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        GetVideoSourceSize(device, width, height);
        if (!PlaceVideoWindow(device, parent, x, y, x + width, y + height, window))
            return false;
    }
    const std::int32_t length = GetVideoLength(device);
    MCI_PLAY_PARMS play {};
    // With a length of 100, a request for 120 to 50 starts at 0, and since 50 lies before 120 it
    // ends at 100. An unknown length of -1 turns both ends into 0.
    play.dwFrom = static_cast<DWORD>(first < 0 || first > length ? 0 : first);
    // The last frame is compared with the first frame asked, not with the start it may have become.
    play.dwTo = static_cast<DWORD>(last < 0 || last < first || last > length ? std::max(length, 0) : last);
    DWORD flags = MCI_FROM | MCI_TO;
    if (fullScreen) {
        // Only a full-screen play asks for a notice, which goes to the playback window and so to
        // VideoWindowProc.
        flags |= MCI_NOTIFY | MCI_MCIAVI_PLAY_FULLSCREEN;
        play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    }
    ZQCEngine* engine = GetEngine();
    // Refresh is resumed below only if it was suspended here, so a caller's own suspension stays
    // in force.
    const bool suspendedHere = engine != nullptr && !engine->IsRefreshSuspended();
    if (suspendedHere)
        engine->SuspendRefresh();
    if (engine != nullptr)
        engine->SetVideoRunning();
    if (mciSendCommandA(device, MCI_PLAY, flags, Parameters(&play)) != 0) {
        // A refused play leaves nothing running, so nothing must wait for it.
        if (ZQCEngine* now = GetEngine()) {
            now->ClearVideoRunning();
            if (suspendedHere)
                now->RequestRefresh();
        }
        return false;
    }
    // One message is handled without waiting; after that the loop blocks between messages for as
    // long as the device reports a seek.
    DispatchOneWaitingMessage(false);
    while (IsSeeking(device))
        DispatchOneWaitingMessage(true);
    // The engine is fetched again because the messages dispatched above may have changed it.
    if (suspendedHere)
        if (ZQCEngine* now = GetEngine())
            now->RequestRefresh();
    // Sound buffers returned meanwhile are refilled at once.
    MSG message {};
    // The range covers the wave-out open, close and done messages for this thread's windows; other
    // messages stay queued.
    while (PeekMessageA(&message, nullptr, MM_WOM_OPEN, MM_WOM_DONE, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

// The running mark is cleared whatever the device answers. A device that reports no window counts
// as stopped.
ZQCBool StopVideoDevice(std::uint32_t device)
{
    if (ZQCEngine* engine = GetEngine())
        engine->ClearVideoRunning();
    const MCIERROR error = mciSendCommandA(device, MCI_STOP, 0, 0);
    return error == 0 || error == MCIERR_NO_WINDOW;
}

// The stop's result is ignored; only the close decides the answer.
ZQCBool CloseVideoDevice(std::uint32_t device)
{
    if (ZQCEngine* engine = GetEngine())
        engine->ClearVideoRunning();
    mciSendCommandA(device, MCI_STOP, 0, 0);
    return mciSendCommandA(device, MCI_CLOSE, 0, 0) == 0;
}

// The length in frames, or -1 when the device does not answer.
std::int32_t GetVideoLength(std::uint32_t device)
{
    DWORD_PTR value = 0;
    return QueryStatus(device, MCI_STATUS_LENGTH, value) ? static_cast<std::int32_t>(value) : -1;
}

std::int32_t GetVideoPosition(std::uint32_t device)
{
    DWORD_PTR value = 0;
    return QueryStatus(device, MCI_STATUS_POSITION, value) ? static_cast<std::int32_t>(value) : -1;
}

// Seeking counts as playing, since a play may first have to seek to its start frame.
ZQCBool IsVideoPlaying(std::uint32_t device)
{
    DWORD_PTR mode = 0;
    return QueryStatus(device, MCI_STATUS_MODE, mode) && (mode == MCI_MODE_PLAY || mode == MCI_MODE_SEEK);
}

ZQCBool SeekVideoDevice(std::uint32_t device, std::int32_t frame)
{
    MCI_SEEK_PARMS seek {};
    // Negative frames become 0; the upper end is left to the device. MCI_WAIT holds the call until
    // the seek is over.
    seek.dwTo = static_cast<DWORD>(frame < 0 ? 0 : frame);
    return mciSendCommandA(device, MCI_SEEK, MCI_WAIT | MCI_TO, Parameters(&seek)) == 0;
}

ZQCBool HasVideoWindow(std::uint32_t device)
{
    return PlaybackWindow(device) != nullptr;
}

ZQCBool HideVideoWindow(HWND window)
{
    // ShowWindow tells whether the window was visible before, so false also means that it was
    // already hidden.
    return ShowWindow(window, SW_HIDE) != FALSE;
}

// A click stops the media and is not passed on, nor are MCI notices; everything else goes to the
// saved procedure, or to the default one when none was saved.
LRESULT CALLBACK VideoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONUP:
        (void)StopAllMedia(false);
        return 1;
    case MM_MCINOTIFY:
        // A superseded notice is passed over: it says that a newer request took its place, not
        // that the play ended.
        if (wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_ABORTED || wParam == MCI_NOTIFY_FAILURE) {
            // A late notice of a video stopped before must not end the play that followed it: only
            // the current video's device, once stopped, clears the flag.
            const ZQCVideoMedia* current = zq::MediaFloor().currentVideo;
            const std::uint32_t device = static_cast<std::uint32_t>(lParam);
            ZQCEngine* engine = GetEngine();
            if (engine != nullptr && current != nullptr && current->GetDevice() == device && !IsVideoPlaying(device))
                engine->ClearVideoRunning();
        }
        return 1;
    default:
        break;
    }
    if (WNDPROC saved = zq::MediaFloor().savedVideoWindowProc)
        return CallWindowProcA(saved, window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
