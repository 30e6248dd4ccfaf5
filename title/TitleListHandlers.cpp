// The registrations of the title's list handlers.
#include "title/TitleListHandlers.h"

#include "objects/ObjectsState.h"
#include "title/ZQCGlobeCollageData.h"
#include "title/ZQCKeyFactsIndex.h"
#include "title/ZQCWrapListBoxData.h"

#include <new>

namespace {

template <typename Handler>
ZQCObject* MakeHandler()
{
    return new (std::nothrow) Handler;
}

}

zq::TitleListHandlers::TitleListHandlers()
    : m_Main(ObjectsFloor().dataHandlers, "Main", MakeHandler<ZQCWrapListBoxData>)
    , m_Video(ObjectsFloor().dataHandlers, "Video", MakeHandler<ZQCVideoWrapListBoxData>)
    , m_KeyFacts(ObjectsFloor().dataHandlers, "KFData", MakeHandler<ZQCKeyFactsIndex>)
    , m_Map(ObjectsFloor().dataHandlers, "MapData", MakeHandler<ZQCMapIndex>)
    , m_Globe(ObjectsFloor().dataHandlers, "GlobeData", MakeHandler<ZQCGlobeCollageData>)
    , m_FindSite(ObjectsFloor().dataHandlers, "FindSiteData", MakeHandler<ZQCFindSiteCollageData>)
{
}
