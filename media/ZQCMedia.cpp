// The media resource base: its default answers, its owners and the notices they get.
#include "media/ZQCMedia.h"

#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventObject.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "foundation/FileAccess.h"
#include "foundation/ProgramDirectory.h"
#include "media/MediaState.h"

#include <vector>

// Gives every media kind its default answers and does the shared bookkeeping of the actions that
// use one resource. Initialise makes the owner list, and until then attaching, detaching and
// ownership tests all fail. AttachOwner and DetachOwner keep that list, while the current owner is
// a separate pointer that decides whether a notice goes to one action or to the whole list. Both
// notices run through NotifyOwners, and ResolveFilePath turns the stored name into a file path for
// the kinds.
ZQCMedia::ZQCMedia(ZQCTypeId kind)
    : m_Kind(kind)
{
}

ZQCMedia::~ZQCMedia()
{
    m_Owners.reset();
    m_CurrentOwner = nullptr;
}

ZQCBool ZQCMedia::Initialise(const ZQCStringRef& name, std::int32_t creationValue)
{
    m_Name = name;
    m_CreationValue = creationValue;
    // A second call replaces the name and value but keeps the list, so owners already attached
    // stay.
    if (m_Owners == nullptr)
        m_Owners = zq::MakeNoThrow<ZQCRefList>();
    return m_Owners != nullptr;
}

ZQCBool ZQCMedia::CanOpen() { return true; }
ZQCBool ZQCMedia::Play(ZQCAction*) { return true; }
ZQCBool ZQCMedia::Stop() { return true; }
ZQCBool ZQCMedia::Rewind(std::int32_t) { return true; }
// With this answer ZQCMediaTargetBinding::Attach fails, so AttachAndPlay returns before it calls
// Play.
ZQCBool ZQCMedia::SetModal(ZQCEngineObject*) { return false; }
ZQCBool ZQCMedia::ClearModal(ZQCEngineObject*) { return false; }
std::int32_t ZQCMedia::GetLength() { return 0; }
std::int32_t ZQCMedia::GetPosition() { return 0; }
ZQCBool ZQCMedia::IsPlaying() { return false; }
ZQCBool ZQCMedia::IsPaused() { return false; }
ZQCBool ZQCMedia::IsAtStart() { return false; }
// While this is false, a watching binding ends its watch from OnTimer only when OnDeviceMessage
// fails.
ZQCBool ZQCMedia::IsAtEnd() { return false; }
ZQCBool ZQCMedia::IsOpen() { return true; }
void ZQCMedia::Unused(std::intptr_t) { }

ZQCBool ZQCMedia::AttachOwner(ZQCAction* owner)
{
    return m_Owners != nullptr && owner != nullptr && m_Owners->Append(owner);
}

ZQCBool ZQCMedia::DetachOwner(ZQCAction* owner)
{
    if (m_Owners == nullptr || !m_Owners->Remove(owner))
        return false;
    // With owners A, B, C and A current, detaching A makes B current; detaching C instead leaves A
    // current.
    if (m_CurrentOwner == owner)
        m_CurrentOwner = static_cast<ZQCAction*>(m_Owners->First());
    return true;
}

ZQCBool ZQCMedia::HasOwners() const
{
    return m_Owners != nullptr && !m_Owners->IsEmpty();
}

ZQCBool ZQCMedia::IsOwner(const ZQCAction* owner) const
{
    // NotifyOwners passes pointers whose actions may already be deleted, so owner must not be
    // dereferenced here.
    return m_Owners != nullptr && owner != nullptr && m_Owners->FindNode(owner) != nullptr;
}

ZQCBool ZQCMedia::NotifyOwnersReset()
{
    return NotifyOwners(Notice::Reset);
}

ZQCBool ZQCMedia::NotifyOwnersDone()
{
    return NotifyOwners(Notice::Done);
}

ZQCBool ZQCMedia::NotifyOwners(Notice notice)
{
    // An owner may close its page, which deletes other owners and releases this resource: the
    // owners are taken first, each is asked only while it is still an owner, and a release waits
    // until the walk is over.
    zq::MediaBusy busy;
    std::vector<ZQCAction*> owners;
    if (m_CurrentOwner != nullptr) {
        owners.push_back(m_CurrentOwner);
    } else if (m_Owners != nullptr) {
        owners.reserve(static_cast<std::size_t>(m_Owners->GetCount()));
        for (ZQCObject* owner = m_Owners->First(); owner != nullptr; owner = m_Owners->Next(owner))
            owners.push_back(static_cast<ZQCAction*>(owner));
    }
    for (ZQCAction* owner : owners) {
        // Membership comes before any call through the pointer. If A's notice detaches B from A,
        // B, C, only A and C are told; a current owner that was never attached is skipped too.
        if (!IsOwner(owner))
            continue;
        if (notice == Notice::Reset)
            (void)owner->OnMediaEnd();
        else
            (void)owner->OnMediaDone();
    }
    return true;
}

ZQCString ZQCMedia::ResolveFilePath(ZQCAction* owner, const char* extension)
{
    if (m_Name.GetLength() > 0 && m_Name.CStr()[0] == '&') {
        // No separator is added, so the directory must end with one: "&intro" with ".ani" gives
        // the directory text followed by "intro.ani".
        ZQCString inProgramFolder = ZQCString(GetProgramDirectory()) + (m_Name.CStr() + 1) + extension;
        if (FileExists(inProgramFolder))
            return inProgramFolder;
        // Later calls then skip the program folder, and GetName returns the shortened name.
        m_Name = ZQCString(m_Name.CStr() + 1);
    }
    ZQCEventObject* object = owner != nullptr && owner->UsesOwnerFolder() ? owner->GetOwner() : nullptr;
    if (object != nullptr) {
        ZQCString folder;
        object->GetDirectory(folder);
        return folder + m_Name + extension;
    }
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    const ZQCString folder = library != nullptr ? library->GetDirectory() : ZQCString();
    return folder + "\\" + m_Name + extension;
}
