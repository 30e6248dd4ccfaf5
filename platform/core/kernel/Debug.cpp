// OutputDebugString: the program's debug notes go to the layer's log while debug traces are on, as
// they reach a debugger only when one listens.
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
    plat::Trace("debug: %.*s", static_cast<int>(length), text);
}
