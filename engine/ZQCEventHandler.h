// Event handlers, each an event id with the action sequence it runs, and the handler list that
// every event object, template and the template library carry, with its stored form.
#pragma once

#include "engine/ZQCAction.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

#include <concepts>
#include <memory>

class ZQCEventObject;

class ZQCEventHandler : public ZQCObject {
public:
    ZQCEventHandler() = default;
    // The sequence goes with its actions.
    ~ZQCEventHandler() override;
    ZQCEventHandler(const ZQCEventHandler&) = delete;
    ZQCEventHandler& operator=(const ZQCEventHandler&) = delete;

    // Reads a BE16 event id and a stored action list; owner (null for the template library's
    // handlers) is handed to every action's reader. On failure the record has no sequence.
    ZQCBool Read(ZQCBinaryReader& reader, ZQCEventObject* owner);

    ZQCTypeId m_Event;
    std::unique_ptr<ZQCActionSequence> m_Actions;
};

// The handler records in stored order; owns them. Several records may carry one event id; all run,
// in list order.
class ZQCHandlerList : public ZQCOwningList<ZQCEventHandler> {
public:
    ZQCHandlerList() = default;
    ~ZQCHandlerList() override = default;

    // Reads a BE16 count (none when 0 or negative) and that many records, appending each. Stops
    // with false at the first record that fails; the records before it stay. The stream position
    // is then undefined and the owner's whole record unreadable.
    ZQCBool Read(ZQCBinaryReader& reader, ZQCEventObject* owner);
};
