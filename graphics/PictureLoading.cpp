// Reading BMP files and store items into packed DIB blocks, and store pictures by name.
#include "graphics/PictureLoading.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/Dib.h"
#include "graphics/GifDecoder.h"
#include "graphics/GraphicsHost.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Memory.h"

#include <algorithm>

namespace {

// Turns BMP data into a packed DIB, which is the file without its 14-byte file header, held in a
// movable global block that the caller frees. The file and stream readers take the same path:
// measure by seeking to the end, rewind, check the header, allocate, then read the rest in one go.
// LoadImageFile sits on top: it opens a store item, probes its type and sends it to the BMP or GIF
// reader. A short read discards the block, so a BMP is returned whole or not at all.
constexpr std::int32_t kFileHeaderBytes = 14;
constexpr std::uint16_t kBmpSignature = 0x4D42;

bool IsBmpHeader(const BYTE (&header)[kFileHeaderBytes])
{
    // Read as little-endian, so the file must begin with the bytes 0x42, 0x4D.
    return plat::LoadLe16(header) == kBmpSignature;
}

// A movable zero-filled block of size bytes, locked into data; null with message 1094 when it
// cannot be had, and with message 1002 (the block freed) when it does not lock.
HGLOBAL AllocatePictureBlock(std::int64_t size, const char* name, BYTE*& data)
{
    data = nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    if (block == nullptr) {
        ErrorBoxOk(zq::msg::kBitmapMemory, name, static_cast<int>(FreeMemoryKilobytes()));
        return nullptr;
    }
    data = static_cast<BYTE*>(GlobalLock(block));
    if (data == nullptr) {
        GlobalFree(block);
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return nullptr;
    }
    return block;
}

// The file's packed DIB; null with why set when there is none.
HGLOBAL ReadBmpFile(HFILE file, const char* name, PictureFailure& why)
{
    // Set first so that the early returns below carry this reason; only a failed allocation or
    // success replaces it.
    why = PictureFailure::Unreadable;
    const LONG size = SeekFile(file, 0, FILE_END);
    SeekFile(file, 0, FILE_BEGIN);
    BYTE header[kFileHeaderBytes] {};
    if (ReadFileBlock(file, header, kFileHeaderBytes) < kFileHeaderBytes || !IsBmpHeader(header))
        return nullptr;
    // A file that is only a header holds no picture.
    if (size == HFILE_ERROR || size <= kFileHeaderBytes)
        return nullptr;
    // The header read has left the position at byte 14, so the data read below starts at the DIB
    // header. A 1078-byte file gives a block of 1064 bytes.
    const long length = size - kFileHeaderBytes;
    BYTE* data = nullptr;
    HGLOBAL block = AllocatePictureBlock(length, name, data);
    // The block's failure was told as it happened.
    if (block == nullptr) {
        why = PictureFailure::NoMemoryTold;
        return nullptr;
    }
    const bool read = HugeRead(file, data, length) == length;
    // Unlocked before the outcome is tested, so the block is unlocked whether it is freed or
    // returned.
    GlobalUnlock(block);
    if (!read) {
        GlobalFree(block);
        return nullptr;
    }
    why = PictureFailure::None;
    return block;
}

}

long FreeMemoryKilobytes()
{
    MEMORYSTATUS status {};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    // Divided before capping, so the figure in the message has at most six digits: 2 GB free is
    // 2097152 KB and shows as 999999.
    return static_cast<long>(std::min<DWORD>(status.dwAvailPhys / 1024, 999999));
}

HGLOBAL LoadBmpFile(HFILE file, const char* name, int& errorCode, PictureFailure* failure)
{
    if (name == nullptr)
        name = "";
    PictureFailure why = PictureFailure::None;
    HGLOBAL block = ReadBmpFile(file, name, why);
    // Written on success too, as None; errorCode is touched only on failure.
    if (failure != nullptr)
        *failure = why;
    if (block == nullptr) {
        OhNoItsAnError(zq::msg::kFileReadError, name);
        errorCode = 2;
    }
    return block;
}

HGLOBAL LoadBmpFromStream(ZQCItemStreamBase& stream, const char* name)
{
    if (name == nullptr)
        name = "";
    const std::int32_t size = stream.Seek(0, FILE_END);
    stream.Seek(0, FILE_BEGIN);
    BYTE header[kFileHeaderBytes] {};
    // Data that is not a BMP gives null without a message, unlike LoadBmpFile; here only a failed
    // allocation is reported.
    if (stream.Read(header, kFileHeaderBytes) < kFileHeaderBytes || !IsBmpHeader(header) || size <= kFileHeaderBytes)
        return nullptr;
    const std::int32_t length = size - kFileHeaderBytes;
    BYTE* data = nullptr;
    HGLOBAL block = AllocatePictureBlock(length, name, data);
    if (block == nullptr)
        return nullptr;
    const bool read = stream.Read(data, length) == length;
    GlobalUnlock(block);
    if (!read) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

ZQCDibBitmap LoadImageFile(const char* name)
{
    // Null for a null name, without a host or for an item the store lacks; the result is then an
    // empty bitmap.
    std::unique_ptr<ZQCItemStreamBase> stream = zq::OpenStoreItem(name);
    if (stream == nullptr)
        return {};
    ZQCDibBitmap bitmap;
    switch (ProbeImageStreamType(*stream)) {
    case kImageTypeBmp:
        // The reader rewinds the stream itself, so it does not matter where the probe left the
        // position.
        if (HGLOBAL dib = LoadBmpFromStream(*stream, name)) {
            // The packed block is only an intermediate: it is freed here whether or not the
            // conversion gave a bitmap.
            bitmap = DibHandleToBitmap(dib, zq::GetCurrentPalette(), name);
            GlobalFree(dib);
        }
        break;
    case kImageTypeGif: {
        // False asks for the item to be read into memory first. The decoder may set it to true
        // when it falls back to the stream, and that answer is dropped here.
        ZQCBool useFile = false;
        bitmap = LoadGifFromStream(stream.get(), useFile);
        break;
    }
    default:
        break;
    }
    return bitmap;
}
