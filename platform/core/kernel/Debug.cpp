// OutputDebugString: the program's debug notes go to the layer's log.
#include "platform/win32/Debug.h"

#include "platform/core/layer/Log.h"

#include <cstring>

void OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr)
        return;
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    plat::Log("debug: %.*s", static_cast<int>(length), text);
}
