// The multimedia file calls: each open mmio file reads either a file through the layer's handle
// calls or a block of the caller's memory. Chunk sizes come from the file and are never trusted:
// positions are kept in 64 bits and a search stops at the first header that is not whole.
#include "platform/win32/Mmio.h"

#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace plat {

// Lets callers read a file or a memory block through one kind of handle and walk its chunks.
// mmioOpenA adds an entry to the list kept in the layer's state, and the other calls look it up by
// handle. MoveTo and ReadAt hide which source is behind an entry and keep its position, on which
// the chunk calls build: mmioDescend reads headers until one matches, and mmioAscend jumps past
// the end of a chunk. Opening or closing changes the list, so a pointer to an entry must not be
// kept across either.
struct MmioState {
    struct Open {
        HMMIO handle;
        // A file, or else memory of size bytes.
        HFILE file = HFILE_ERROR;
        const BYTE* memory = nullptr;
        std::int64_t size = 0;
        // For a file this mirrors the handle's own position, so both have to move together.
        std::int64_t position = 0;
    };
    std::vector<Open> files;
};

// Files left open are closed with the layer's file state, which outlives this part.
void StateDeleter::operator()(MmioState* state) const { delete state; }

StatePtr<MmioState> MakeMmioState() { return StatePtr<MmioState>(new MmioState); }

}

namespace {

using plat::MmioState;

// A null handle matches nothing. The pointer goes into the vector and holds only until the next
// open or close.
MmioState::Open* Find(HMMIO handle)
{
    for (MmioState::Open& open : plat::Layer().mmio->files)
        if (handle != nullptr && open.handle == handle)
            return &open;
    return nullptr;
}

// Moves to an absolute position; false, unmoved, for one before the start or past the end of
// memory, or one the file refuses.
bool MoveTo(MmioState::Open& open, std::int64_t position)
{
    // The upper limit is the largest LONG, the type in which _llseek takes the offset and mmioSeek
    // returns the position.
    if (position < 0 || position > 0x7FFFFFFF)
        return false;
    if (open.memory != nullptr || open.file == HFILE_ERROR) {
        // The position just past the last byte is allowed; a read there returns 0.
        if (position > open.size)
            return false;
    } else if (_llseek(open.file, static_cast<LONG>(position), FILE_BEGIN) == HFILE_ERROR) {
        return false;
    }
    open.position = position;
    return true;
}

// Reads up to count bytes; the number read, or -1.
LONG ReadAt(MmioState::Open& open, BYTE* buffer, LONG count)
{
    // A count of 0 succeeds without touching the buffer, which mmioRead lets be null in that case.
    if (count <= 0)
        return count == 0 ? 0 : -1;
    if (open.memory != nullptr || open.file == HFILE_ERROR) {
        const std::int64_t available = std::max<std::int64_t>(open.size - open.position, 0);
        const LONG copied = static_cast<LONG>(std::min<std::int64_t>(count, available));
        if (copied > 0)
            std::memcpy(buffer, open.memory + open.position, static_cast<std::size_t>(copied));
        open.position += copied;
        return copied;
    }
    const long got = _hread(open.file, buffer, count);
    if (got == HFILE_ERROR)
        return -1;
    // Advances by what was really read, which may be less than count; a failed read leaves the
    // position as it was.
    open.position += got;
    return static_cast<LONG>(got);
}

DWORD Le32(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16
        | static_cast<DWORD>(bytes[3]) << 24;
}

// Reads the chunk header at the position into chunk; false when it is not whole.
bool ReadHeader(MmioState::Open& open, MMCKINFO& chunk)
{
    BYTE header[8];
    if (ReadAt(open, header, 8) != 8)
        return false;
    chunk.ckid = Le32(header);
    chunk.cksize = Le32(header + 4);
    chunk.fccType = 0;
    chunk.dwFlags = 0;
    // Taken before the type is read, because cksize counts the type as well. For a RIFF header at
    // 0 the data offset is 8 while the position ends at 12.
    chunk.dwDataOffset = static_cast<DWORD>(open.position);
    if (chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) {
        BYTE type[4];
        if (ReadAt(open, type, 4) != 4)
            return false;
        chunk.fccType = Le32(type);
    }
    return true;
}

}

HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    // Every failure goes through here, so the error code reaches the caller's info whenever there
    // is one.
    auto refuse = [info](MMRESULT error) -> HMMIO {
        if (info != nullptr)
            info->wErrorRet = error;
        return nullptr;
    };
    if ((flags & (MMIO_WRITE | MMIO_READWRITE)) != 0) {
        plat::Log("mmioOpen: only reading is provided");
        return refuse(MMIOERR_CANNOTOPEN);
    }
    MmioState::Open open;
    if (info != nullptr && info->fccIOProc == FOURCC_MEM) {
        if (info->pchBuffer == nullptr || info->cchBuffer < 0)
            return refuse(MMIOERR_CANNOTOPEN);
        // The bytes are not copied: the caller's buffer must stay alive and in place until
        // mmioClose. The name is ignored for memory.
        open.memory = reinterpret_cast<const BYTE*>(info->pchBuffer);
        open.size = info->cchBuffer;
    } else {
        if (name == nullptr)
            return refuse(MMIOERR_CANNOTOPEN);
        OFSTRUCT of {};
        open.file = OpenFile(name, &of, OF_READ);
        if (open.file == HFILE_ERROR)
            return refuse(MMIOERR_CANNOTOPEN);
    }
    open.handle = plat::NewHandle<HMMIO>(plat::HandleKind::Multimedia);
    if (open.handle == nullptr) {
        // The file is already open here but not yet in the list, so nothing else would close it.
        if (open.file != HFILE_ERROR)
            _lclose(open.file);
        return refuse(MMIOERR_OUTOFMEMORY);
    }
    plat::Layer().mmio->files.push_back(open);
    if (info != nullptr) {
        info->wErrorRet = 0;
        info->hmmio = open.handle;
    }
    return open.handle;
}

HMMIO mmioOpen(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    return mmioOpenA(name, info, flags);
}

MMRESULT mmioClose(HMMIO file, UINT)
{
    auto& files = plat::Layer().mmio->files;
    const auto found = std::find_if(files.begin(), files.end(), [file](const MmioState::Open& open) { return file != nullptr && open.handle == file; });
    if (found == files.end())
        return MMSYSERR_INVALHANDLE;
    // Only entries with a file have something to close; a memory block stays with the caller.
    if (found->file != HFILE_ERROR)
        _lclose(found->file);
    files.erase(found);
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO file, HPSTR buffer, LONG count)
{
    MmioState::Open* open = Find(file);
    if (open == nullptr || (buffer == nullptr && count > 0))
        return -1;
    return ReadAt(*open, reinterpret_cast<BYTE*>(buffer), count);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin)
{
    MmioState::Open* open = Find(file);
    if (open == nullptr)
        return -1;
    std::int64_t base = 0;
    if (origin == SEEK_CUR) {
        base = open->position;
    } else if (origin == SEEK_END) {
        if (open->memory != nullptr || open->file == HFILE_ERROR) {
            base = open->size;
        } else {
            // The length of a file is found by seeking to its end. The old position is restored at
            // once, so that if MoveTo then refuses the target, the handle and the stored position
            // still agree.
            const LONG end = _llseek(open->file, 0, FILE_END);
            if (end == HFILE_ERROR || _llseek(open->file, static_cast<LONG>(open->position), FILE_BEGIN) == HFILE_ERROR)
                return -1;
            base = end;
        }
    } else if (origin != SEEK_SET) {
        return -1;
    }
    // The sum is made in 64 bits, so a large offset cannot wrap. With 100 bytes and an offset of
    // -10 from the end, the position becomes 90.
    if (!MoveTo(*open, base + offset))
        return -1;
    return static_cast<LONG>(open->position);
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    MmioState::Open* open = Find(file);
    if (open == nullptr || chunk == nullptr)
        return MMSYSERR_INVALHANDLE;
    // Without a find flag the very next header is taken, whatever its id, and parent plays no
    // part.
    if ((flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) == 0)
        return ReadHeader(*open, *chunk) ? MMSYSERR_NOERROR : MMIOERR_CHUNKNOTFOUND;
    // For RIFF and LIST searches the caller's ckid is ignored and fccType must hold the wanted
    // type; a plain chunk search compares ckid alone.
    const FOURCC wantedId = (flags & MMIO_FINDRIFF) != 0 ? FOURCC_RIFF : (flags & MMIO_FINDLIST) != 0 ? FOURCC_LIST : chunk->ckid;
    const FOURCC wantedType = chunk->fccType;
    const bool typed = (flags & (MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
    // A parent's data ends at its data offset plus its size; without one the search runs on to
    // the end of the file, where the header read comes up short.
    const std::int64_t end = parent != nullptr ? std::int64_t { parent->dwDataOffset } + parent->cksize : INT64_MAX;
    for (;;) {
        // A header needs 8 bytes, so fewer than that before the parent's end means there are no
        // more chunks in it.
        if (open->position + 8 > end)
            return MMIOERR_CHUNKNOTFOUND;
        // Read into a local, so a search that fails leaves the caller's chunk as it was. The
        // position is not put back, so seek before searching again from the start.
        MMCKINFO found {};
        if (!ReadHeader(*open, found))
            return MMIOERR_CHUNKNOTFOUND;
        if (found.ckid == wantedId && (!typed || found.fccType == wantedType)) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even length: 5 bytes of data at offset 20 put the next header at
        // 26. A list that does not match is skipped whole, not searched inside. Each pass moves on
        // by at least the 8 header bytes, so the loop ends even with sizes of 0.
        const std::int64_t next = std::int64_t { found.dwDataOffset } + found.cksize + (found.cksize & 1);
        if (next > end || !MoveTo(*open, next))
            return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT)
{
    MmioState::Open* open = Find(file);
    if (open == nullptr || chunk == nullptr)
        return MMSYSERR_INVALHANDLE;
    // Depends only on the offset and size that mmioDescend stored in chunk, so it works from
    // wherever reading stopped inside the chunk.
    const std::int64_t end = std::int64_t { chunk->dwDataOffset } + chunk->cksize + (chunk->cksize & 1);
    return MoveTo(*open, end) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

FOURCC mmioStringToFOURCCA(LPCSTR text, UINT flags)
{
    // Short text is filled up with spaces, so "wav" gives 'wav ', and null or empty text gives
    // four spaces. Characters after the fourth are ignored.
    char code[4] = { ' ', ' ', ' ', ' ' };
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (int i = 0; text != nullptr && i < 4 && text[i] != '\0'; ++i)
        code[i] = (flags & MMIO_TOUPPER) != 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))) : text[i];
    return mmioFOURCC(code[0], code[1], code[2], code[3]);
}

FOURCC mmioStringToFOURCC(LPCSTR text, UINT flags)
{
    return mmioStringToFOURCCA(text, flags);
}
