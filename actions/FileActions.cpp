// The file actions.
#include "actions/FileActions.h"

#include "objects/ZQCFileHotspots.h"

ZQCBool ZQCFileCommandAction::Execute()
{
    // A null owner casts to null as well, so the one test below covers both cases.
    auto* hotspot = dynamic_cast<ZQCFileOpenHotspot*>(GetOwner());
    if (hotspot == nullptr)
        return false;
    return hotspot->Create();
}
