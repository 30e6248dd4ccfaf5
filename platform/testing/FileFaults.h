// Failures a test, or the driver of a headless run, puts in the way of the layer's files, as a
// failing disk or a write-protected file would. Only tests, the driver's "fault" command and the
// files that keep the faults include this header.
#pragma once

#include "platform/win32/Types.h"

namespace plat {

// The host-file operations a fault can be put in the way of.
enum class HostFileFault {
    Read,   // a read answers the error
    Write,  // a write answers the error (ENOSPC is a full disk)
    Sync,   // flushing to the disk answers the error
    Rename, // putting a replacement in place answers the error
};

// Makes an operation of that kind fail with the errno value: the next one, or the one after skip
// operations of the kind have gone through (a read failing part way into a file). 0 cancels.
// Kept for the run.
void InjectHostFileFault(HostFileFault fault, int error, int skip = 0);

// Makes the next OpenFile fail with the given nErrCode (the CD-ROM codes 101 to 104 arise only
// this way); 0 cancels.
void InjectOpenFileError(WORD errorCode);
// Makes the next OpenFile that asks for write access (OF_WRITE, OF_READWRITE or OF_CREATE) fail
// with the given nErrCode, as a write-protected file would (5 is access denied); opens for reading
// go through meanwhile. 0 cancels.
void InjectWriteOpenError(WORD errorCode);

}
