// The live media list's program-wide calls: finding or creating a resource by kind and name,
// releasing it, stopping every playing resource, and the shutdown flush of the idle-time scheduler.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>

class ZQCAction;
class ZQCMedia;
class ZQCMediaList;

// The first listed resource of the kind whose name equals the name, ignoring the case of A-Z, or
// a new one made, initialised and opened for the requester and listed; the requester becomes one
// of its owners. A found resource that is not open is opened again for the requester. Null when
// a new one cannot be made, initialised or opened.
ZQCMedia* FindOrCreateMedia(ZQCAction* requester, ZQCTypeId kind, const ZQCStringRef& name, std::int32_t creationValue);
// A new resource of the kind's class, owned by the caller; null, without a message, for a kind no
// floor registered or when memory runs out.
std::unique_ptr<ZQCMedia> CreateResource(ZQCTypeId kind);
// The same, with message 1125 for a kind no floor registered.
std::unique_ptr<ZQCMedia> CreateMediaOfKind(ZQCTypeId kind);
// The requester's media target binding lets go and the requester leaves the owners; the last
// owner to leave takes the resource off the list and deletes it (after the walk when one is
// running). True when the resource left the list.
ZQCBool ReleaseMedia(ZQCAction* requester, ZQCMedia* media);
// Drops every scheduled action, clears the engine's modal object, then stops every open playing
// resource and rewinds it when it still has owners; with rewindAll set every other open resource
// is rewound too, without it only those stopped in the middle. Asks for a refresh when something
// stopped. A nested call does nothing. True when something stopped.
ZQCBool StopAllMedia(ZQCBool rewindAll);
// The scheduler flush, then every playing resource stops, unrewound; true when any did.
ZQCBool StopPlayingMedia();
ZQCBool IsAnyMediaPlaying();
// The shutdown flush: ends every action the scheduler still holds; resources stay as they are.
// Always false.
ZQCBool FlushScheduledActions();
ZQCMediaList& GetMediaList();
