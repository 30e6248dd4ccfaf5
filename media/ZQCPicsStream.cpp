// The sources of a PICS animation: a file, a "WINPICS" resource or a packed-store item.
#include "media/ZQCPicsStream.h"

#include "foundation/FileAccess.h"
#include "foundation/ProgramHandles.h"
#include "graphics/GraphicsHost.h"
#include "platform/win32/Files.h"
#include "platform/win32/Resources.h"

#include <cstring>
#include <limits>

namespace {

// Gives three kinds of source one exact-read interface: a constructor opens one and records
// success in m_Open, and Read and Remaining then branch on m_Mode. A resource is read in place
// between m_Start and m_End with m_At as its position, while a file or store item keeps its own
// position. Remaining leaves that position where it was, so a caller can check a count before
// reading it.
constexpr const char* kResourceType = "WINPICS";

}

ZQCPicsStream::ZQCPicsStream(const char* name, PicsSource mode)
    : m_Mode(mode)
{
    if (name == nullptr)
        return;
    switch (mode) {
    case PicsSource::File: {
        int error = 0;
        // Others may read the file while it is open here, but not write to it.
        m_File = OpenFileWithRetry(name, OF_READ | OF_SHARE_DENY_WRITE, error);
        m_Open = m_File != HFILE_ERROR;
        break;
    }
    case PicsSource::Resource: {
        const HINSTANCE instance = GetInstanceHandle();
        const HRSRC found = FindResourceA(instance, name, kResourceType);
        const HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        // A failure in finding, loading or locking the resource ends here as null, leaving the
        // stream closed.
        if (data == nullptr)
            break;
        m_Start = static_cast<const std::uint8_t*>(data);
        m_End = m_Start + SizeofResource(instance, found);
        m_At = m_Start;
        m_Open = true;
        break;
    }
    case PicsSource::Store:
        m_Item = zq::OpenStoreItem(name);
        m_Open = m_Item != nullptr;
        break;
    }
}

// Takes the resource mode so that Read and Remaining use the same pointer path; null data gives a
// closed stream whatever the size.
ZQCPicsStream::ZQCPicsStream(const std::uint8_t* data, std::size_t size)
    : m_Mode(PicsSource::Resource)
    , m_Open(data != nullptr)
    , m_Start(data)
    , m_End(data != nullptr ? data + size : nullptr)
    , m_At(data)
{
}

ZQCPicsStream::~ZQCPicsStream()
{
    // Only the file needs closing by hand: m_Item releases itself, and resource bytes are not
    // owned.
    if (m_File != HFILE_ERROR)
        CloseFile(m_File);
}

ZQCBool ZQCPicsStream::IsOpen()
{
    return m_Open;
}

ZQCBool ZQCPicsStream::Read(void* buffer, std::uint32_t count)
{
    if (!m_Open || buffer == nullptr)
        return false;
    if (count == 0)
        return true;
    switch (m_Mode) {
    case PicsSource::File:
        // The limit is tested first so that the cast cannot turn a large count negative.
        return count <= static_cast<std::uint32_t>(std::numeric_limits<long>::max())
            && ReadFileHuge(m_File, buffer, static_cast<long>(count)) == static_cast<long>(count);
    case PicsSource::Resource:
        // A read that would pass the end copies nothing.
        if (count > static_cast<std::uint64_t>(m_End - m_At))
            return false;
        // With 4 bytes left, a count of 4 gets here and moves m_At onto m_End; 5 was refused.
        std::memcpy(buffer, m_At, count);
        m_At += count;
        return true;
    case PicsSource::Store: {
        if (count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        return m_Item->Read(buffer, static_cast<std::int32_t>(count)) == static_cast<std::int32_t>(count);
    }
    }
    return false;
}

std::uint64_t ZQCPicsStream::Remaining()
{
    if (!m_Open)
        return 0;
    switch (m_Mode) {
    case PicsSource::File: {
        const LONG at = SeekFile(m_File, 0, FILE_CURRENT);
        const DWORD size = GetFileSizeOf(m_File);
        // Position 40 of 100 leaves 60. A position past the end gives 0, as the unsigned
        // subtraction would wrap.
        return at < 0 || size == 0xFFFFFFFFu || static_cast<DWORD>(at) > size ? 0 : size - static_cast<DWORD>(at);
    }
    case PicsSource::Resource:
        return static_cast<std::uint64_t>(m_End - m_At);
    case PicsSource::Store: {
        const std::int32_t at = m_Item->Seek(0, FILE_CURRENT);
        const std::int32_t end = m_Item->Seek(0, FILE_END);
        if (at < 0 || end < at)
            return 0;
        // Finding the end moved the item, so the next Read needs the old position back.
        m_Item->Seek(at, FILE_BEGIN);
        return static_cast<std::uint64_t>(end - at);
    }
    }
    return 0;
}
