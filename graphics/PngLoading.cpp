// The front end around libpng. libpng reports an error by jumping back to the setjmp of the
// phase that called it, so each phase that calls the library is a plain function holding nothing
// that needs destruction; the section and the row pointers are made between the phases.
#include "graphics/PngLoading.h"

#include "foundation/FileAccess.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "platform/win32/Memory.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstring>

namespace {

constexpr png_uint_32 kLargestSide = 32767;
constexpr png_alloc_size_t kLargestAncillaryChunk = 8u << 20;
constexpr png_alloc_size_t kLargestLibraryBlock = 16u << 20;
constexpr png_uint_32 kMostAncillaryChunks = 1000;

// The file is read ahead through a buffer of this size: the library asks for each chunk's
// header, data and check value apart, a few bytes at a time, and each read of the file is a call
// into the system.
constexpr std::size_t kReadAheadBytes = 32 * 1024;

// One load's state, shared with the library's callbacks through the read structure.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    HFILE file = HFILE_ERROR;
    png_color palette[256] {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    png_size_t rowBytes = 0;
    png_bytepp rows = nullptr;
    // Bytes read from the file ahead of the library: readAhead[next .. end) are still to come.
    BYTE readAhead[kReadAheadBytes];
    std::size_t next = 0;
    std::size_t end = 0;
    // A block the library asked for could not be had: its failure is for want of memory.
    bool outOfMemory = false;
};

// libpng asks for an ancillary chunk's whole claimed size even after it has found the chunk too
// large; no picture the program can hold needs a block this big, so such a request is refused and
// the chunk is dropped, which tells of the file, not of memory.
png_voidp AllocateForLibrary(png_structp png, png_alloc_size_t size)
{
    if (size > kLargestLibraryBlock)
        return nullptr;
    png_voidp block = GlobalAlloc(GMEM_FIXED, size);
    if (block == nullptr)
        static_cast<PngJob*>(png_get_mem_ptr(png))->outOfMemory = true;
    return block;
}

void FreeForLibrary(png_structp, png_voidp block)
{
    if (block != nullptr)
        GlobalFree(block);
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) { }

// Hands the library the next length bytes of the file, from what was read ahead and then, for a
// request larger than the buffer, straight from the file; the file ending first is an error.
void ReadFromFile(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    while (length > 0) {
        if (job->next == job->end) {
            if (length >= kReadAheadBytes) {
                if (length > 0x7FFFFFFF || ReadFileBlock(job->file, data, static_cast<UINT>(length)) != static_cast<std::int32_t>(length))
                    png_error(png, "short read");
                return;
            }
            const std::int32_t got = ReadFileBlock(job->file, job->readAhead, static_cast<UINT>(kReadAheadBytes));
            if (got <= 0)
                png_error(png, "short read");
            job->next = 0;
            job->end = static_cast<std::size_t>(got);
        }
        const std::size_t piece = std::min(length, job->end - job->next);
        std::memcpy(data, job->readAhead + job->next, piece);
        job->next += piece;
        data += piece;
        length -= piece;
    }
}

// Reads the header chunks and sets the transformations that bring every picture to one byte a
// pixel. 0, or kPngLibraryError when the library jumped back.
int ReadInfoPhase(PngJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return kPngLibraryError;
    png_set_user_limits(job->png, kLargestSide, kLargestSide);
    // Ancillary chunks (texts, palettes suggested, profiles) are sized by the file: a chunk
    // claiming more than a few megabytes, or a flood of them, is dropped instead of being given
    // the memory it asks for.
    png_set_chunk_malloc_max(job->png, kLargestAncillaryChunk);
    png_set_chunk_cache_max(job->png, kMostAncillaryChunks);
    png_read_info(job->png, job->info);
    const int colourType = png_get_color_type(job->png, job->info);
    const int bitDepth = png_get_bit_depth(job->png, job->info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // The picture's own palette keeps its indices. Quantising to the picture's own palette of at
        // most 256 entries maps every index to itself, so the rows go out as stored without that pass.
        if (bitDepth < 8)
            png_set_packing(job->png);
    } else if ((colourType & PNG_COLOR_MASK_COLOR) != 0) {
        // RGB and RGBA, a suggested palette or not, go to the engine's palette.
        png_set_quantize(job->png, job->palette, 256, 256, nullptr, 1);
    } else {
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(job->png);
        if ((colourType & PNG_COLOR_MASK_ALPHA) != 0)
            png_set_strip_alpha(job->png);
    }
    if (bitDepth == 16)
        png_set_strip_16(job->png);
    png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);
    job->rowBytes = png_get_rowbytes(job->png, job->info);
    return 0;
}

// Reads the rows into the row pointers and the rest of the file.
int ReadImagePhase(PngJob* job)
{
    if (setjmp(png_jmpbuf(job->png)))
        return kPngLibraryError;
    png_read_image(job->png, job->rows);
    png_read_end(job->png, nullptr);
    return 0;
}

// The two phases and the section between them; the section is handed out only on success.
int Load(PngJob& job, ZQCDibBitmap& bitmap)
{
    if (const int code = ReadInfoPhase(&job))
        return code;
    if (job.width == 0 || job.height == 0 || job.width > kLargestSide || job.height > kLargestSide || job.rowBytes != job.width)
        return kPngUnusable;
    ZQCDCPool& pool = zq::GetDCPool();
    HDC dc = pool.Acquire();
    void* bits = nullptr;
    // The library writes every pixel of every row, or the load fails and the section goes.
    ZQCDibBitmap section = CreateDibSectionToFill(dc, zq::GetCurrentPalette(), static_cast<int>(job.width), -static_cast<int>(job.height), &bits);
    pool.Release(dc);
    if (section.IsNull() || bits == nullptr) {
        if (!section.IsNull())
            DeleteObject(section.m_Bitmap);
        return kPngNoMemory;
    }
    HGLOBAL rows = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(job.height) * sizeof(png_bytep));
    job.rows = rows != nullptr ? static_cast<png_bytepp>(GlobalLock(rows)) : nullptr;
    int code = kPngNoMemory;
    if (job.rows != nullptr) {
        const std::size_t stride = (static_cast<std::size_t>(job.width) + 3) & ~static_cast<std::size_t>(3);
        for (png_uint_32 y = 0; y < job.height; ++y)
            job.rows[y] = static_cast<png_bytep>(bits) + y * stride;
        code = ReadImagePhase(&job);
        GlobalUnlock(rows);
        job.rows = nullptr;
    }
    if (rows != nullptr)
        GlobalFree(rows);
    if (code != 0) {
        DeleteObject(section.m_Bitmap);
        return code;
    }
    bitmap = section;
    return kPngLoaded;
}

}

int LoadPngBitmap(HFILE file, const char*, ZQCDibBitmap& bitmap)
{
    bitmap = ZQCDibBitmap {};
    PngJob job;
    job.file = file;
    job.png = png_create_read_struct_2(
        PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning, &job, AllocateForLibrary, FreeForLibrary);
    if (job.png == nullptr)
        return kPngNoMemory;
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        return kPngNoMemory;
    }
    png_set_read_fn(job.png, &job, ReadFromFile);
    png_set_compression_buffer_size(job.png, 8192);
    // Colour pictures are matched against the colours the section shows: an entry that refers
    // to a static colour (PC_EXPLICIT, its index in the red byte) stands for that colour.
    PALETTEENTRY entries[256] {};
    GetPaletteEntries(zq::GetCurrentPalette(), 0, 256, entries);
    PALETTEENTRY system[256] {};
    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 256, system);
    ReleaseDC(nullptr, screen);
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = (entries[i].peFlags & PC_EXPLICIT) != 0 ? system[entries[i].peRed] : entries[i];
        job.palette[i] = png_color { e.peRed, e.peGreen, e.peBlue };
    }
    const int code = Load(job, bitmap);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return code == kPngLibraryError && job.outOfMemory ? kPngNoMemory : code;
}
