// WNetGetConnectionA: the network name a drive letter is connected to, as the drive table keeps it.
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"

#include <cstring>

DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length)
{
    if (!localName || !length || localName[0] == '\0' || localName[1] != ':' || localName[2] != '\0')
        return ERROR_BAD_DEVICE;
    const std::string* connection = plat::NetworkConnection(localName[0]);
    if (connection == nullptr)
        return ERROR_BAD_DEVICE;
    if (connection->empty())
        return ERROR_NOT_CONNECTED;
    if (!remoteName || *length <= connection->size()) {
        *length = static_cast<DWORD>(connection->size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(remoteName, connection->c_str(), connection->size() + 1);
    return NO_ERROR;
}
