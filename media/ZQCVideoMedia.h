// The video media resource: an AVI file played through the MCI video device in a playback window
// laid over a display object of an open page, over a rectangle of a panel, or over the whole
// screen.
#pragma once

#include "media/ZQCMedia.h"
#include "platform/win32/Types.h"

#include <cstdint>

class ZQCRect;

namespace zq {
class PanelBase;
}

// Only one video plays at a time: the one asked to play last is the current video (kept in the
// media state). Stopping it, and only it, clears the engine's video-running flag.
class ZQCVideoMedia : public ZQCMedia {
public:
    ZQCVideoMedia();
    // Stops the device (as the current video, when it is) and closes it.
    ~ZQCVideoMedia() override;

    // Clears the object and panel ids, then the base's.
    ZQCBool Initialise(const ZQCStringRef& name, std::int32_t creationValue) override;
    // Opens the device for the file name.avi in the owner object's folder (the template library's
    // without one). A missing file gives message 1001 with the name, a damaged one message 1017,
    // and a resource that plays nothing. True in every case.
    ZQCBool Open(ZQCAction* owner) override;
    ZQCBool CanOpen() override;
    // Videos play through PlayInWindow and Reposition: true, nothing done.
    ZQCBool Play(ZQCAction* owner) override;
    // Stops the device where it is; the frame reached becomes the first frame of the next play.
    // As the current video it stops being current and the video-running flag is cleared. A
    // current video without a device stops successfully.
    ZQCBool Stop() override;
    // Seeks (position -1 is 0); at 0 the window is hidden and forgotten and the owners are told.
    // False when the device does not move.
    ZQCBool Rewind(std::int32_t position) override;
    ZQCBool OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner) override;
    // An engine timer of the default period for the object, which follows the video on it; and
    // every timer of the object stopped.
    ZQCBool SetModal(ZQCEngineObject* object) override;
    ZQCBool ClearModal(ZQCEngineObject* object) override;
    // Frames; -1 when the device does not answer.
    std::int32_t GetLength() override;
    std::int32_t GetPosition() override;
    ZQCBool IsPlaying() override;
    // Stopped between the start and the end: both queries answer, not playing, 0 < position <
    // length.
    ZQCBool IsPaused() override;
    ZQCBool IsAtStart() override;
    ZQCBool IsAtEnd() override;

    // Becomes the current video (stopping another first) and plays from the first to the last frame
    // over the display object m_ObjectId of panel m_PanelId, looked for on the current page and
    // then on every open page from the last opened; at m_ZoomFactor times its own size when that
    // is above 1 (a factor below 1 plays as 1 does). With reset set the window is hidden and placed again. False when another video
    // does not stop, the object is on no open page or the device refuses; true without a device.
    ZQCBool PlayInWindow(ZQCBool resetWindow);
    // Places the window over the rectangle (in panel coordinates) of the panel and plays it there
    // from the first to the last frame, as the current video.
    ZQCBool Reposition(const ZQCRect& rect, zq::PanelBase* panel);
    // Hides the playback window, keeping its handle; whether it was visible.
    ZQCBool HideWindow();

    // Whether this is the video asked to play last and not stopped since.
    ZQCBool IsCurrentVideo() const;

    std::uint32_t GetDevice() const { return m_Device; }
    HWND GetWindow() const { return m_Window; }

    std::int32_t m_ObjectId { 0 };
    std::int32_t m_PanelId { 0 };
    std::int32_t m_From { 0 };
    std::int32_t m_To { 0 };
    std::int32_t m_PlayCount { 0 };
    ZQCBool m_FullScreen;
    std::int32_t m_ZoomFactor { 1 };

private:
    // Makes this the current video, stopping the one that was; false when it does not stop.
    ZQCBool BecomeCurrent();
    // Opens the device again when its playback window died with its page.
    void ReopenWithoutWindow();
    // Stops the device; a video that is not the current one leaves the engine's flag as it was.
    ZQCBool StopDevice(ZQCBool current);
    ZQCBool PlayDevice();
    // Places the playback window (hidden) over the rectangle of the parent page window and cuts
    // out of it what the page's panels after the panel of that definition id cover; false when
    // the device has no window.
    ZQCBool PlaceWindow(const ZQCRect& rect, std::int32_t panelId);

    std::uint32_t m_Device { 0 };
    HWND m_Parent { nullptr };
    std::int32_t m_Y { 0 };
    std::int32_t m_X { 0 };
    HWND m_Window { nullptr };
    // The file the device was opened with, for a reopen.
    ZQCString m_Path;
};
