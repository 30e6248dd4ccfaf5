// The multimedia file calls over RIFF files: opening a file by name or a block of memory, reading
// and seeking, descending into chunks and ascending out of them. Only reading is provided.
#pragma once

#include "platform/win32/Types.h"
#include "platform/win32/Wave.h"

#include <cstdio>

using FOURCC = DWORD;
using HPSTR = char*;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | static_cast<FOURCC>(static_cast<BYTE>(b)) << 8
        | static_cast<FOURCC>(static_cast<BYTE>(c)) << 16 | static_cast<FOURCC>(static_cast<BYTE>(d)) << 24;
}

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
// The memory I/O procedure: MMIOINFO's pchBuffer and cchBuffer are the file.
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

// mmioOpen flags.
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// mmioDescend flags.
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
// mmioStringToFOURCC flag.
constexpr UINT MMIO_TOUPPER = 0x0010;

constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    void* pIOProc;
    UINT wErrorRet;
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

// Opens the named file for reading, or, when info names FOURCC_MEM, the info's buffer of
// cchBuffer bytes (the caller keeps it alive until the close). Null on failure, with
// info->wErrorRet set when info is given (MMIOERR_CANNOTOPEN; writing is refused the same way).
HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags);
HMMIO mmioOpen(LPSTR name, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Reads up to count bytes from the position: the number read (0 at the end), or -1 on error.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG count);
// origin SEEK_SET, SEEK_CUR or SEEK_END: the new position, or -1 for a bad handle or a position
// before the start (or, over memory, past the end).
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Without a flag: reads the chunk header at the position (and a RIFF or LIST chunk's form type).
// MMIO_FINDCHUNK: from the position, the first chunk whose id is chunk->ckid; MMIO_FINDRIFF and
// MMIO_FINDLIST: the first RIFF or LIST chunk whose form type is chunk->fccType. The search ends
// at the end of the parent's data when a parent is given, else at the end of the file. Fills the
// chunk (dwDataOffset: where its data starts) and leaves the file at its data, after the form
// type of a RIFF or LIST chunk. MMIOERR_CHUNKNOTFOUND when no header is found whole.
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
// Moves to the end of the chunk's data and its pad byte; MMIOERR_CANNOTSEEK when that fails.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// The first four characters of the text, blanks after a shorter one; upper-cased only with
// MMIO_TOUPPER.
FOURCC mmioStringToFOURCCA(LPCSTR text, UINT flags);
FOURCC mmioStringToFOURCC(LPCSTR text, UINT flags);
