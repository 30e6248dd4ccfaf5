// The table engine's 16-bit status codes, the translation of the file layer's last error into
// them, and the text a message box shows for a status.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

// 0 is success; every failure is a code from 9501 to 9627. Codes marked "system" arise only from
// the file layer's last error.
constexpr std::int16_t kDbfOk = 0;
constexpr std::int16_t kDbfDriveNotReady = 9501;      // system
constexpr std::int16_t kDbfPathNotFound = 9502;       // system
constexpr std::int16_t kDbfDeviceBusy = 9503;         // system
constexpr std::int16_t kDbfFileExists = 9504;         // system
constexpr std::int16_t kDbfFileNotFound = 9505;       // system
constexpr std::int16_t kDbfDamaged = 9506;            // header or descriptors unreadable or unwritable
constexpr std::int16_t kDbfSharingViolation = 9510;   // system
constexpr std::int16_t kDbfWriteProtected = 9511;     // system
constexpr std::int16_t kDbfCannotOpen = 9512;         // system
constexpr std::int16_t kDbfSubstitutedPath = 9514;    // system
constexpr std::int16_t kDbfNetworkDenied = 9521;      // system
constexpr std::int16_t kDbfWriteFailed = 9522;        // appending or deleting could not write
constexpr std::int16_t kDbfOutOfRange = 9531;         // a record number or number text out of range
constexpr std::int16_t kDbfBadArgument = 9533;        // a bad mode, field list, template or key
constexpr std::int16_t kDbfOutOfMemory = 9540;
constexpr std::int16_t kDbfDiskFull = 9541;           // system
constexpr std::int16_t kDbfTooManyOpenFiles = 9570;   // system
constexpr std::int16_t kDbfNoSuchField = 9574;        // a field name the table does not have
constexpr std::int16_t kDbfBadField = 9575;           // a field index or accessor that names no field
constexpr std::int16_t kDbfNoTable = 9576;            // a record object bound to no table
constexpr std::int16_t kDbfNoMatch = 9589;            // a search found nothing
constexpr std::int16_t kDbfEndOfTable = 9601;         // a skip past the last record
constexpr std::int16_t kDbfStartOfTable = 9602;       // a skip before the first record
constexpr std::int16_t kDbfNotOpenOrEmpty = 9605;     // no records, or no table yet
constexpr std::int16_t kDbfLockFailed = 9606;         // system
constexpr std::int16_t kDbfInvalidFileName = 9608;    // system
constexpr std::int16_t kDbfNoRoom = 9617;             // a field copied into a buffer of length 0
constexpr std::int16_t kDbfAccessDenied = 9619;       // system
constexpr std::int16_t kDbfWriteFault = 9624;         // system
constexpr std::int16_t kDbfRecordTooLong = 9625;      // fields adding up to more than 65535 bytes
constexpr std::int16_t kDbfGeneralFailure = 9626;     // system: every unlisted error, 0 included
constexpr std::int16_t kDbfStackOverflow = 9627;      // system

// The status for a Win32 error code of the file layer; 0 and every code not listed give
// kDbfGeneralFailure.
std::int16_t DbfStatusFromSystemError(DWORD error);

// "OK" for 0; otherwise the string-table entry numbered as the status when the program has one,
// else "Unknown Error". The text stays valid until the next call.
const char* DbfErrorText(std::int16_t status);
