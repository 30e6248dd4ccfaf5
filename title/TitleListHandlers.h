// The names by which collage records ask for the title's list handlers: the wrap lists' "Main" and
// "Video", the key-facts index lists' "KFData" and "MapData" and the find-site lists' "GlobeData"
// and "FindSiteData" data handlers, registered with the
// display objects' registries for as long as the title object lives, with the saved-tour lists'
// "TourLoad" and "TourLst".
#pragma once

#include "actions/TourLists.h"
#include "objects/HandlerRegistry.h"

namespace zq {

class TitleListHandlers {
public:
    // Needs the display objects' state running; it must outlive this object.
    TitleListHandlers();

private:
    ZQCDataHandlerRegistration m_Main;
    ZQCDataHandlerRegistration m_Video;
    ZQCDataHandlerRegistration m_KeyFacts;
    ZQCDataHandlerRegistration m_Map;
    ZQCDataHandlerRegistration m_Globe;
    ZQCDataHandlerRegistration m_FindSite;

    zq::TourListHandlers m_TourLists;
};

}
