// The action kinds' shared operations and their registration by id.
#include "actions/ActionKinds.h"

#include "actions/LaunchActions.h"
#include "actions/FileActions.h"
#include "actions/BitmapActions.h"
#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "actions/PanelActions.h"
#include "actions/PaletteActions.h"
#include "actions/PicsActions.h"
#include "actions/PopupEffects.h"
#include "actions/ScrollSpritePanelAction.h"
#include "actions/TourActions.h"
#include "actions/TourHotspots.h"
#include "actions/TourPanels.h"
#include "actions/ZQCAnimHotspot.h"
#include "actions/ZQCPicsPlayerControl.h"
#include "actions/ZQCScrollPanelAction.h"
#include "actions/VideoActions.h"
#include "actions/ZQCVideoControl.h"
#include "actions/ZQCVideoHotspot.h"
#include "actions/WaveActions.h"
#include "actions/ZoomActions.h"
#include "actions/ZQCGoURLAction.h"
#include "actions/ZQCCommandAction.h"

#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "pages/ZQCDisplayObject.h"

#include <memory>
#include <new>
#include <utility>

namespace {

// The makers here have internal linkage, so code elsewhere reaches them through the pointers
// RegisterActionKinds hands to the registry. A null result stands for both failures, no memory and
// refused parameters. In the second case the unique_ptr destroys the half-set action on the way
// out.
std::unique_ptr<ZQCAction> MakePageChange(std::int32_t pageId, std::int32_t value)
{
    std::unique_ptr<ZQCChangePageAction> action = zq::MakeNoThrow<ZQCChangePageAction>();
    // The null test must stay first: the short-circuit keeps the parameter call from going through
    // an empty pointer. The last argument is null because a page request made this way has no
    // object to pass along.
    if (action == nullptr || !action->SetParametersByName(pageId, value, nullptr))
        return nullptr;
    // The return moves the pointer into one of the base type, so the caller becomes the owner.
    return action;
}

// Follows MakePageChange step for step, but sets its action through SetParameters rather than
// SetParametersByName.
std::unique_ptr<ZQCAction> MakePageOpen(std::int32_t pageId, std::int32_t value)
{
    std::unique_ptr<ZQCOpenPageAction> action = zq::MakeNoThrow<ZQCOpenPageAction>();
    if (action == nullptr || !action->SetParameters(pageId, value, nullptr))
        return nullptr;
    return action;
}

std::unique_ptr<ZQCAction> MakePageClose(std::int32_t pageId, std::int32_t value)
{
    std::unique_ptr<ZQCClosePageAction> action = zq::MakeNoThrow<ZQCClosePageAction>();
    // The closing action's setter takes no third argument, unlike those of the change and open
    // actions.
    if (action == nullptr || !action->SetParameters(pageId, value))
        return nullptr;
    return action;
}

// The action that replays a click on a hotspot: its message to the first object of the open
// pages that answers to the id.
std::unique_ptr<ZQCAction> MakeObjectMessage(std::int32_t messageId, std::int32_t value)
{
    std::unique_ptr<ZQCObjectMessageAction> action = zq::MakeNoThrow<ZQCObjectMessageAction>();
    if (action == nullptr || !action->SetParameters(messageId, value, nullptr))
        return nullptr;
    return action;
}

// A sound an object plays in code, such as an animating bitmap's: the action finds its resource
// now, and a missing sound still gives an action, which plays nothing.
std::unique_ptr<ZQCAction> MakeWave(const ZQCStringRef& name, std::int32_t from, std::int32_t to, std::int32_t creationValue, std::int32_t playCount,
    ZQCBool spareFlag, ZQCEventObject* owner)
{
    std::unique_ptr<ZQCWaveAction> action = zq::MakeNoThrow<ZQCWaveAction>();
    // Null comes back here just for a failed allocation. The setter's answer is dropped on
    // purpose, so a caller cannot tell from the pointer whether the sound was found.
    if (action != nullptr)
        (void)action->SetParameters(name, from, to, creationValue, playCount, spareFlag, owner);
    return action;
}

}

// The resource kind is stored twice. Copying another action's base can overwrite m_ResourceKind,
// while m_KindResourceKind keeps the constructor's value for TrimCopiedBase to restore.
ZQCKeywordAction::ZQCKeywordAction(ZQCTypeId id, ZQCTypeId resourceKind, BaseCopy baseCopy) :
    m_KindResourceKind(resourceKind),
    m_BaseCopy(baseCopy)
{
    // These two members belong to ZQCAction, so they are assigned in the body; a member
    // initializer list cannot name them.
    m_Id = id;
    m_ResourceKind = resourceKind;
}

// Copies the whole base first and cuts it back afterwards. Both private members are set before the
// body runs, because TrimCopiedBase reads them.
ZQCKeywordAction::ZQCKeywordAction(const ZQCKeywordAction& other) :
    ZQCAction(other),
    m_KindResourceKind(other.m_KindResourceKind),
    m_BaseCopy(other.m_BaseCopy)
{
    TrimCopiedBase();
}

// KeywordActionKind calls this on a freshly constructed action when the source is of neither class
// it knows. The policy and resource kind applied are therefore those of the new action's
// constructor, not the source's.
void ZQCKeywordAction::CopyBaseAsKindDoes(const ZQCAction& source)
{
    // The copy has to come before the trim, which works on the id and owner the copy left in this
    // object.
    CopyBaseFrom(source);
    TrimCopiedBase();
}

// For example, a ZQCNullAction is built with Nothing, so its copy ends with a null owner and the
// resource kind NULL_RES. A kind built with the default, Whole, returns at the first test and
// keeps all that was copied.
void ZQCKeywordAction::TrimCopiedBase()
{
    if (m_BaseCopy == BaseCopy::Whole)
        return;
    // The owner is read before the reset and written back after it, so the outcome does not depend
    // on what the reset leaves in m_Owner. Under Nothing, null is written instead.
    ZQCEventObject* owner = m_BaseCopy == BaseCopy::OwnerOnly ? m_Owner : nullptr;
    // The id goes in as it stands after the copy, but the resource kind is the one this kind was
    // constructed with.
    ResetStoredBase(m_Id, m_KindResourceKind);
    m_Owner = owner;
}

// Nothing is taken from the reader, so its position is unchanged when the record is refused.
ZQCBool ZQCKeywordAction::ReadFromStore(ZQCBinaryReader&, ZQCEventObject*)
{
    return false;
}

ZQCBool ZQCKeywordAction::Execute()
{
    return false;
}

// The action is taken by value: on an early false it is destroyed here, and the caller has nothing
// left to release.
ZQCBool ZQCKeywordAction::ScheduleMade(std::unique_ptr<ZQCAction> made)
{
    ZQCEngine* engine = GetEngine();
    if (made == nullptr || engine == nullptr || engine->GetScheduler() == nullptr)
        return false;
    // The bindings must be copied before the move below, which leaves the pointer empty.
    made->CopyBindings(*this);
    if (!engine->Schedule(std::move(made)))
        return false;
    // Reached once the action has been accepted. The true that follows means it was queued, and
    // says nothing of whether it ran or succeeded.
    engine->RunScheduler();
    return true;
}

// Consumes no bytes, so it suits a kind whose record has no fields after the part already read.
// ZQCClearBitmapAction forwards its reading here.
ZQCBool ZQCKeywordAction::ReadOwnerOnly(ZQCBinaryReader&, ZQCEventObject* owner)
{
    SetOwner(owner);
    return true;
}

void RegisterActionKinds(zq::KindRegistry& kinds)
{
    // A second class in a row names the more general action the kind can also be built from.
    // PLAYWAVE copies a ZQCPlayWaveAction by copy constructor, builds from another ZQCWaveAction
    // by converting constructor, and for other sources starts fresh and takes the base. Such a
    // kind needs that converting constructor; each kind needs a default and a copy constructor.
    // With one class the middle case is compiled out.
    kinds.RegisterActions({
        { zq::act::PLAYWAVE, zq::KeywordActionKind<ZQCPlayWaveAction, ZQCWaveAction>() },
        { zq::act::STOPWAVE, zq::KeywordActionKind<ZQCStopWaveAction>() },
        { zq::act::CHANGEPAGE, zq::KeywordActionKind<ZQCChangePageAction, ZQCPageChangeAction>() },
        { zq::act::FSOPENPAGE, zq::KeywordActionKind<ZQCFSOpenPageAction, ZQCPageOpenAction>() },
        { zq::act::FSSELECTPOPUP, zq::KeywordActionKind<ZQCFSSelectPopupAction, ZQCPageOpenAction>() },
        { zq::act::OPENPAGE, zq::KeywordActionKind<ZQCOpenPageAction, ZQCPageOpenAction>() },
        { zq::act::CLOSEPAGE, zq::KeywordActionKind<ZQCClosePageAction>() },
        { zq::act::AppendPage, zq::KeywordActionKind<ZQCAppendPageAction, ZQCPageOpenAction>() },
        { zq::act::SCROLLPANEL, zq::KeywordActionKind<ZQCScrollPanelAction, ZQCPanelScrollAction>() },
        { zq::act::SCROLLSPRITEPANEL, zq::KeywordActionKind<ZQCScrollSpritePanelAction, ZQCPanelScrollAction>() },
        { zq::act::PLAYPICS, zq::KeywordActionKind<ZQCPlayPicsAction, ZQCPicsAction>() },
        { zq::act::PLAYLDPICS, zq::KeywordActionKind<ZQCPlayLDPicsAction, ZQCPicsAction>() },
        { zq::act::stopPICS, zq::KeywordActionKind<ZQCStopPicsAction>() },
        { zq::act::seekPICS, zq::KeywordActionKind<ZQCSeekPicsAction>() },
        { zq::act::sendmessage, zq::KeywordActionKind<ZQCSendMessageAction>() },
        { zq::act::PLAYVIDEO, zq::KeywordActionKind<ZQCPlayVideoAction, ZQCVideoAction>() },
        { zq::act::STOPVIDEO, zq::KeywordActionKind<ZQCStopVideoAction>() },
        { zq::act::SEEKVIDEO, zq::KeywordActionKind<ZQCSeekVideoAction>() },
        { zq::act::SEEKWAVE, zq::KeywordActionKind<ZQCSeekWaveAction>() },
        { zq::act::Link, zq::KeywordActionKind<ZQCLinkAction, ZQCPageLinkAction>() },
        { zq::act::Back, zq::KeywordActionKind<ZQCBackAction>() },
        { zq::act::Option, zq::KeywordActionKind<ZQCOptionAction>() },
        { zq::act::Command, zq::KeywordActionKind<ZQCCommandAction>() },
        { zq::act::Delay, zq::KeywordActionKind<ZQCDelayAction>() },
        { zq::act::Tour, zq::KeywordActionKind<ZQCTourAction>() },
        { zq::act::NullAction, zq::KeywordActionKind<ZQCNullAction>() },
        { zq::act::PaintBitmap, zq::KeywordActionKind<ZQCPaintBitmapAction>() },
        { zq::act::CreateBitmap, zq::KeywordActionKind<ZQCCreateBitmapAction>() },
        { zq::act::ClearBitmap, zq::KeywordActionKind<ZQCClearBitmapAction, ZQCOwnerPathAction>() },
        { zq::act::Link2, zq::KeywordActionKind<ZQCLink2Action, ZQCPageLinkAction>() },
        { zq::act::FileSaveAs, zq::KeywordActionKind<ZQCFileSaveAsAction>() },
        { zq::act::FileOpen, zq::KeywordActionKind<ZQCFileOpenAction>() },
        { zq::act::SaveTour, zq::KeywordActionKind<ZQCSaveTourAction>() },
        { zq::act::LocateTorvoApp, zq::KeywordActionKind<ZQCLocateTorvoAppAction>() },
        { zq::act::LaunchTorvoApp, zq::KeywordActionKind<ZQCLaunchTorvoAppAction>() },
        { zq::act::FadePaletteToColour, zq::KeywordActionKind<ZQCFadePaletteToColourAction>() },
        { zq::act::FadeColourToPalette, zq::KeywordActionKind<ZQCFadeColourToPaletteAction>() },
        { zq::act::PlayHotspotVideo, zq::KeywordActionKind<ZQCPlayHotspotVideoAction, ZQCVideoAction>() },
        { zq::act::LoadTour, zq::KeywordActionKind<ZQCLoadTourAction>() },
        { zq::act::DeleteTour, zq::KeywordActionKind<ZQCDeleteTourAction>() },
        { zq::act::GalleryPlayPics, zq::KeywordActionKind<ZQCGalleryPlayPicsAction, ZQCPicsAction>() },
        { zq::act::ChangeVexaPanelBmp, zq::KeywordActionKind<ZQCChangeVexaPanelBmpAction>() },
        { zq::act::CloseChild, zq::KeywordActionKind<ZQCCloseChildAction, ZQCClosePageAction>() },
        { zq::act::SaveUser, zq::KeywordActionKind<ZQCSaveUserAction>() },
        { zq::act::Go_URL, zq::KeywordActionKind<ZQCGoURLAction>() },
        { zq::act::ChangePalette, zq::KeywordActionKind<ZQCChangePaletteAction>() },
        { zq::act::CacheBitmap, zq::KeywordActionKind<ZQCCacheBitmapAction>() },
        { zq::act::Prescroll, zq::KeywordActionKind<ZQCPrescrollAction>() },
        { zq::act::Quit, zq::KeywordActionKind<ZQCQuitAction>() },
    });
    RegisterZoomKinds(kinds);
    RegisterPanelActionKinds(kinds);
    // Panels and display objects are given a maker alone, with no copying function as the actions
    // have. The first template argument is the base type the maker returns.
    kinds.RegisterPanels({ { zq::panel::TourPanel, zq::MakeKind<zq::PanelBase, ZQCTourPanel> } });
    kinds.RegisterDisplayObjects({
        { zq::obj::AnimHotspot, zq::MakeKind<ZQCDisplayObject, ZQCAnimHotspot> },
        { zq::obj::ConsoleAnimHotspot, zq::MakeKind<ZQCDisplayObject, ZQCConsoleAnimHotspot> },
        { zq::obj::AnimationControl, zq::MakeKind<ZQCDisplayObject, ZQCAnimationControl> },
        { zq::obj::VideoControl, zq::MakeKind<ZQCDisplayObject, ZQCVideoControl> },
        { zq::obj::VideoHotspot, zq::MakeKind<ZQCDisplayObject, ZQCVideoHotspot> },
    });
    kinds.RegisterDisplayObjects({
        { zq::obj::SaveTourHotspot, zq::MakeKind<ZQCDisplayObject, ZQCSaveTourHotspot> },
        { zq::obj::OpenTourHotspot, zq::MakeKind<ZQCDisplayObject, ZQCOpenTourHotspot> },
    });
    // Change comes first, open second. Both functions have the same signature, so swapping them
    // would still compile and exchange the two requests.
    kinds.SetPageActionMakers(MakePageChange, MakePageOpen);
    kinds.SetMessageActionMaker(MakeObjectMessage);
    kinds.SetWaveActionMaker(MakeWave);
    kinds.SetOptionActionMaker(ZQCOptionAction::MakeApplying);
    // This maker too shares the signature of the page and message makers, so the compiler would
    // not catch a mix-up between them.
    kinds.SetPageCloseMaker(MakePageClose);
    kinds.SetPopupEffects(OpenZoomBoxPage, CloseZoomBoxPage);
}
