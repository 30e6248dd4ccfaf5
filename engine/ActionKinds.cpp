// The action kinds' shared operations and the action factory's table of kinds by id.
#include "engine/ActionKinds.h"

#include "engine/ActionFactory.h"
#include "foundation/ErrorReporting.h"

#include <array>
#include <new>

namespace {

constexpr std::int32_t kInvalidActionMessage = 1126;

// One instance per class gives the table plain function pointers of a single type. A failed
// allocation gives null instead of throwing, so callers have to test the result.
template <class Kind>
ZQCKeywordAction* Make()
{
    return new (std::nothrow) Kind;
}

using MakeAction = ZQCKeywordAction* (*)();

// Index 0 is id 1 ("PLAYWAVE"); the last entry is id 62 ("Quit").
constexpr MakeAction kActionKinds[] = {
    Make<ZQCPlayWaveAction>,
    Make<ZQCStopWaveAction>,
    Make<ZQCChangePageAction>,
    Make<ZQCFSOpenPageAction>,
    Make<ZQCFSSelectPopupAction>,
    Make<ZQCOpenPageAction>,
    Make<ZQCClosePageAction>,
    Make<ZQCAppendPageAction>,
    Make<ZQCScrollPanelAction>,
    Make<ZQCScrollSpritePanelAction>,
    Make<ZQCPlayPicsAction>,
    Make<ZQCPlayLDPicsAction>,
    Make<ZQCStopPicsAction>,
    Make<ZQCSeekPicsAction>,
    Make<ZQCSendMessageAction>,
    Make<ZQCPlayVideoAction>,
    Make<ZQCStopVideoAction>,
    Make<ZQCSeekVideoAction>,
    Make<ZQCSeekWaveAction>,
    Make<ZQCLinkAction>,
    Make<ZQCGlobeLinkAction>,
    Make<ZQCBackAction>,
    Make<ZQCOptionAction>,
    Make<ZQCCommandAction>,
    Make<ZQCDelayAction>,
    Make<ZQCTourAction>,
    Make<ZQCNullAction>,
    Make<ZQCPaintBitmapAction>,
    Make<ZQCCreateBitmapAction>,
    Make<ZQCClearBitmapAction>,
    Make<ZQCMoveSmallNavLocatorAction>,
    Make<ZQCLink2Action>,
    Make<ZQCZoomAction>,
    Make<ZQCFileSaveAsAction>,
    Make<ZQCFileOpenAction>,
    Make<ZQCSaveTourAction>,
    Make<ZQCLocateTorvoAppAction>,
    Make<ZQCLaunchTorvoAppAction>,
    Make<ZQCFadePaletteToColourAction>,
    Make<ZQCFadeColourToPaletteAction>,
    Make<ZQCHidePositionAction>,
    Make<ZQCShowPositionAction>,
    Make<ZQCShowNavigatorAction>,
    Make<ZQCPlayHotspotVideoAction>,
    Make<ZQCLoadTourAction>,
    Make<ZQCDeleteTourAction>,
    Make<ZQCResetResourcesAction>,
    Make<ZQCResizePanelAction>,
    Make<ZQCGalleryPlayPicsAction>,
    Make<ZQCInsideAnXXXXZoomAction>,
    Make<ZQCSetPanelPropertyAction>,
    Make<ZQCChangeVexaPanelBmpAction>,
    Make<ZQCCloseChildAction>,
    Make<ZQCSaveUserAction>,
    Make<ZQCGoURLAction>,
    Make<ZQCChangePaletteAction>,
    Make<ZQCCacheBitmapAction>,
    Make<ZQCPrescrollAction>,
    Make<ZQCLoadEnvAction>,
    Make<ZQCUnloadEnvAction>,
    Make<ZQCHabitatAction>,
    Make<ZQCQuitAction>,
};
// This checks the number of entries, not their order. An entry's position is its id less 1, so a
// class inserted or moved in the middle shifts the ids of those after it.
static_assert(std::size(kActionKinds) == static_cast<std::size_t>(zq::act::LAST_ACT.Get() - 1),
    "every action id from 1 to LAST_ACT - 1 has a kind");

// Kinds set at run time, indexed by the id itself, unlike kActionKinds: id 62 is slot 62 here but
// entry 61 there. Slot 0 is never filled. A null slot leaves the id to its built-in class.
std::array<const zq::ActionKind*, static_cast<std::size_t>(zq::act::LAST_ACT.Get())> g_Registered {};

// Guards the index into both tables; each lookup has to pass it first, as neither table checks its
// own bounds.
bool IsActionId(ZQCTypeId id)
{
    return id.Get() > zq::act::NULL_ACT.Get() && id.Get() < zq::act::LAST_ACT.Get();
}

// Null means either an id out of range or a failed allocation; the caller cannot tell which.
ZQCKeywordAction* MakeKind(ZQCTypeId id)
{
    return IsActionId(id) ? kActionKinds[id.Get() - 1]() : nullptr;
}

}

ZQCKeywordAction::ZQCKeywordAction(ZQCTypeId id, ZQCTypeId resourceKind)
{
    m_Id = id;
    m_ResourceKind = resourceKind;
}

ZQCBool ZQCKeywordAction::ReadFromStore(ZQCBinaryReader&, ZQCEventObject*)
{
    return false;
}

ZQCBool ZQCKeywordAction::Execute()
{
    return false;
}

// The page kinds below have their own CopyFrom, which takes over their own fields and does not
// come through here.
void ZQCKeywordAction::CopyFrom(const ZQCAction& source)
{
    CopyBaseFrom(source);
}

// The resource kind alone decides and the id is ignored. Wave and picture actions use the same
// rule, so each also accepts requests meant for the other's resources.
ZQCBool ZQCWaveAction::AcceptsRequest(ZQCTypeId, ZQCTypeId resourceKind)
{
    return resourceKind == WAVE_RES || resourceKind == PICS_RES;
}

ZQCBool ZQCPicsAction::AcceptsRequest(ZQCTypeId, ZQCTypeId resourceKind)
{
    return resourceKind == WAVE_RES || resourceKind == PICS_RES;
}

// A source of another class fails the cast and leaves the fields as they were, without an error.
// The owner is not taken over; SetParametersByName sets it.
void ZQCPageChangeAction::CopyFrom(const ZQCAction& source)
{
    if (const auto* change = dynamic_cast<const ZQCPageChangeAction*>(&source)) {
        m_PageId = change->m_PageId;
        m_Transition = change->m_Transition;
    }
}

void ZQCPageChangeAction::SetParametersByName(const std::int32_t& pageId, std::int32_t transition, ZQCEventObject* target)
{
    m_PageId = pageId;
    m_Transition = transition;
    SetOwner(target);
}

void ZQCPageOpenAction::CopyFrom(const ZQCAction& source)
{
    if (const auto* open = dynamic_cast<const ZQCPageOpenAction*>(&source)) {
        m_PageId = open->m_PageId;
        m_Value = open->m_Value;
    }
}

void ZQCPageOpenAction::SetParameters(const std::int32_t& pageId, std::int32_t value, ZQCEventObject* target)
{
    m_PageId = pageId;
    m_Value = value;
    SetOwner(target);
}

// The two steps check the source separately: a page-opening action of another class still hands
// over its page id and value, while the text here stays as it was.
void ZQCFSOpenPageAction::CopyFrom(const ZQCAction& source)
{
    ZQCPageOpenAction::CopyFrom(source);
    if (const auto* open = dynamic_cast<const ZQCFSOpenPageAction*>(&source))
        m_Text = open->m_Text;
}

// Goes through SetTarget so that the location is copied the same way as when it is set directly;
// whether that succeeded is not passed on.
void ZQCPageLinkAction::CopyFrom(const ZQCAction& source)
{
    if (const auto* link = dynamic_cast<const ZQCPageLinkAction*>(&source))
        SetTarget(link->m_Target, link->m_TargetIndex);
}

ZQCBool ZQCPageLinkAction::SetTarget(const ZQCPageLocation& target, std::int32_t index)
{
    // Stored before the target is tried, so the index changes even when SetFromObject answers
    // false.
    m_TargetIndex = index;
    return m_Target.SetFromObject(target);
}

namespace zq {

// Only the pointer is kept. Setting null brings the built-in class back for the id, and a second
// kind for the same id replaces the first.
void SetActionKind(ZQCTypeId id, const ActionKind* kind)
{
    if (IsActionId(id))
        g_Registered[static_cast<std::size_t>(id.Get())] = kind;
}

}

ZQCAction* CreateAction(ZQCTypeId id)
{
    if (!IsActionId(id))
        return nullptr;
    // A registered kind hides the built-in class completely: without a create function the answer
    // is null, not an object of the built-in class.
    if (const zq::ActionKind* kind = g_Registered[static_cast<std::size_t>(id.Get())])
        return kind->create != nullptr ? kind->create() : nullptr;
    return MakeKind(id);
}

// A registered kind makes its copy in one call; a built-in one is made fresh and then filled by
// its CopyFrom. The new action belongs to the caller.
ZQCAction* CopyAction(ZQCTypeId id, const ZQCAction* source)
{
    // A null source ends here quietly, before message 1126 can be raised.
    if (source == nullptr)
        return nullptr;
    ZQCAction* copy = nullptr;
    const zq::ActionKind* registered = IsActionId(id) ? g_Registered[static_cast<std::size_t>(id.Get())] : nullptr;
    if (registered != nullptr) {
        copy = registered->copy != nullptr ? registered->copy(*source) : nullptr;
    } else if (ZQCKeywordAction* made = MakeKind(id)) {
        made->CopyFrom(*source);
        copy = made;
    }
    // Reached by an id out of range, a registered kind without a copy function or one whose copy
    // gives null, and a failed allocation; all raise the same message.
    if (copy == nullptr) {
        OhNoItsAnError(kInvalidActionMessage);
        return nullptr;
    }
    // Whatever the kind takes over, a copy carries its source's id (a "PLAYLDPICS" constructor
    // leaves the id of "PLAYPICS").
    copy->SetId(id);
    return copy;
}
