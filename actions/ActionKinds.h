// The action kinds: one class per action keyword, with the few intermediate kinds several keywords
// share (PICS, page change, page open, page link), and the registration of them all; the wave
// actions have their own pair. Until the kinds are built they stand in: each refuses its stored
// parameters and fails when it runs, so no action list is misread.
#pragma once

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCPageLocation.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <new>

// What every action kind shares here: the id and resource kind its constructor sets, and the
// copy the factory makes of it.
class ZQCKeywordAction : public ZQCAction {
public:
    ZQCKeywordAction(ZQCTypeId id, ZQCTypeId resourceKind);
    ~ZQCKeywordAction() override = default;

    // FIXME: the kinds' stored parameters are not read yet; every stored action of these kinds
    // is refused, so no list is misread.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // FIXME: the kinds' work is not built yet; until then an action fails.
    ZQCBool Execute() override;
    // Takes over what the kind copies from an action of its own class: the action base by
    // default. A source of another class gives the base only.
    virtual void CopyFrom(const ZQCAction& source);
};

// Plays a PICS animation; it waits for any wave or PICS action that runs.
class ZQCPicsAction : public ZQCKeywordAction {
public:
    ZQCPicsAction() : ZQCKeywordAction(zq::act::PLAYPICS, PICS_RES) { }
    ZQCBool AcceptsRequest(ZQCTypeId actionId, ZQCTypeId resourceKind) override;
};

class ZQCGalleryPicsAction : public ZQCPicsAction { };

// Changes the page; a copy takes the page number and the transition, nothing of the base.
class ZQCPageChangeAction : public ZQCKeywordAction {
public:
    ZQCPageChangeAction() : ZQCKeywordAction(zq::act::CHANGEPAGE, NULL_RES) { }
    void CopyFrom(const ZQCAction& source) override;
    void SetParametersByName(const std::int32_t& pageId, std::int32_t transition, ZQCEventObject* target);

    std::int32_t m_PageId { 0 };
    std::int32_t m_Transition { 0 };
};

// Opens a page; a copy takes the page number and the value after it, nothing of the base.
class ZQCPageOpenAction : public ZQCKeywordAction {
public:
    ZQCPageOpenAction() : ZQCKeywordAction(zq::act::OPENPAGE, NULL_RES) { }
    void CopyFrom(const ZQCAction& source) override;
    void SetParameters(const std::int32_t& pageId, std::int32_t value, ZQCEventObject* target);

    std::int32_t m_PageId { 0 };
    std::int32_t m_Value { 0 };
};

// Jumps to a page location; a copy takes the target location and index, nothing of the base.
class ZQCPageLinkAction : public ZQCKeywordAction {
public:
    ZQCPageLinkAction() : ZQCKeywordAction(zq::act::Link, NULL_RES) { }
    void CopyFrom(const ZQCAction& source) override;
    // Copies the location as the target; false when the copy cannot be made.
    ZQCBool SetTarget(const ZQCPageLocation& target, std::int32_t index);
    const ZQCPageLocation& GetTarget() const { return m_Target; }
    std::int32_t GetTargetIndex() const { return m_TargetIndex; }

private:
    ZQCPageLocation m_Target;
    std::int32_t m_TargetIndex { 0 };
};

class ZQCChangePageAction : public ZQCPageChangeAction { };
class ZQCFSOpenPageAction : public ZQCPageOpenAction {
public:
    ZQCFSOpenPageAction() { SetId(zq::act::FSOPENPAGE); }
    void CopyFrom(const ZQCAction& source) override;

    // A text parameter of its own; a copy owns its own copy of it.
    ZQCString m_Text;
};
class ZQCFSSelectPopupAction : public ZQCPageOpenAction {
public:
    ZQCFSSelectPopupAction() { SetId(zq::act::FSSELECTPOPUP); }
};
class ZQCOpenPageAction : public ZQCPageOpenAction { };
class ZQCClosePageAction : public ZQCKeywordAction {
public:
    ZQCClosePageAction() : ZQCKeywordAction(zq::act::CLOSEPAGE, NULL_RES) { }
};
class ZQCAppendPageAction : public ZQCPageOpenAction {
public:
    ZQCAppendPageAction() { SetId(zq::act::AppendPage); }
};
class ZQCScrollPanelAction : public ZQCKeywordAction {
public:
    ZQCScrollPanelAction() : ZQCKeywordAction(zq::act::SCROLLPANEL, NULL_RES) { }
};
class ZQCScrollSpritePanelAction : public ZQCKeywordAction {
public:
    ZQCScrollSpritePanelAction() : ZQCKeywordAction(zq::act::SCROLLSPRITEPANEL, NULL_RES) { }
};
class ZQCPlayPicsAction : public ZQCPicsAction { };
class ZQCPlayLDPicsAction : public ZQCGalleryPicsAction { };
class ZQCStopPicsAction : public ZQCKeywordAction {
public:
    ZQCStopPicsAction() : ZQCKeywordAction(zq::act::stopPICS, PICS_RES) { }
};
class ZQCSeekPicsAction : public ZQCKeywordAction {
public:
    ZQCSeekPicsAction() : ZQCKeywordAction(zq::act::seekPICS, PICS_RES) { }
};
class ZQCSendMessageAction : public ZQCKeywordAction {
public:
    ZQCSendMessageAction() : ZQCKeywordAction(zq::act::sendmessage, NULL_RES) { }
};
class ZQCPlayVideoAction : public ZQCKeywordAction {
public:
    ZQCPlayVideoAction() : ZQCKeywordAction(zq::act::PLAYVIDEO, VIDEO_RES) { }
};
class ZQCStopVideoAction : public ZQCKeywordAction {
public:
    ZQCStopVideoAction() : ZQCKeywordAction(zq::act::STOPVIDEO, VIDEO_RES) { }
};
class ZQCSeekVideoAction : public ZQCKeywordAction {
public:
    ZQCSeekVideoAction() : ZQCKeywordAction(zq::act::SEEKVIDEO, VIDEO_RES) { }
};
class ZQCLinkAction : public ZQCPageLinkAction { };
class ZQCBackAction : public ZQCKeywordAction {
public:
    ZQCBackAction() : ZQCKeywordAction(zq::act::Back, NULL_RES) { }
};
class ZQCOptionAction : public ZQCKeywordAction {
public:
    ZQCOptionAction() : ZQCKeywordAction(zq::act::Option, NULL_RES) { }
};
class ZQCDelayAction : public ZQCKeywordAction {
public:
    ZQCDelayAction() : ZQCKeywordAction(zq::act::Delay, NULL_RES) { }
};
class ZQCTourAction : public ZQCKeywordAction {
public:
    ZQCTourAction() : ZQCKeywordAction(zq::act::Tour, NULL_RES) { }
};
class ZQCNullAction : public ZQCKeywordAction {
public:
    ZQCNullAction() : ZQCKeywordAction(zq::act::NullAction, NULL_RES) { }
    // A copy is left as constructed.
    void CopyFrom(const ZQCAction&) override { }
};
class ZQCPaintBitmapAction : public ZQCKeywordAction {
public:
    ZQCPaintBitmapAction() : ZQCKeywordAction(zq::act::PaintBitmap, NULL_RES) { }
};
class ZQCCreateBitmapAction : public ZQCKeywordAction {
public:
    ZQCCreateBitmapAction() : ZQCKeywordAction(zq::act::CreateBitmap, NULL_RES) { }
};
class ZQCClearBitmapAction : public ZQCKeywordAction {
public:
    ZQCClearBitmapAction() : ZQCKeywordAction(zq::act::ClearBitmap, NULL_RES) { }
};
class ZQCMoveSmallNavLocatorAction : public ZQCKeywordAction {
public:
    ZQCMoveSmallNavLocatorAction() : ZQCKeywordAction(zq::act::MoveSmallNavLocator, NULL_RES) { }
};
class ZQCLink2Action : public ZQCPageLinkAction {
public:
    ZQCLink2Action() { SetId(zq::act::Link2); }
};
class ZQCZoomAction : public ZQCKeywordAction {
public:
    ZQCZoomAction() : ZQCKeywordAction(zq::act::ZOOM, NULL_RES) { }
};
class ZQCFileSaveAsAction : public ZQCKeywordAction {
public:
    ZQCFileSaveAsAction() : ZQCKeywordAction(zq::act::FileSaveAs, NULL_RES) { }
};
class ZQCFileOpenAction : public ZQCKeywordAction {
public:
    ZQCFileOpenAction() : ZQCKeywordAction(zq::act::FileOpen, NULL_RES) { }
};
class ZQCSaveTourAction : public ZQCKeywordAction {
public:
    ZQCSaveTourAction() : ZQCKeywordAction(zq::act::SaveTour, NULL_RES) { }
};
class ZQCLocateTorvoAppAction : public ZQCKeywordAction {
public:
    ZQCLocateTorvoAppAction() : ZQCKeywordAction(zq::act::LocateTorvoApp, NULL_RES) { }
};
class ZQCLaunchTorvoAppAction : public ZQCKeywordAction {
public:
    ZQCLaunchTorvoAppAction() : ZQCKeywordAction(zq::act::LaunchTorvoApp, NULL_RES) { }
};
class ZQCFadePaletteToColourAction : public ZQCKeywordAction {
public:
    ZQCFadePaletteToColourAction() : ZQCKeywordAction(zq::act::FadePaletteToColour, NULL_RES) { }
};
class ZQCFadeColourToPaletteAction : public ZQCKeywordAction {
public:
    ZQCFadeColourToPaletteAction() : ZQCKeywordAction(zq::act::FadeColourToPalette, NULL_RES) { }
};
class ZQCHidePositionAction : public ZQCKeywordAction {
public:
    ZQCHidePositionAction() : ZQCKeywordAction(zq::act::HidePosition, NULL_RES) { }
};
class ZQCShowPositionAction : public ZQCKeywordAction {
public:
    ZQCShowPositionAction() : ZQCKeywordAction(zq::act::ShowPosition, NULL_RES) { }
};
class ZQCShowNavigatorAction : public ZQCKeywordAction {
public:
    ZQCShowNavigatorAction() : ZQCKeywordAction(zq::act::ShowNavigator, NULL_RES) { }
};
class ZQCPlayHotspotVideoAction : public ZQCKeywordAction {
public:
    ZQCPlayHotspotVideoAction() : ZQCKeywordAction(zq::act::PlayHotspotVideo, VIDEO_RES) { }
};
class ZQCLoadTourAction : public ZQCKeywordAction {
public:
    ZQCLoadTourAction() : ZQCKeywordAction(zq::act::LoadTour, NULL_RES) { }
};
class ZQCDeleteTourAction : public ZQCKeywordAction {
public:
    ZQCDeleteTourAction() : ZQCKeywordAction(zq::act::DeleteTour, NULL_RES) { }
};
class ZQCResetResourcesAction : public ZQCKeywordAction {
public:
    ZQCResetResourcesAction() : ZQCKeywordAction(zq::act::ResetResources, NULL_RES) { }
    // A copy is left as constructed.
    void CopyFrom(const ZQCAction&) override { }
};
class ZQCResizePanelAction : public ZQCKeywordAction {
public:
    ZQCResizePanelAction() : ZQCKeywordAction(zq::act::ResizePanel, NULL_RES) { }
};
class ZQCGalleryPlayPicsAction : public ZQCPicsAction {
public:
    ZQCGalleryPlayPicsAction() { SetId(zq::act::GalleryPlayPics); }
};
class ZQCInsideAnXXXXZoomAction : public ZQCKeywordAction {
public:
    ZQCInsideAnXXXXZoomAction() : ZQCKeywordAction(zq::act::InsideAnXXXXZoom, NULL_RES) { }
};
class ZQCSetPanelPropertyAction : public ZQCKeywordAction {
public:
    ZQCSetPanelPropertyAction() : ZQCKeywordAction(zq::act::SetPanelProperty, NULL_RES) { }
};
class ZQCChangeVexaPanelBmpAction : public ZQCKeywordAction {
public:
    ZQCChangeVexaPanelBmpAction() : ZQCKeywordAction(zq::act::ChangeVexaPanelBmp, NULL_RES) { }
};
class ZQCCloseChildAction : public ZQCKeywordAction {
public:
    ZQCCloseChildAction() : ZQCKeywordAction(zq::act::CloseChild, NULL_RES) { }
};
class ZQCSaveUserAction : public ZQCKeywordAction {
public:
    ZQCSaveUserAction() : ZQCKeywordAction(zq::act::SaveUser, NULL_RES) { }
};
class ZQCGoURLAction : public ZQCKeywordAction {
public:
    ZQCGoURLAction() : ZQCKeywordAction(zq::act::Go_URL, NULL_RES) { }
};
class ZQCChangePaletteAction : public ZQCKeywordAction {
public:
    ZQCChangePaletteAction() : ZQCKeywordAction(zq::act::ChangePalette, NULL_RES) { }
};
class ZQCCacheBitmapAction : public ZQCKeywordAction {
public:
    ZQCCacheBitmapAction() : ZQCKeywordAction(zq::act::CacheBitmap, NULL_RES) { }
};
class ZQCPrescrollAction : public ZQCKeywordAction {
public:
    ZQCPrescrollAction() : ZQCKeywordAction(zq::act::Prescroll, NULL_RES) { }
};
class ZQCQuitAction : public ZQCKeywordAction {
public:
    ZQCQuitAction() : ZQCKeywordAction(zq::act::Quit, NULL_RES) { }
};

namespace zq {

// The action kind of a keyword class: made by its constructor, copied by its CopyFrom.
template <class Kind>
ActionKind KeywordActionKind()
{
    return ActionKind {
        MakeKind<ZQCAction, Kind>,
        [](const ZQCAction& source) {
            Kind* made = new (std::nothrow) Kind;
            if (made != nullptr)
                made->CopyFrom(source);
            return static_cast<ZQCAction*>(made);
        },
    };
}

}

// Registers the action kinds of this floor, the tour panel among the panel kinds, and the
// page-change and page-open actions that carry out the engine's own page requests. Start-up calls
// it once.
void RegisterActionKinds(zq::KindRegistry& kinds);
