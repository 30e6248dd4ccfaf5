// The media resource base: a named playable resource shared by the actions that play it.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

#include <cstdint>

// A named playable resource shared by the actions that play it; its constructor records its kind.
class ZQCMedia : public ZQCEngineObject {
public:
    explicit ZQCMedia(ZQCTypeId kind) { m_Kind = kind; m_Owners.SetOwnsItems(false); }
    ~ZQCMedia() override = default;

    ZQCTypeId GetKind() const { return m_Kind; }
    // Adds one more owner; the resource lives while it has any.
    ZQCBool AttachOwner(ZQCObject* owner) { return m_Owners.Append(owner); }
    ZQCBool DetachOwner(ZQCObject* owner) { return m_Owners.Remove(owner); }
    std::int32_t CountOwners() const { return m_Owners.GetCount(); }

private:
    ZQCTypeId m_Kind;
    ZQCList m_Owners;
};
