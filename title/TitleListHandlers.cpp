// The registrations of the title's list handlers.
#include "title/TitleListHandlers.h"

#include "foundation/Allocation.h"
#include "objects/ObjectsState.h"
#include "title/ZQCGlobeCollageData.h"
#include "title/ZQCKeyFactsIndex.h"
#include "title/ZQCWrapListBoxData.h"

#include <memory>
#include <new>

namespace {

// Binds six names in one data-handler registry to instances of a single factory template. The
// constructor hands over functions, not objects, so it builds no list handler itself.
template <typename Handler>
std::unique_ptr<ZQCObject> MakeHandler()
{
    return zq::MakeNoThrow<Handler>();
}

}

// ObjectsFloor() is called again for each registration, so the state behind it must exist before
// the first initialiser runs. Destruction undoes the members in reverse order.
zq::TitleListHandlers::TitleListHandlers()
    : m_Main(ObjectsFloor().dataHandlers, "Main", MakeHandler<ZQCWrapListBoxData>)
    , m_Video(ObjectsFloor().dataHandlers, "Video", MakeHandler<ZQCVideoWrapListBoxData>)
    , m_KeyFacts(ObjectsFloor().dataHandlers, "KFData", MakeHandler<ZQCKeyFactsIndex>)
    , m_Map(ObjectsFloor().dataHandlers, "MapData", MakeHandler<ZQCMapIndex>)
    , m_Globe(ObjectsFloor().dataHandlers, "GlobeData", MakeHandler<ZQCGlobeCollageData>)
    , m_FindSite(ObjectsFloor().dataHandlers, "FindSiteData", MakeHandler<ZQCFindSiteCollageData>)
{
}
