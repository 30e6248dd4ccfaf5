// The last-error value. The program has one user-interface thread, but a posting thread may
// set it too, so the value is kept per thread as Win32 keeps it.
#include "platform/win32/Errors.h"

namespace {
thread_local DWORD t_LastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_LastError; }
void SetLastError(DWORD error) { t_LastError = error; }
