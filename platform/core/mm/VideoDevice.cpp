// The MCI video devices: each open device reads one AVI file, owns a playback window, and plays on
// the layer's clock. A play is driven from the interface thread's queue: when a frame falls due
// the device decodes one frame, scales it into the window's client area, maps it to the system
// palette through the shared colour table and draws it, and hands the sound read with it to a
// wave device of its own. A device that falls behind decodes without showing until it catches up.
#include "platform/win32/Mci.h"

#include "platform/core/gdi/Dc.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/mm/ColourMapTable.h"
#include "platform/core/mm/VideoDecoder.h"
#include "platform/core/mm/VideoDevice.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace plat {

// State shared by the video devices, reached through Videos(). Each Device is held by its own
// unique_ptr, so its address stays the same while the list grows, but a pointer to it dies when
// the device is closed. Code that makes, shows or destroys a window therefore keeps the id and
// looks the device up again afterwards.
struct VideoState {
    // One block of sound queued on a wave device. The header points into bytes, so both must stay
    // in place until the wave device has finished with the block.
    struct SoundBuffer {
        WAVEHDR header {};
        std::vector<std::uint8_t> bytes;
    };
    struct Device {
        MCIDEVICEID id = 0;
        std::unique_ptr<VideoDecoder> decoder;
        // Number of frames. Positions run from 0 to length inclusive: with 100 frames, 99 is the
        // last picture and 100 is the end, which has no picture of its own.
        int length = 0;
        // The playback window, and the window of a full-screen play while it runs.
        HWND window = nullptr;
        HWND fullScreen = nullptr;
        // The frame shown (or reached), and the frame number of the decoder's last frame.
        int position = 0;
        // -1 means nothing has been decoded yet. That equals from - 1 for a play from frame 0, so
        // a freshly opened device can start without a seek.
        int decoded = -1;
        bool playing = false;
        // The play covers the frames from `from` up to but not including `to`, and it has run out
        // once the due frame reaches `to`.
        int from = 0;
        int to = 0;
        // Clock reading that counts as the moment frame `from` was due; DueFrame and FrameTime
        // both measure from it.
        std::uint32_t start = 0;
        HWND callback = nullptr;
        // True while a running play still owes its notice. It is cleared before or as the notice
        // is posted, so a play gives one notice at most.
        bool notify = false;
        // The last frame shown: scaled RGB and its mapping, at the size of the window it went to.
        std::vector<std::uint8_t> rgb;
        int rgbWidth = 0;
        int rgbHeight = 0;
        Surface8 mapped;
        // Palette generation of the colour table that mapped was made with; Present sets it to 0
        // to ask for a new mapping.
        unsigned mappedGeneration = 0;
        HWAVEOUT sound = nullptr;
        // Blocks in the order they were written, oldest first, which lets ReclaimSound stop at the
        // first one still in use.
        std::deque<std::unique_ptr<SoundBuffer>> buffers;
    };
    std::vector<std::unique_ptr<Device>> devices;
    // Starts at 1 so that 0 is no device's id: a playback window whose first window long is not
    // yet set then finds no device.
    MCIDEVICEID nextId = 1;
    ColourMapTable colours;
    bool classRegistered = false;
};

// The delete belongs here because VideoState is a complete type only in this source.
void StateDeleter::operator()(VideoState* state) const { delete state; }

StatePtr<VideoState> MakeVideoState() { return StatePtr<VideoState>(new VideoState); }

namespace {

using Device = VideoState::Device;

constexpr const char* PlaybackClassName = "ZqMciVideo";

VideoState& Videos() { return *Layer().video; }

// Returns null once the device is closed. The pointer is good only until something can close the
// device, such as a window call that runs the program's message handlers.
Device* FindDevice(MCIDEVICEID id)
{
    for (const std::unique_ptr<Device>& device : Videos().devices)
        if (device->id == id)
            return device.get();
    return nullptr;
}

// The device a playback or full-screen window shows, by the id kept in its first window long.
Device* DeviceOfWindow(HWND hwnd)
{
    return FindDevice(static_cast<MCIDEVICEID>(GetWindowLongPtrA(hwnd, 0)));
}

// Milliseconds from the start of a play to the moment frame number `frames` after its first is
// due, rounded up.
std::uint32_t FrameTime(const Device& device, std::int64_t frames)
{
    const std::int64_t numerator = device.decoder->RateNumerator();
    const std::int64_t denominator = device.decoder->RateDenominator();
    // Rounding up makes this the inverse of DueFrame, which rounds down. At 30000/1001 frames a
    // second, frame 1 is due after 33.37 ms: this gives 34, and DueFrame counts 0 frames at 33 ms
    // and 1 at 34 ms. Rounded down, the deadline would come before the frame is due.
    return static_cast<std::uint32_t>((frames * denominator * 1000 + numerator - 1) / numerator);
}

// The frame due at now: the play's first frame plus the frames its elapsed time holds.
std::int64_t DueFrame(const Device& device, std::uint32_t now)
{
    // The subtraction is done in 32 unsigned bits, so the elapsed time stays right when the clock
    // wraps past zero during a play.
    const std::int64_t elapsed = static_cast<std::uint32_t>(now - device.start);
    // At 25/1 frames a second, a play from frame 10 that has run 90 ms gives 10 + 90 * 25 / 1000 =
    // 12. The result can lie beyond `to`, which Advance takes as the end of the play.
    return device.from + elapsed * device.decoder->RateNumerator() / (std::int64_t { device.decoder->RateDenominator() } * 1000);
}

// The notice is posted rather than sent, so the program's handler runs later from its queue and
// cannot close the device in the middle of the caller's work. A null callback drops the notice.
void Notify(HWND callback, WPARAM code, MCIDEVICEID id)
{
    if (callback != nullptr)
        PostMessageA(callback, MM_MCINOTIFY, code, static_cast<LPARAM>(id));
}

// Frees the blocks the wave device has marked done. A block is unprepared before its memory goes,
// and the loop stops at the first unfinished one because blocks finish in the order they were
// written.
void ReclaimSound(Device& device)
{
    while (!device.buffers.empty() && (device.buffers.front()->header.dwFlags & WHDR_DONE) != 0) {
        (void)waveOutUnprepareHeader(device.sound, &device.buffers.front()->header, sizeof(WAVEHDR));
        device.buffers.pop_front();
    }
}

// Does nothing when no wave device is open, so it can be called again at no cost.
void CloseSound(Device& device)
{
    if (device.sound == nullptr)
        return;
    // The reset comes first because it hands back the blocks still queued. Until then they cannot
    // be unprepared, their memory may still be read, and the wave device would refuse to close.
    waveOutReset(device.sound);
    for (const std::unique_ptr<VideoState::SoundBuffer>& buffer : device.buffers)
        (void)waveOutUnprepareHeader(device.sound, &buffer->header, sizeof(WAVEHDR));
    device.buffers.clear();
    waveOutClose(device.sound);
    device.sound = nullptr;
}

// Hands the sound decoded since the last frame to the device's wave output, opening it on the
// first sound of a play. A sound device that will not open leaves the video silent.
void FeedSound(Device& device)
{
    std::vector<std::uint8_t>& pending = device.decoder->PendingAudio();
    if (pending.empty())
        return;
    // Sound that arrives outside a play is dropped, so it neither opens a wave device nor waits to
    // be heard in a later play.
    if (!device.playing) {
        pending.clear();
        return;
    }
    const int channels = device.decoder->AudioChannels();
    const int rate = device.decoder->AudioRate();
    if (device.sound == nullptr) {
        WAVEFORMATEX format {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(channels);
        format.nSamplesPerSec = static_cast<DWORD>(rate);
        format.wBitsPerSample = 16;
        // Two bytes a sample for each channel: stereo gives blocks of 4 bytes, and at 44100
        // samples a second 176400 bytes a second.
        format.nBlockAlign = static_cast<WORD>(channels * 2);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        if (waveOutOpen(&device.sound, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            Log("video: device %u plays without sound: no wave device opens", device.id);
            // Left null, so the next frame that brings sound tries to open the device again.
            device.sound = nullptr;
            pending.clear();
            return;
        }
    }
    ReclaimSound(device);
    auto buffer = std::make_unique<VideoState::SoundBuffer>();
    // The swap takes the bytes without copying them and leaves the decoder's buffer empty for the
    // next frame. It must come before lpData is set, since the header has to point at the bytes
    // the block now owns.
    buffer->bytes.swap(pending);
    buffer->header.lpData = reinterpret_cast<LPSTR>(buffer->bytes.data());
    buffer->header.dwBufferLength = static_cast<DWORD>(buffer->bytes.size());
    if (waveOutPrepareHeader(device.sound, &buffer->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR
        || waveOutWrite(device.sound, &buffer->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return;
    // Kept until ReclaimSound or CloseSound lets it go. Moving the unique_ptr does not move the
    // header or the bytes, so the pointers given to the wave device stay good.
    device.buffers.push_back(std::move(buffer));
}

// Copies the mapped frame into the DC's visible part of the window, row by row.
void DrawMapped(const Device& device, HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    if (dc == nullptr || device.mapped.IsEmpty())
        return;
    Surface8* target = dc->Target();
    if (target == nullptr)
        return;
    const POINT origin = dc->DeviceOrigin();
    // The frame's rectangle in the target surface's coordinates. Each visible rectangle is cut to
    // it, which keeps the copy inside both the clip and the mapped picture.
    const RECT frame { origin.x, origin.y, origin.x + device.mapped.Width(), origin.y + device.mapped.Height() };
    for (const RECT& visible : dc->Clip().Rects()) {
        RECT part {};
        if (!IntersectRect(&part, &visible, &frame))
            continue;
        const std::size_t width = static_cast<std::size_t>(part.right - part.left);
        // Target rows count from the surface's corner, source rows from the window's. With the
        // origin at (100, 50) and a part starting at (120, 60), the copy reads from column 20 of
        // mapped row 10. One byte is one pixel on both sides.
        for (int y = part.top; y < part.bottom; ++y)
            std::memcpy(target->Row(y) + part.left, device.mapped.Row(y - origin.y) + (part.left - origin.x), width);
        dc->Touched(part);
    }
}

// Maps the kept RGB frame again when the system palette changed since it was mapped.
void MapFrame(Device& device)
{
    ColourMapTable& colours = Videos().colours;
    // Prepare has to run before the generations are compared, as it brings the table in line with
    // the current palette.
    colours.Prepare(GetSystemPalette());
    if (device.mappedGeneration == colours.Generation() && !device.mapped.IsEmpty())
        return;
    if (device.mapped.Width() != device.rgbWidth || device.mapped.Height() != device.rgbHeight)
        device.mapped = Surface8(device.rgbWidth, device.rgbHeight);
    // The kept RGB rows are packed at 3 bytes a pixel with no padding, the same pitch that Present
    // gives to ScaleTo.
    const long pitch = static_cast<long>(device.rgbWidth) * 3;
    for (int y = 0; y < device.rgbHeight; ++y)
        colours.MapRow(device.rgb.data() + y * pitch, device.mapped.Row(y), device.rgbWidth);
    device.mappedGeneration = colours.Generation();
}

// While a full-screen play runs, its window takes the picture in place of the playback window.
HWND ShownWindow(const Device& device)
{
    return device.fullScreen != nullptr ? device.fullScreen : device.window;
}

// Scales the decoder's last frame into the window it shows in and draws it there; a hidden window
// is left alone.
void Present(Device& device)
{
    const HWND hwnd = ShownWindow(device);
    if (hwnd == nullptr || !IsWindowVisible(hwnd))
        return;
    RECT client {};
    GetClientRect(hwnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width < 1 || height < 1)
        return;
    // The buffer follows the window's client size, so resizing the window changes the picture at
    // the next frame shown. PlaybackProc compares the same two sizes before it repaints from the
    // buffer.
    if (width != device.rgbWidth || height != device.rgbHeight) {
        device.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
        device.rgbWidth = width;
        device.rgbHeight = height;
    }
    if (!device.decoder->ScaleTo(width, height, device.rgb.data(), static_cast<long>(width) * 3))
        return;
    // The pixels are new although the palette may not be, so the old mapping must not be taken as
    // current. This relies on 0 not being the generation the table reports after Prepare.
    device.mappedGeneration = 0;
    MapFrame(device);
    HDC hdc = GetDC(hwnd);
    DrawMapped(device, hdc);
    ReleaseDC(hwnd, hdc);
}

// Ends the device's play: the position stays at the frame reached (the last frame of the play
// when it ran out), the sound stops, the full-screen window goes and the notice is posted.
void EndPlay(MCIDEVICEID id, WPARAM code)
{
    // Does nothing for a device that is gone or not playing, so callers need not check first.
    Device* device = FindDevice(id);
    if (device == nullptr || !device->playing)
        return;
    // Cleared before anything else, so that a second call made while the window below is destroyed
    // returns at once.
    device->playing = false;
    if (code == MCI_NOTIFY_SUCCESSFUL)
        device->position = device->to;
    CloseSound(*device);
    // What is needed later is copied and the device's fields are cleared first, because
    // DestroyWindow runs message handlers that may look at the device or close it. By then the
    // device already counts as stopped and windowed.
    const HWND fullScreen = device->fullScreen;
    device->fullScreen = nullptr;
    const HWND callback = device->callback;
    const bool notify = device->notify;
    device->notify = false;
    if (notify)
        Notify(callback, code, id);
    // The windows it covered repaint themselves; the device is found again afterwards by whoever
    // needs it.
    if (fullScreen != nullptr)
        DestroyWindow(fullScreen);
}

// Takes a device one step: it ends the play, does nothing, or decodes a single frame. A device
// that is behind needs several calls, and NextVideoDeadline asks for them by answering with the
// present time.
void Advance(MCIDEVICEID id)
{
    Device* device = FindDevice(id);
    if (device == nullptr || !device->playing)
        return;
    const std::int64_t due = DueFrame(*device, ClockNow());
    // Tested before decoding, so a play ends on time by the clock even when some of its last
    // frames were not decoded.
    if (due >= device->to) {
        EndPlay(id, MCI_NOTIFY_SUCCESSFUL);
        return;
    }
    // The due frame has been decoded already; the next one is still to come.
    if (due <= device->decoded)
        return;
    int index = 0;
    const VideoDecoder::Step step = device->decoder->DecodeNext(index);
    if (step != VideoDecoder::Step::Frame) {
        Log("video: device %u stops at frame %d: the file %s", id, device->decoded + 1,
            step == VideoDecoder::Step::End ? "ends early" : "cannot be decoded");
        EndPlay(id, MCI_NOTIFY_FAILURE);
        return;
    }
    // Sound is handed over even for a frame that will not be shown, so catching up leaves no gaps
    // in it.
    FeedSound(*device);
    device->decoded = index;
    if (index < device->to)
        device->position = index;
    // A late frame is decoded but not drawn. With frame 9 decoded and 12 due, the next three calls
    // decode 10 and 11 unseen and then show 12, if no further frame falls due meanwhile.
    if (index >= due && index < device->to)
        Present(*device);
}

// Decodes the frame at position and shows it: what a seek or a play from a new place starts
// from. False on a read or decode error.
bool ShowFrameAt(Device& device, int frame)
{
    // A seek to the end asks for frame `length`, which has no picture, so the last frame is shown:
    // 99 for a target of 100 in a file of 100 frames.
    const int target = std::min(frame, device.length - 1);
    int index = 0;
    if (device.decoder->SeekTo(target) != VideoDecoder::Step::Frame || device.decoder->DecodeNext(index) != VideoDecoder::Step::Frame)
        return false;
    // The sound read along with this frame is discarded, so a seek is silent and leaves nothing
    // behind for the next play.
    device.decoder->PendingAudio().clear();
    device.decoded = index;
    Present(device);
    return true;
}

LRESULT CALLBACK PlaybackProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased without painting it, since the picture covers the whole
        // client area and clearing it first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint {};
        HDC hdc = BeginPaint(hwnd, &paint);
        // Repaints from the kept RGB frame without touching the decoder. When the client size no
        // longer matches that frame nothing is drawn, and the picture returns with the next
        // Present. BeginPaint and EndPaint run either way, or the paint message would keep coming
        // back.
        if (Device* device = DeviceOfWindow(hwnd); device != nullptr && ShownWindow(*device) == hwnd && !device->rgb.empty()) {
            RECT client {};
            GetClientRect(hwnd, &client);
            if (client.right == device->rgbWidth && client.bottom == device->rgbHeight) {
                MapFrame(*device);
                DrawMapped(*device, hdc);
            }
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
        // A click or a key ends a full-screen play, as the user expects of a picture that covers
        // everything.
        if (Device* device = DeviceOfWindow(hwnd); device != nullptr && device->fullScreen == hwnd) {
            EndPlay(device->id, MCI_NOTIFY_ABORTED);
            // The window has been destroyed by now, so the message must not go on to
            // DefWindowProcA.
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Registers the window class on first use and remembers it; after a failure the next open tries
// again.
bool EnsurePlaybackClass()
{
    VideoState& videos = Videos();
    if (videos.classRegistered)
        return true;
    WNDCLASSA wc {};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = PlaybackProc;
    // Extra window bytes for the device id, which Open and Play store and DeviceOfWindow reads.
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = PlaybackClassName;
    videos.classRegistered = RegisterClassA(&wc) != 0;
    return videos.classRegistered;
}

// The caller has checked that parameters is not null. The file is opened before the class, the id
// or the window, so a missing or unreadable file leaves nothing to undo.
MCIERROR Open(DWORD flags, MCI_ANIM_OPEN_PARMSA* parameters)
{
    if ((flags & MCI_OPEN_ELEMENT) == 0 || parameters->lpstrElementName == nullptr || *parameters->lpstrElementName == '\0')
        return MCIERR_FILENAME_REQUIRED;
    const std::optional<std::string> hostPath = ResolvePath(parameters->lpstrElementName, ResolveFor::Existing);
    if (!hostPath)
        return MCIERR_FILE_NOT_FOUND;
    auto device = std::make_unique<Device>();
    std::string reason;
    switch (VideoDecoder::Open(*hostPath, device->decoder, reason)) {
    case VideoDecoder::Opened::Ok:
        break;
    case VideoDecoder::Opened::Missing:
        return MCIERR_FILE_NOT_FOUND;
    case VideoDecoder::Opened::Invalid:
        Log("mciSendCommandA: %s cannot be opened: %s", parameters->lpstrElementName, reason.c_str());
        return MCIERR_INVALID_FILE;
    }
    if (!EnsurePlaybackClass())
        return MCIERR_CREATEWINDOW;
    VideoState& videos = Videos();
    device->id = videos.nextId++;
    device->length = device->decoder->FrameCount();
    const DWORD style = (flags & MCI_ANIM_OPEN_WS) != 0 ? parameters->dwStyle : WS_OVERLAPPED | WS_CAPTION;
    const HWND parent = (flags & MCI_ANIM_OPEN_PARENT) != 0 ? parameters->hWndParent : nullptr;
    const MCIDEVICEID id = device->id;
    const int width = device->decoder->Width();
    const int height = device->decoder->Height();
    // The device joins the list before its window is made. Creating the window can run message
    // handlers, so the device is then looked up by id and not through an old pointer.
    videos.devices.push_back(std::move(device));
    // The window starts hidden at the video's own size; PLAY shows it.
    const HWND window = CreateWindowExA(0, PlaybackClassName, "", style & ~WS_VISIBLE, 0, 0, width, height, parent, nullptr, nullptr, nullptr);
    Device* made = FindDevice(id);
    if (window == nullptr || made == nullptr) {
        std::erase_if(Videos().devices, [&](const std::unique_ptr<Device>& d) { return d->id == id; });
        return MCIERR_CREATEWINDOW;
    }
    SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(id));
    made->window = window;
    parameters->wDeviceID = id;
    return 0;
}

MCIERROR Status(Device& device, DWORD flags, MCI_STATUS_PARMS* parameters)
{
    if ((flags & MCI_STATUS_ITEM) == 0)
        return MCIERR_MISSING_PARAMETER;
    switch (parameters->dwItem) {
    case MCI_STATUS_LENGTH:
        parameters->dwReturn = static_cast<DWORD_PTR>(device.length);
        return 0;
    case MCI_STATUS_POSITION:
        parameters->dwReturn = static_cast<DWORD_PTR>(device.position);
        return 0;
    case MCI_STATUS_MODE:
        parameters->dwReturn = device.playing ? MCI_MODE_PLAY : MCI_MODE_STOP;
        return 0;
    case MCI_ANIM_STATUS_HWND:
        // The program can destroy the playback window itself while the device stays open; the
        // handle is then reported as 0.
        parameters->dwReturn = IsWindow(device.window) ? reinterpret_cast<DWORD_PTR>(device.window) : 0;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

// Checks the request, ends the running play, prepares the window and starts the clock. A result of
// 0 means the play was accepted: a first frame that cannot be read is reported through the failure
// notice.
MCIERROR Play(MCIDEVICEID id, DWORD flags, const MCI_PLAY_PARMS* parameters)
{
    Device* device = FindDevice(id);
    // Without a start given, the play goes on from the current position; without an end, it runs
    // to the end of the file.
    const DWORD from = (flags & MCI_FROM) != 0 && parameters != nullptr ? parameters->dwFrom : static_cast<DWORD>(device->position);
    const DWORD to = (flags & MCI_TO) != 0 && parameters != nullptr ? parameters->dwTo : static_cast<DWORD>(device->length);
    // The comparison is unsigned, so a negative number passed by the program becomes very large
    // and is refused. Both bounds may equal length.
    if (from > static_cast<DWORD>(device->length) || to > static_cast<DWORD>(device->length) || to < from)
        return MCIERR_OUTOFRANGE;
    const bool fullScreen = (flags & MCI_MCIAVI_PLAY_FULLSCREEN) != 0;
    // A full-screen play makes its own window and so can run after the playback window is gone.
    if (!fullScreen && !IsWindow(device->window))
        return MCIERR_NO_WINDOW;
    // A new play ends the one running; its notice, when it wanted one, says it was superseded.
    if (device->notify) {
        // Cleared here so that EndPlay below does not post an aborted notice on top of the
        // superseded one.
        device->notify = false;
        Notify(device->callback, MCI_NOTIFY_SUPERSEDED, id);
    }
    // Ending a full-screen play destroys its window, which activates another: found again after.
    EndPlay(id, MCI_NOTIFY_ABORTED);
    device = FindDevice(id);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_ID;
    if (fullScreen) {
        const Surface8& screen = GetScreen();
        const HWND window = CreateWindowExA(WS_EX_TOPMOST, PlaybackClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, screen.Width(),
            screen.Height(), nullptr, nullptr, nullptr, nullptr);
        device = FindDevice(id);
        if (window == nullptr || device == nullptr) {
            if (window != nullptr)
                DestroyWindow(window);
            return MCIERR_CREATEWINDOW;
        }
        SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(id));
        device->fullScreen = window;
    } else if (!IsWindowVisible(device->window)) {
        // Shows the window without activating it, so the program's own window keeps the keyboard.
        ShowWindow(device->window, SW_SHOWNA);
        device = FindDevice(id);
        if (device == nullptr)
            return MCIERR_INVALID_DEVICE_ID;
    }
    device->from = static_cast<int>(from);
    device->to = static_cast<int>(to);
    device->position = device->from;
    device->callback = (flags & MCI_NOTIFY) != 0 && parameters != nullptr ? reinterpret_cast<HWND>(parameters->dwCallback) : nullptr;
    device->notify = (flags & MCI_NOTIFY) != 0;
    device->playing = true;
    device->start = ClockNow();
    // An empty play, such as one from 100 to 100, succeeds at once. It goes through EndPlay so
    // that its notice is posted and a full-screen window just made is removed.
    if (device->from == device->to) {
        EndPlay(id, MCI_NOTIFY_SUCCESSFUL);
        return 0;
    }
    // The first frame is shown now; the rest follow on the clock.
    if (device->decoded != device->from - 1 || device->fullScreen != nullptr) {
        // Skipped when the decoder already stands just before the first frame in a windowed play,
        // such as frame 0 after open or 100 after a play that decoded up to 99. Advance then
        // decodes that frame as already due. A full-screen play comes here regardless, so its new
        // window has a picture at once.
        if (!ShowFrameAt(*device, device->from)) {
            EndPlay(id, MCI_NOTIFY_FAILURE);
            return 0;
        }
        // The clock starts again after the seek, which may have decoded many frames; otherwise the
        // play would begin already behind.
        device->start = ClockNow();
    }
    return 0;
}

MCIERROR Seek(MCIDEVICEID id, DWORD flags, const MCI_SEEK_PARMS* parameters)
{
    Device* device = FindDevice(id);
    int target = 0;
    // The end flag wins over a given frame, and a given frame over the start flag; target is
    // already 0 for the start.
    if ((flags & MCI_SEEK_TO_END) != 0)
        target = device->length;
    else if ((flags & MCI_TO) != 0 && parameters != nullptr) {
        // Checked before EndPlay, so a refused seek leaves the running play alone.
        if (parameters->dwTo > static_cast<DWORD>(device->length))
            return MCIERR_OUTOFRANGE;
        target = static_cast<int>(parameters->dwTo);
    } else if ((flags & MCI_SEEK_TO_START) == 0)
        return MCIERR_MISSING_PARAMETER;
    EndPlay(id, MCI_NOTIFY_ABORTED);
    device = FindDevice(id);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_ID;
    device->position = target;
    if (!ShowFrameAt(*device, target))
        return MCIERR_FILE_READ;
    return 0;
}

MCIERROR Close(MCIDEVICEID id)
{
    // Comes first so that a running play posts its aborted notice and loses its full-screen window
    // while the device can still be found.
    EndPlay(id, MCI_NOTIFY_ABORTED);
    std::unique_ptr<Device> closed;
    std::vector<std::unique_ptr<Device>>& devices = Videos().devices;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if ((*it)->id == id) {
            // Taken out of the list before its window is destroyed, so messages sent to the window
            // meanwhile find no device.
            closed = std::move(*it);
            devices.erase(it);
            break;
        }
    }
    if (!closed)
        return MCIERR_INVALID_DEVICE_ID;
    CloseSound(*closed);
    const HWND window = closed->window;
    closed.reset();
    if (IsWindow(window))
        DestroyWindow(window);
    return 0;
}

// Reads the command's parameter block as the type that goes with the message; the caller has to
// pick the matching one.
template<typename Parameters>
Parameters* ParametersOf(DWORD_PTR parameters)
{
    return reinterpret_cast<Parameters*>(parameters);
}

}

void AdvanceVideoDevices()
{
    // Ids first: a device's play may end, post and close windows while the list is walked.
    std::vector<MCIDEVICEID> playing;
    for (const std::unique_ptr<Device>& device : Videos().devices)
        if (device->playing)
            playing.push_back(device->id);
    for (MCIDEVICEID id : playing)
        Advance(id);
}

// Gives the earliest moment at which a device has work, for the caller to wait on before
// AdvanceVideoDevices. Returns false and leaves deadline untouched when nothing plays.
bool NextVideoDeadline(std::uint32_t& deadline)
{
    bool found = false;
    const std::uint32_t now = ClockNow();
    for (const std::unique_ptr<Device>& device : Videos().devices) {
        if (!device->playing)
            continue;
        std::uint32_t due = 0;
        // A frame is already due, so the answer is now. Otherwise it is when the next frame falls
        // due: at 25 frames a second, from frame 0 with 4 decoded, 200 ms after the start. The cap
        // at `to` makes the last deadline the end of the play, where Advance finishes it.
        if (DueFrame(*device, now) > device->decoded)
            due = now;
        else
            due = device->start + FrameTime(*device, std::min<std::int64_t>(device->decoded + 1, device->to) - device->from);
        // Keeps the earlier of the two times.
        if (!found || IsClockAtOrAfter(deadline, due)) {
            deadline = due;
            found = true;
        }
    }
    return found;
}

// Drops all devices without posting notices or destroying windows. The wave devices are closed
// first, because they may still be reading blocks that clear() frees.
void CloseAllVideoDevices()
{
    for (const std::unique_ptr<Device>& device : Videos().devices)
        CloseSound(*device);
    Videos().devices.clear();
}

}

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    using namespace plat;
    const DWORD flagBits = static_cast<DWORD>(flags);
    // Open is handled before the lookup because it has no device id yet. The other commands need
    // an open device.
    if (message == MCI_OPEN)
        return parameters == 0 ? MCIERR_NULL_PARAMETER_BLOCK : Open(flagBits, ParametersOf<MCI_ANIM_OPEN_PARMSA>(parameters));
    Device* device = FindDevice(id);
    if (device == nullptr)
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_CLOSE:
        return Close(id);
    case MCI_PLAY:
        // Play and Seek take a null block themselves, since their defaults work without one.
        return Play(id, flagBits, ParametersOf<MCI_PLAY_PARMS>(parameters));
    case MCI_STOP: {
        EndPlay(id, MCI_NOTIFY_ABORTED);
        device = FindDevice(id);
        // The play is ended even when the playback window is gone, but the command then answers
        // with the no-window error.
        return device != nullptr && IsWindow(device->window) ? 0 : MCIERR_NO_WINDOW;
    }
    case MCI_SEEK:
        return Seek(id, flagBits, ParametersOf<MCI_SEEK_PARMS>(parameters));
    case MCI_SET:
        // Settings other than the time format are accepted and ignored, and frames are the one
        // format taken, as positions are kept in frames.
        if ((flagBits & MCI_SET_TIME_FORMAT) == 0)
            return 0;
        if (parameters == 0)
            return MCIERR_NULL_PARAMETER_BLOCK;
        return ParametersOf<MCI_SET_PARMS>(parameters)->dwTimeFormat == MCI_FORMAT_FRAMES ? 0 : MCIERR_BAD_TIME_FORMAT;
    case MCI_STATUS:
        return parameters == 0 ? MCIERR_NULL_PARAMETER_BLOCK : Status(*device, flagBits, ParametersOf<MCI_STATUS_PARMS>(parameters));
    case MCI_WHERE: {
        if (parameters == 0)
            return MCIERR_NULL_PARAMETER_BLOCK;
        MCI_ANIM_RECT_PARMS* where = ParametersOf<MCI_ANIM_RECT_PARMS>(parameters);
        if ((flagBits & MCI_ANIM_WHERE_SOURCE) != 0) {
            where->rc = RECT { 0, 0, device->decoder->Width(), device->decoder->Height() };
            return 0;
        }
        if ((flagBits & MCI_ANIM_WHERE_DESTINATION) != 0)
            return GetClientRect(device->window, &where->rc) ? 0 : MCIERR_NO_WINDOW;
        return MCIERR_MISSING_PARAMETER;
    }
    case MCI_WINDOW:
        if ((flagBits & MCI_ANIM_WINDOW_STATE) == 0)
            return 0;
        if (parameters == 0)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (!IsWindow(device->window))
            return MCIERR_NO_WINDOW;
        ShowWindow(device->window, static_cast<int>(ParametersOf<MCI_ANIM_WINDOW_PARMSA>(parameters)->nCmdShow));
        return 0;
    case MCI_SETVIDEO:
        // Frames are always drawn in the system palette as it stands.
        return 0;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

// Copies the text for a code, or a general text when the code is not in the table, and returns
// whether it was found. The result does not depend on the buffer, which may be null.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT length)
{
    struct Text {
        MCIERROR code;
        const char* text;
    };
    static constexpr Text texts[] = {
        { 0, "The specified command was carried out." },
        { MCIERR_INVALID_DEVICE_ID, "Invalid device ID. Use the ID given to the device when the device was opened." },
        { MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command." },
        { MCIERR_OUT_OF_MEMORY, "There is not enough memory available for this task." },
        { MCIERR_MISSING_PARAMETER, "The specified command requires a parameter. Please supply one." },
        { MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command." },
        { MCIERR_FILE_NOT_FOUND, "Cannot find the specified file. Make sure the path and filename are correct." },
        { MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command." },
        { MCIERR_FLAGS_NOT_COMPATIBLE, "The specified parameters cannot be used together." },
        { MCIERR_BAD_TIME_FORMAT, "The specified value for the time format is invalid." },
        { MCIERR_INVALID_FILE, "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the correct format." },
        { MCIERR_NULL_PARAMETER_BLOCK, "A null parameter block was passed to MCI." },
        { MCIERR_FILENAME_REQUIRED, "A valid filename is required." },
        { MCIERR_NO_WINDOW, "There is no display window." },
        { MCIERR_CREATEWINDOW, "Could not create or use window." },
        { MCIERR_FILE_READ, "Cannot read the specified file. Make sure the file is still present." },
    };
    const char* text = "An unknown MCI error occurred.";
    BOOL known = FALSE;
    for (const Text& entry : texts) {
        if (entry.code == error) {
            text = entry.text;
            known = TRUE;
            break;
        }
    }
    if (buffer != nullptr && length > 0) {
        // Long texts are cut to leave room for the terminator: a length of 10 gives at most 9
        // characters and a zero. The test above keeps length - 1 from wrapping when length is 0.
        const std::size_t count = std::min<std::size_t>(std::strlen(text), length - 1);
        std::memcpy(buffer, text, count);
        buffer[count] = '\0';
    }
    return known;
}
