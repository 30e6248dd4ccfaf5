// The media resource base: a named playable resource of one kind (wave, PICS or video) that the
// actions playing it share as its owners, and the live media list that holds every resource.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCAction;

// The kinds override the operations; the base answers as a resource that plays nothing. A resource
// lives while it has owners: the last owner to leave through ReleaseMedia deletes it.
class ZQCMedia : public ZQCEngineObject {
public:
    // Records the kind; the owner list is made by Initialise.
    explicit ZQCMedia(ZQCTypeId kind);
    // Empties the owner list, deleting no owner, and forgets the current owner.
    ~ZQCMedia() override;
    ZQCMedia(const ZQCMedia&) = delete;
    ZQCMedia& operator=(const ZQCMedia&) = delete;

    // Stores the name and the creation value; false when the owner list cannot be made.
    virtual ZQCBool Initialise(const ZQCStringRef& name, std::int32_t creationValue);
    // Opens the kind's file or device for the requesting action.
    virtual ZQCBool Open(ZQCAction* owner) = 0;
    virtual ZQCBool CanOpen();
    virtual ZQCBool Play(ZQCAction* owner);
    virtual ZQCBool Stop();
    // Moves to the position; only a move to the start (0) tells the owners (NotifyOwnersReset).
    virtual ZQCBool Rewind(std::int32_t position);
    // One device progress message (MM_WOM_DONE for sound and animation).
    virtual ZQCBool OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner) = 0;
    // Makes the object receive the resource's progress, or stops it; false in the base.
    virtual ZQCBool SetModal(ZQCEngineObject* object);
    virtual ZQCBool ClearModal(ZQCEngineObject* object);
    virtual std::int32_t GetLength();
    virtual std::int32_t GetPosition();
    virtual ZQCBool IsPlaying();
    virtual ZQCBool IsPaused();
    virtual ZQCBool IsAtStart();
    virtual ZQCBool IsAtEnd();
    virtual ZQCBool IsOpen();
    // A slot no kind overrides; does nothing.
    virtual void Unused(std::intptr_t value);

    ZQCString GetName() const { return m_Name; }
    ZQCTypeId GetKind() const { return m_Kind; }
    std::int32_t GetCreationValue() const { return m_CreationValue; }
    // Appends the action to the owners; false when no node can be made.
    ZQCBool AttachOwner(ZQCAction* owner);
    // Removes the action from the owners; when it was the current owner the first remaining owner
    // (or none) becomes current. False when it was no owner.
    ZQCBool DetachOwner(ZQCAction* owner);
    ZQCBool HasOwners() const;
    ZQCBool IsOwner(const ZQCAction* owner) const;
    ZQCAction* GetCurrentOwner() const { return m_CurrentOwner; }
    // A plain setter of the current owner.
    void SetOwner(ZQCAction* owner) { m_CurrentOwner = owner; }

    // Tell the current owner, or with none every owner in attachment order, that the resource went
    // back to its start (ZQCAction::OnMediaEnd) or played to its end (ZQCAction::OnMediaDone). An
    // owner may release or delete the resource or other owners meanwhile: the resource lives on
    // until the walk is over, and an owner that has left is not told. True.
    ZQCBool NotifyOwnersReset();
    ZQCBool NotifyOwnersDone();

    // Set by ReleaseMedia when the last owner left during an operation of the media list or of the
    // resource itself; such a resource is found by no lookup and is deleted when the operation
    // returns.
    ZQCBool IsReleased() const { return m_Released; }
    void MarkReleased() { m_Released = true; }

protected:
    // The file a name that is no resource name names for the requesting action: "&name" the file of
    // the program's own folder when it exists (else the "&" is dropped for good), a plain name the
    // file in the owner object's folder, or in the template library's folder when the action has
    // no owner object or does not use its folder.
    ZQCString ResolveFilePath(ZQCAction* owner, const char* extension);

    ZQCString m_Name;
    ZQCTypeId m_Kind;
    std::int32_t m_CreationValue { 0 };
    // Made by Initialise; holds the owner actions without owning them.
    std::unique_ptr<ZQCRefList> m_Owners;
    ZQCAction* m_CurrentOwner { nullptr };

private:
    enum class Notice { Reset, Done };
    ZQCBool NotifyOwners(Notice notice);

    ZQCBool m_Released { false };
};

// The live media list: owns its resources, in creation order.
class ZQCMediaList : public ZQCOwningList<ZQCMedia> {
public:
    ZQCMediaList() = default;
    ~ZQCMediaList() override = default;
};
