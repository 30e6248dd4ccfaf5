// The handles LoadIconA and LoadCursorA give out: stock icons and cursors, and the program's own
// icon and cursor resources.
#pragma once

#include "platform/core/kernel/ResourceTable.h"

namespace plat {

// What an HICON or HCURSOR handle stands for: a stock icon or cursor (stockId, such as 32512 for
// the arrow; entry null) or one of the program's ICON or CURSOR resources (entry; stockId 0).
struct IconRecord {
    bool isCursor;
    std::uint16_t stockId;
    const ResourceEntry* entry;
};

// The record behind a handle from LoadIconA or LoadCursorA, or null for any other value.
const IconRecord* FindIconRecord(const void* handle);

// Drops the records of the program's icons and cursors; their resource table is being replaced.
void ForgetProgramIcons();

}
