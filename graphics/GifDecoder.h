// The program's own GIF decoder: the first image of a GIF87a or GIF89a file as an 8-bit top-down
// DIB section whose colour table is the engine's current palette. The GIF's colour tables and
// transparency are read past: its pixel values are indices into the title's palette. Interlaced
// rows stay in the order they are stored.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/ZQCColour.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

class ZQCImageSource;

// Error codes of DecodeGif.
constexpr int kGifNoReadFailure = 0;
constexpr int kGifShortRead = 1;
constexpr int kGifNotAGif = 2;
constexpr int kGifNoMemory = 3;
constexpr int kGifNoMemoryTold = 4;

// Decodes the source's first image (the source is rewound first) and deletes the source. errorCode
// is 0, 1 when a header, colour table, descriptor or extension came up short, 2 when the data is
// not a GIF, 3 when no DIB section could be had, or 4 when the work tables could not (message
// 1002 told it). Null also, errorCode 0, for a bad code size, a size of 0 or above 32767, or no
// image. Data ending inside the image keeps the rows decoded.
ZQCDibBitmap DecodeGif(std::unique_ptr<ZQCImageSource> source, int& errorCode);

// The GIF file open on the handle (the caller opens and closes it). With useFile false the file is
// read into memory first; when that fails useFile becomes true and the named file is read through
// a buffered file source. Null when the file source cannot open the file.
ZQCDibBitmap LoadGifBitmap(HFILE file, const char* name, int& errorCode, ZQCBool& useFile);

// The same for an item stream of the packed resource store (not owned): read into memory, or with
// useFile (or when that fails) straight from the stream. Null for a null stream.
ZQCDibBitmap LoadGifFromStream(ZQCItemStreamBase* stream, ZQCBool& useFile);
