// The data stream of a PICS animation, as the wave queue reads the animation's sound track from
// it: whether it is open, and a read of so many bytes.
#pragma once

#include "foundation/ZQCObject.h"

#include <cstdint>

class ZQCPicsStream {
public:
    virtual ~ZQCPicsStream() = default;
    virtual ZQCBool IsOpen() = 0;
    // Reads exactly count bytes into buffer; false when fewer could be read.
    virtual ZQCBool Read(void* buffer, std::uint32_t count) = 0;
};
