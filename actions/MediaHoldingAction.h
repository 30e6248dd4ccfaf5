// The part every media action kind shares: the resource from the live media list it holds as one
// of the resource's owners, taken over by its copies.
#pragma once

#include "actions/ActionKinds.h"
#include "media/MediaList.h"

#include <utility>

namespace zq {

// An action kind that holds a resource of the Media class. The action is one of the resource's
// owners while it holds it: FindOrCreateMedia registers it, LetMediaGo (the kind's retirement)
// lets it go. A copy holds the source's resource as one more owner, or none when the source holds
// none or the registration fails; the kinds' own members are copied member-wise by their copy
// constructors, so a kind lists none of them.
template <class Media>
class MediaHoldingAction : public ZQCKeywordAction {
protected:
    MediaHoldingAction(ZQCTypeId id, ZQCTypeId resourceKind) : ZQCKeywordAction(id, resourceKind) { }
    MediaHoldingAction(const MediaHoldingAction& other) :
        ZQCKeywordAction(other),
        m_Media(other.m_Media != nullptr && other.m_Media->AttachOwner(this) ? other.m_Media : nullptr)
    {
    }
    ~MediaHoldingAction() override = default;

    // Lets the resource go once: the member is cleared before the release, which may delete it.
    void LetMediaGo()
    {
        if (Media* held = std::exchange(m_Media, nullptr))
            (void)ReleaseMedia(this, held);
    }

    Media* m_Media { nullptr };
};

}
