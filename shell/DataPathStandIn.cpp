// The data directory as the settings name it.
#include "shell/Startup.h"

// FIXME: the search and the drive and directory dialog replace this with the data path's own Part.
ZQCBool LocateDataPath()
{
    return true;
}
