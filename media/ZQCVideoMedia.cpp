// The video media resource: its device's life, the current video, and the places it plays in.
#include "media/ZQCVideoMedia.h"

#include "engine/KindRegistry.h"
#include "engine/PageBases.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventObject.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCGeometry.h"
#include "media/MediaState.h"
#include "media/VideoDevice.h"
#include "platform/win32/User.h"

#include <algorithm>

namespace {

constexpr const char* kExtension = ".avi";
// A zoomed window is never larger than this on a side, whatever the file's header claims.
constexpr std::int64_t kMaxZoomedSide = 4096;

ZQCVideoMedia*& CurrentVideo()
{
    return zq::MediaFloor().currentVideo;
}

}

ZQCVideoMedia::ZQCVideoMedia()
    : ZQCMedia(VIDEO_RES)
{
}

ZQCVideoMedia::~ZQCVideoMedia()
{
    const bool current = CurrentVideo() == this;
    if (current)
        CurrentVideo() = nullptr;
    if (m_Device != 0) {
        (void)StopDevice(current);
        // Closing clears the engine's flag; a video that was not current must not end another's
        // play that way.
        ZQCEngine* engine = GetEngine();
        const bool running = engine != nullptr && engine->IsVideoRunning();
        (void)CloseVideoDevice(m_Device);
        if (!current && running)
            if (ZQCEngine* now = GetEngine())
                now->SetVideoRunning();
        m_Device = 0;
    }
}

ZQCBool ZQCVideoMedia::Initialise(const ZQCStringRef& name, std::int32_t creationValue)
{
    m_ObjectId = 0;
    m_PanelId = 0;
    return ZQCMedia::Initialise(name, creationValue);
}

ZQCBool ZQCVideoMedia::Open(ZQCAction* owner)
{
    ZQCEventObject* object = owner != nullptr ? owner->GetOwner() : nullptr;
    if (object != nullptr) {
        ZQCString folder;
        object->GetDirectory(folder);
        m_Path = folder + m_Name + kExtension;
    } else {
        ZQCEngine* engine = GetEngine();
        ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
        const ZQCString folder = library != nullptr ? library->GetDirectory() : ZQCString();
        m_Path = folder + "\\" + m_Name + kExtension;
    }
    std::uint16_t code = 0;
    m_Device = OpenVideoDevice(m_Path, code, m_CreationValue);
    // A damaged file has had its own message (1017); only a missing one is reported here.
    if (m_Device == 0 && code == kVideoOpenMissing)
        OhNoItsAnError(zq::msg::kCannotFindFile, (m_Name + kExtension).CStr());
    return true;
}

ZQCBool ZQCVideoMedia::CanOpen()
{
    return false;
}

ZQCBool ZQCVideoMedia::Play(ZQCAction*)
{
    return true;
}

ZQCBool ZQCVideoMedia::StopDevice(ZQCBool current)
{
    if (current)
        return StopVideoDevice(m_Device);
    ZQCEngine* engine = GetEngine();
    const bool running = engine != nullptr && engine->IsVideoRunning();
    const ZQCBool stopped = StopVideoDevice(m_Device);
    if (running)
        if (ZQCEngine* now = GetEngine())
            now->SetVideoRunning();
    return stopped;
}

ZQCBool ZQCVideoMedia::Stop()
{
    const bool current = CurrentVideo() == this;
    if (current)
        CurrentVideo() = nullptr;
    ZQCEngine* engine = GetEngine();
    if (m_Device == 0) {
        if (current && engine != nullptr)
            engine->ClearVideoRunning();
        return current;
    }
    if (!StopDevice(current))
        return false;
    const std::int32_t position = GetVideoPosition(m_Device);
    if (position >= 0)
        m_From = position;
    if (ZQCEngine* now = GetEngine())
        now->UpdatePointer();
    return true;
}

ZQCBool ZQCVideoMedia::Rewind(std::int32_t position)
{
    if (position == 0 && m_Window != nullptr && IsWindow(m_Window))
        (void)HideVideoWindow(m_Window);
    if (!SeekVideoDevice(m_Device, position == -1 ? 0 : position))
        return false;
    if (position == 0) {
        if (m_Window != nullptr && IsWindow(m_Window))
            (void)HideVideoWindow(m_Window);
        m_Window = nullptr;
        // Told last: an owner may let the resource go.
        (void)NotifyOwnersReset();
    }
    return true;
}

ZQCBool ZQCVideoMedia::OnDeviceMessage(const ZQCMessageInfo&, ZQCAction*)
{
    return true;
}

ZQCBool ZQCVideoMedia::SetModal(ZQCEngineObject* object)
{
    ZQCEngine* engine = GetEngine();
    std::int32_t slot = -1;
    return engine != nullptr && engine->AddTimer(object, &slot, 0);
}

ZQCBool ZQCVideoMedia::ClearModal(ZQCEngineObject* object)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    // One call stops one slot; the object may hold several.
    ZQCBool stopped = false;
    while (engine->KillTimerOf(object, -1))
        stopped = true;
    return stopped;
}

std::int32_t ZQCVideoMedia::GetLength()
{
    return GetVideoLength(m_Device);
}

std::int32_t ZQCVideoMedia::GetPosition()
{
    return GetVideoPosition(m_Device);
}

ZQCBool ZQCVideoMedia::IsPlaying()
{
    return m_Device != 0 && IsVideoPlaying(m_Device);
}

ZQCBool ZQCVideoMedia::IsPaused()
{
    const std::int32_t position = GetVideoPosition(m_Device);
    const std::int32_t length = GetVideoLength(m_Device);
    return position >= 0 && length >= 0 && !IsPlaying() && position > 0 && position < length;
}

ZQCBool ZQCVideoMedia::IsAtStart()
{
    return !IsPlaying() && GetVideoPosition(m_Device) == 0;
}

ZQCBool ZQCVideoMedia::IsAtEnd()
{
    const std::int32_t length = GetVideoLength(m_Device);
    return length >= 0 && GetVideoPosition(m_Device) == length;
}

ZQCBool ZQCVideoMedia::HideWindow()
{
    return m_Window != nullptr && IsWindow(m_Window) && HideVideoWindow(m_Window);
}

ZQCBool ZQCVideoMedia::IsCurrentVideo() const
{
    return CurrentVideo() == this;
}

ZQCBool ZQCVideoMedia::BecomeCurrent()
{
    ZQCVideoMedia* current = CurrentVideo();
    if (current != nullptr && current != this && !current->Stop())
        return false;
    CurrentVideo() = this;
    return true;
}

void ZQCVideoMedia::ReopenWithoutWindow()
{
    // The window died with the page it was shown on; only a new open makes another.
    if (m_Device == 0 || HasVideoWindow(m_Device))
        return;
    (void)CloseVideoDevice(m_Device);
    m_Device = 0;
    m_Window = nullptr;
    std::uint16_t code = 0;
    m_Device = OpenVideoDevice(m_Path, code, m_CreationValue);
    if (CurrentVideo() == this)
        if (ZQCEngine* engine = GetEngine())
            engine->SetVideoRunning();
}

ZQCBool ZQCVideoMedia::PlayDevice()
{
    const std::int32_t length = std::max(GetVideoLength(m_Device), 0);
    // A first frame past the end is the device's to judge: it plays from frame 0 then.
    const std::int32_t first = m_From < -1 ? -1 : m_From;
    const std::int32_t last = m_To < -1 ? -1 : std::min(m_To, length);
    return PlayVideoDevice(m_Device, m_Parent, first, last, m_X, m_Y, m_Window, m_FullScreen);
}

ZQCBool ZQCVideoMedia::PlayInWindow(ZQCBool resetWindow)
{
    zq::MediaBusy busy;
    if (!BecomeCurrent())
        return false;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    zq::PageWindowBase* page = engine->Pages().GetCurrentPage();
    // The window dies with the page that showed it; a parent that is no open page is unknown.
    if (m_Parent != nullptr && engine->FindOpenPageByWindow(m_Parent) == nullptr) {
        m_Parent = nullptr;
        m_Window = nullptr;
    }
    if (m_Window != nullptr && !IsWindow(m_Window))
        m_Window = nullptr;
    if (resetWindow) {
        if (m_Window != nullptr)
            (void)HideVideoWindow(m_Window);
        m_Window = nullptr;
        if (page != nullptr && engine->ContainsPage(page))
            engine->SetCurrentPage(page);
        m_Parent = nullptr;
    }
    if (m_Parent == nullptr) {
        // The current page first; then every open page, the last opened first, also when there is
        // no current page or it lacks the panel.
        if (page != nullptr && !engine->ContainsPage(page))
            page = nullptr;
        const zq::VideoObjectLocator locate = zq::Kinds().GetVideoObjectLocator();
        if (locate == nullptr)
            return false;
        std::int32_t x = 0;
        std::int32_t y = 0;
        zq::PageWindowBase* holder = nullptr;
        if (page != nullptr && locate(*page, m_PanelId, m_ObjectId, x, y)) {
            holder = page;
        } else {
            ZQCPageList& pages = engine->GetOpenPages();
            for (zq::PageWindowBase* other = pages.Last(); other != nullptr; other = pages.Prev(other)) {
                if (locate(*other, m_PanelId, m_ObjectId, x, y)) {
                    holder = other;
                    break;
                }
            }
        }
        if (holder == nullptr)
            return false;
        m_Parent = holder->GetHwnd();
        m_X = x;
        m_Y = y;
        ReopenWithoutWindow();
    }
    if (m_Device == 0)
        return true;
    // A factor below 1 sizes no window: the video plays at its own size, as with factor 1. A
    // window is placed before it shows, so that it never shows over the panels after its own.
    if (m_ZoomFactor > 1 || m_Window == nullptr) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        GetVideoSourceSize(m_Device, width, height);
        const std::int64_t factor = std::max(m_ZoomFactor, 1);
        const std::int64_t zoomedWidth = std::clamp<std::int64_t>(std::int64_t { width } * factor, 0, kMaxZoomedSide);
        const std::int64_t zoomedHeight = std::clamp<std::int64_t>(std::int64_t { height } * factor, 0, kMaxZoomedSide);
        if (!PlaceWindow(ZQCRect(m_X, m_Y, m_X + static_cast<std::int32_t>(zoomedWidth), m_Y + static_cast<std::int32_t>(zoomedHeight)), m_PanelId))
            return false;
    }
    return PlayDevice();
}

ZQCBool ZQCVideoMedia::PlaceWindow(const ZQCRect& rect, std::int32_t panelId)
{
    if (!PlaceVideoWindow(m_Device, m_Parent, rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom, m_Window))
        return false;
    ZQCEngine* engine = GetEngine();
    zq::PageWindowBase* page = engine != nullptr ? engine->FindOpenPageByWindow(m_Parent) : nullptr;
    if (const zq::LaterPanelCutter cut = zq::Kinds().GetLaterPanelCutter(); cut != nullptr && page != nullptr)
        cut(*page, panelId, m_Window);
    return true;
}

ZQCBool ZQCVideoMedia::Reposition(const ZQCRect& rect, zq::PanelBase* panel)
{
    zq::MediaBusy busy;
    const zq::PanelLocator locate = zq::Kinds().GetPanelLocator();
    HWND parent = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (panel == nullptr || locate == nullptr || !locate(*panel, parent, x, y))
        return false;
    // The hotspot's video is the current one while it plays, so that its stop clears the
    // video-running flag its play set.
    if (!BecomeCurrent())
        return false;
    m_Parent = parent;
    m_X = x + rect.m_Left;
    m_Y = y + rect.m_Top;
    ReopenWithoutWindow();
    if (m_Device == 0)
        return false;
    if (!PlaceWindow(ZQCRect(m_X, m_Y, m_X + rect.Width(), m_Y + rect.Height()), panel->GetDefinitionId()))
        return false;
    return PlayDevice();
}
