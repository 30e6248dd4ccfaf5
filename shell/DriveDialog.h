// The drive and directory chooser that the data path search and file opening fall back on.
#pragma once

#include "foundation/ZQCObject.h"

#include <cstdint>

// Lets the user choose where the data lie: with drive class 7 a drive and a directory, with any
// other class a drive alone. True when the user chose (the choice is then the data directory,
// stored with SetDataPath); false when the user cancelled.
ZQCBool ChooseDriveDialog(std::int32_t driveClass);
