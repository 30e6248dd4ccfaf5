// The date a test gives the table engine's header writes in place of the host's calendar, so a
// written header can be compared byte for byte. Only tests and the table engine include this header.
#pragma once

#include "foundation/ZQCDbfTable.h"

// Where header writes take today's date from; false when the clock cannot give one. Null puts the
// host's calendar back.
using DbfDateSource = bool (*)(DbfDate& today);
void SetDbfDateSource(DbfDateSource source);
