// The display-object base's record reading and its answer to the engine.
#include "pages/ZQCDisplayObject.h"

ZQCBool ZQCDisplayObject::ReadFromStore(ZQCBinaryReader&, ZQCTypeId kind)
{
    m_KindId = kind;
    return false;
}

namespace zq {

ZQCBool DisplayObjectOwnsCapture(const ZQCDisplayObject& object)
{
    return object.TestStyle(ZQCDisplayObject::OwnCapture);
}

}
