// Reading handler records and handler lists.
#include "engine/ZQCEventHandler.h"

#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"

#include <utility>

// Turns stored handler lists into objects: the list makes one handler per record, and each handler
// reads its event id and then its actions from the same reader, so the stored order must be kept.
ZQCEventHandler::~ZQCEventHandler() = default;

ZQCBool ZQCEventHandler::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!reader.ReadField([&] { reader.ReadEventId(m_Event); }))
        return false;
    m_Actions.reset();
    std::unique_ptr<ZQCActionSequence> actions = zq::MakeNoThrow<ZQCActionSequence>();
    if (actions == nullptr || !actions->ReadFromStore(reader, owner))
        return false;
    m_Actions = std::move(actions);
    return true;
}

ZQCBool ZQCHandlerList::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCEventHandler> handler = zq::MakeNoThrow<ZQCEventHandler>();
        // A record joins the list only once it has been read whole; the one that fails is freed on
        // return.
        if (handler == nullptr || !handler->Read(reader, owner) || !Append(std::move(handler)))
            return false;
    }
    return true;
}
