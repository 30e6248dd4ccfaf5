// GlobeLink's target, taken from the current find site when it fires.
#include "title/ZQCGlobeLinkAction.h"

#include "engine/ZQCPageLocation.h"
#include "title/ZQCTitleApp.h"

ZQCBool ZQCGlobeLinkAction::Fire()
{
    ZQCTitleApp* title = zq::RunningTitleApp();
    const ZQCFindSite* site = title != nullptr ? title->GetCurrentEntry() : nullptr;
    if (site == nullptr)
        return false;
    ZQCLinkRef key;
    (void)key.Set(site->m_LinkListId, 0, 0);
    if (!SetTargetByObject(key))
        return false;
    return ZQCPageLinkAction::Fire();
}
