// The source of a PICS animation: a loose file, a "WINPICS" resource of the program or an item of
// the packed resource store, read in exact pieces by the player and by the wave queue that loads
// the animation's sound track from it.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Where an animation's bytes come from.
enum class PicsSource : int { File = 0, Resource = 1, Store = 2 };

class ZQCPicsStream {
public:
    // Opens the source: a file through OpenFileWithRetry (which reports a missing one), the
    // "WINPICS" resource of the name, or the store item of the name. IsOpen tells whether it did.
    ZQCPicsStream(const char* name, PicsSource mode);
    // Reads the bytes as a "WINPICS" resource's data; they must outlive the stream.
    ZQCPicsStream(const std::uint8_t* data, std::size_t size);
    // Closes the file or store item.
    virtual ~ZQCPicsStream();
    ZQCPicsStream(const ZQCPicsStream&) = delete;
    ZQCPicsStream& operator=(const ZQCPicsStream&) = delete;

    virtual ZQCBool IsOpen();
    // Reads exactly count bytes into buffer; false, with the position where it was for a resource,
    // when fewer are there.
    virtual ZQCBool Read(void* buffer, std::uint32_t count);
    // How many bytes are left to read; for a file or store item the bytes up to its end. A count
    // read from the source is never believed past this.
    virtual std::uint64_t Remaining();

protected:
    // A stream with no source, for streams over other bytes.
    ZQCPicsStream() = default;

private:
    PicsSource m_Mode { PicsSource::File };
    ZQCBool m_Open { false };
    HFILE m_File { HFILE_ERROR };
    std::unique_ptr<ZQCItemStreamBase> m_Item;
    const std::uint8_t* m_Start { nullptr };
    const std::uint8_t* m_End { nullptr };
    const std::uint8_t* m_At { nullptr };
};
