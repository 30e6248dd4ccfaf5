// Reading handler records and handler lists.
#include "engine/ZQCEventHandler.h"

#include "foundation/ZQCBinaryStream.h"

#include <utility>

ZQCEventHandler::~ZQCEventHandler()
{
    delete m_Actions;
}

ZQCBool ZQCEventHandler::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!reader.ReadField([&] { reader.ReadEventId(m_Event); }))
        return false;
    delete m_Actions;
    m_Actions = new ZQCActionSequence;
    if (!m_Actions->ReadFromStore(reader, owner)) {
        delete m_Actions;
        m_Actions = nullptr;
        return false;
    }
    return true;
}

ZQCBool ZQCHandlerList::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* handler = new ZQCEventHandler;
        if (!handler->Read(reader, owner) || !Append(handler)) {
            delete handler;
            return false;
        }
    }
    return true;
}
