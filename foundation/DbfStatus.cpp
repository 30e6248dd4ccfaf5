// The mapping of the file layer's Win32 errors to table statuses, and the last status text.
#include "foundation/DbfStatus.h"

#include "foundation/FoundationState.h"
#include "foundation/ZQCString.h"

namespace {

// One Win32 error code and the table status it is reported as.
struct ErrorRow {
    DWORD error;
    std::int16_t status;
};

// Several errors may share a status, but each error code has one row, so the order of rows does
// not affect the result.
constexpr ErrorRow kSystemErrors[] = {
    { 21, kDbfDriveNotReady },
    { 3, kDbfPathNotFound }, { 15, kDbfPathNotFound }, { 20, kDbfPathNotFound }, { 144, kDbfPathNotFound },
    { 267, kDbfPathNotFound },
    { 170, kDbfDeviceBusy },
    { 80, kDbfFileExists },
    { 2, kDbfFileNotFound },
    { 255, kDbfDamaged },
    { 32, kDbfSharingViolation }, { 148, kDbfSharingViolation },
    { 19, kDbfWriteProtected }, { 33, kDbfWriteProtected }, { 108, kDbfWriteProtected },
    { 12, kDbfCannotOpen }, { 82, kDbfCannotOpen }, { 110, kDbfCannotOpen }, { 1005, kDbfCannotOpen },
    { 146, kDbfSubstitutedPath }, { 147, kDbfSubstitutedPath },
    { 65, kDbfNetworkDenied }, { 86, kDbfNetworkDenied }, { 994, kDbfNetworkDenied },
    { 111, kDbfOutOfRange },
    { 6, kDbfBadArgument }, { 24, kDbfBadArgument }, { 55, kDbfBadArgument }, { 87, kDbfBadArgument },
    { 122, kDbfBadArgument }, { 132, kDbfBadArgument }, { 161, kDbfBadArgument }, { 183, kDbfBadArgument },
    { 186, kDbfBadArgument }, { 254, kDbfBadArgument },
    { 8, kDbfOutOfMemory },
    { 14, kDbfDiskFull }, { 39, kDbfDiskFull }, { 112, kDbfDiskFull },
    { 4, kDbfTooManyOpenFiles }, { 18, kDbfTooManyOpenFiles }, { 36, kDbfTooManyOpenFiles },
    { 113, kDbfTooManyOpenFiles },
    { 38, kDbfEndOfTable },
    { 131, kDbfStartOfTable },
    { 167, kDbfLockFailed }, { 173, kDbfLockFailed }, { 174, kDbfLockFailed },
    { 123, kDbfInvalidFileName },
    { 5, kDbfAccessDenied },
    { 29, kDbfWriteFault },
    { 1001, kDbfStackOverflow },
};

}

namespace zq {

// The last status text, which each DbfErrorText call replaces.
struct DbfStatusState {
    // Kept in the foundation state so that the pointer DbfErrorText returns outlives the call.
    ZQCString lastText;
};

FoundationPart<DbfStatusState> MakeDbfStatusState()
{
    return FoundationPart<DbfStatusState>(new DbfStatusState);
}

// Defined here because DbfStatusState is complete only in this file, and delete needs the full
// type to run the string's destructor.
void FoundationStateDeleter::operator()(DbfStatusState* state) const
{
    delete state;
}

}

namespace {

ZQCString& LastStatusText()
{
    return zq::Foundation().dbfStatus->lastText;
}

}

// Scans the table for the error: 144 gives kDbfPathNotFound. Call it only after a failure, since 0
// has no row and comes back as kDbfGeneralFailure.
std::int16_t DbfStatusFromSystemError(DWORD error)
{
    for (const ErrorRow& row : kSystemErrors)
        if (row.error == error)
            return row.status;
    return kDbfGeneralFailure;
}

const char* DbfErrorText(std::int16_t status)
{
    // Answers with a literal and leaves the stored text, and pointers to it, untouched.
    if (status == kDbfOk)
        return "OK";
    ZQCString& text = LastStatusText();
    // The status itself is the string resource id. The sign test comes first because a negative
    // status would turn into a huge id when cast, -1 becoming 4294967295.
    if (status > 0 && text.LoadResourceString(static_cast<std::uint32_t>(status)))
        return text.GetText();
    // Reached for negative statuses and for those without a string resource. The returned pointer
    // holds only until the stored text is next replaced, so callers that keep it must copy it.
    text = "Unknown Error";
    return text.GetText();
}
