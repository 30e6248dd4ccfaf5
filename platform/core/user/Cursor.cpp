// The pointer: the current cursor and display count, the images of the system's cursors, cursor
// resources decoded from their files, and the image handed to the back end whenever what shows
// changes.
#include "platform/core/user/Cursor.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/user/IconHandles.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace plat {

// The pointer shows while current is not null and showCount is not negative. SetCursor and
// ShowCursor change these two and then call Refresh, which picks the image and passes it on.
struct CursorState {
    HCURSOR current = LoadCursorA(nullptr, IDC_ARROW);
    // Counts hides and shows: two calls of ShowCursor(FALSE) take it to -2, and two calls with
    // TRUE are needed before the pointer shows again.
    int showCount = 0;
    // Decoded images by cursor handle; the handles are shared and live as long as the program.
    std::map<const void*, PointerImage> images;
    // What the back end was last told to show.
    const PointerImage* shown = nullptr;
    // Tells "nothing sent yet" from "sent a hidden pointer", as shown is null in both cases.
    // Without it, a pointer hidden before the first report would not be reported.
    bool told = false;
};

// Deleting needs the complete type, which is defined in this file, so the deleter's body stands
// here.
void StateDeleter::operator()(CursorState* state) const { delete state; }
StatePtr<CursorState> MakeCursorState() { return StatePtr<CursorState>(new CursorState); }

namespace {

constexpr std::uint32_t Opaque = 0xFF000000;
constexpr std::uint32_t BlackPixel = Opaque;
constexpr std::uint32_t WhitePixel = 0xFFFFFFFF;

// The system's cursors as pictures: 'X' black, 'o' white, anything else clear.
struct Picture {
    // The hot spot is a column and row of the picture; each string is one row of pixels, from the
    // top down.
    WORD stockId;
    POINT hotspot;
    std::initializer_list<const char*> rows;
};

// The arrow must stay first, because StockImage falls back to the first entry for an id it does
// not find.
const Picture Pictures[] = {
    { 32512, { 0, 0 }, { // the arrow
        "X           ", "XX          ", "XoX         ", "XooX        ", "XoooX       ", "XooooX      ", "XoooooX     ",
        "XooooooX    ", "XoooooooX   ", "XooooooooX  ", "XoooooXXXXX ", "XooXooX     ", "XoX XooX    ", "XX  XooX    ",
        "X    XooX   ", "     XooX   ", "      XooX  ", "      XooX  ", "       XX   " } },
    { 32513, { 3, 8 }, { // the I-beam
        "XXX XXX", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ",
        "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "XXX XXX" } },
    { 32514, { 5, 8 }, { // the hourglass
        "XXXXXXXXXXX", "XoooooooooX", " XoooooooX ", " XoXoXoXoX ", "  XoXoXoX  ", "   XoXoX   ", "    XoX    ",
        "     X     ", "    XoX    ", "   XoooX   ", "  XoooooX  ", " XoooXoooX ", " XooXoXooX ", " XoXoXoXoX ",
        "XoooooooooX", "XXXXXXXXXXX" } },
};

PointerImage Draw(const Picture& picture)
{
    PointerImage image;
    image.hotspot = picture.hotspot;
    image.height = static_cast<int>(picture.rows.size());
    for (const char* row : picture.rows)
        image.width = std::max(image.width, static_cast<int>(std::strlen(row)));
    // Starts fully clear at the width of the longest row, so a shorter row simply stays clear on
    // its right.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    int y = 0;
    for (const char* row : picture.rows) {
        for (int x = 0; row[x] != '\0'; ++x)
            if (row[x] == 'X' || row[x] == 'o')
                image.pixels[static_cast<std::size_t>(y) * image.width + x] = row[x] == 'X' ? BlackPixel : WhitePixel;
        ++y;
    }
    return image;
}

// The system's other cursors (cross, size arrows, ...) show as the arrow.
PointerImage StockImage(WORD stockId)
{
    for (const Picture& picture : Pictures)
        if (picture.stockId == stockId)
            return Draw(picture);
    return Draw(Pictures[0]);
}

// Builds an image on first use and then serves it from the map. Answers null for a handle without
// a record, which Refresh treats as a hidden pointer.
const PointerImage* ImageFor(CursorState& state, HCURSOR cursor)
{
    const IconRecord* record = FindIconRecord(cursor);
    if (record == nullptr)
        return nullptr;
    auto found = state.images.find(record);
    if (found != state.images.end())
        return &found->second;
    PointerImage image;
    if (record->entry == nullptr) {
        image = StockImage(record->stockId);
    } else if (!DecodeCursorFile(record->entry->data, record->entry->size, image)) {
        Log("Cursor: a cursor resource of %u bytes cannot be read; the arrow shows instead", static_cast<unsigned>(record->entry->size));
        // The substitute arrow is stored like a decoded image, so a bad resource is decoded and
        // logged once, not on each use.
        image = StockImage(32512);
    }
    // A map's elements keep their address as others are added, so this pointer, also held in shown
    // and handed to the back end, stays valid.
    return &state.images.emplace(record, std::move(image)).first->second;
}

// Tells the back end when what shows has changed.
void Refresh(CursorState& state)
{
    const PointerImage* image = state.showCount >= 0 && state.current != nullptr ? ImageFor(state, state.current) : nullptr;
    // Comparing addresses is enough, since a stored image is not changed afterwards.
    if (state.told && image == state.shown)
        return;
    state.shown = image;
    // With no back end yet, told stays as it was, so a first report is still due at a later
    // Refresh.
    if (Backend* backend = CurrentBackend()) {
        backend->ShowPointer(image);
        state.told = true;
    }
}

}

bool DecodeCursorFile(const BYTE* data, std::size_t size, PointerImage& image)
{
    constexpr std::size_t DirectorySize = 6;
    constexpr std::size_t EntrySize = 16;
    if (data == nullptr || size < DirectorySize || LoadLe16(data) != 0)
        return false;
    const std::uint32_t type = LoadLe16(data + 2);
    const std::size_t count = LoadLe16(data + 4);
    // The whole directory must lie within the data before entries are read. The count has 16 bits,
    // so the product cannot overflow.
    if ((type != 1 && type != 2) || count == 0 || size < DirectorySize + count * EntrySize)
        return false;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* entry = data + DirectorySize + i * EntrySize;
        if (entry[0] == 32 && entry[1] == 32) {
            chosen = i;
            break;
        }
    }
    const BYTE* entry = data + DirectorySize + chosen * EntrySize;
    const std::size_t length = LoadLe32(entry + 8);
    const std::size_t offset = LoadLe32(entry + 12);
    // Testing offset first keeps size - offset from wrapping round; adding offset and length could
    // overflow where size_t has 32 bits. The minimum of 40 bytes covers the fixed header fields
    // read below.
    if (offset > size || length > size - offset || length < 40)
        return false;
    const BYTE* bitmap = data + offset;

    const std::uint32_t headerSize = LoadLe32(bitmap);
    const auto width = static_cast<std::int32_t>(LoadLe32(bitmap + 4));
    // The height covers the colour rows and the mask rows together, so a 32-pixel picture says 64;
    // it must be even.
    const auto doubledHeight = static_cast<std::int32_t>(LoadLe32(bitmap + 8));
    const std::uint32_t bitCount = LoadLe16(bitmap + 14);
    const std::uint32_t compression = LoadLe32(bitmap + 16);
    const std::uint32_t coloursUsed = LoadLe32(bitmap + 32);
    // Pictures stored as PNG start with its signature, not a header size of 40 or more.
    if (headerSize < 40 || headerSize > length || compression != 0)
        return false;
    // These limits also keep the size calculations below small enough not to overflow.
    if (width < 1 || width > 256 || doubledHeight < 2 || doubledHeight > 512 || doubledHeight % 2 != 0)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    const int height = doubledHeight / 2;
    const std::size_t maxColours = bitCount <= 8 ? std::size_t { 1 } << bitCount : 0;
    if (coloursUsed > maxColours)
        return false;
    // A count of 0 means the full table, for instance 16 colours at 4 bits. At 24 and 32 bits
    // there is no table, and a stated count has been refused above.
    const std::size_t colours = bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : maxColours) : 0;
    // Rows are padded to 4 bytes: 32 pixels at 4 bits take 16 bytes, and a mask row of 33 pixels
    // takes 8.
    const std::size_t colourStride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    // Header, table, colour rows and mask rows: a 32 x 32 picture at 4 bits needs 40 + 64 + (16 +
    // 4) * 32 = 744 bytes. Once this fits, the row reads below need no checks of their own.
    const std::size_t needed = headerSize + colours * 4 + (colourStride + maskStride) * height;
    if (needed > length)
        return false;
    const BYTE* table = bitmap + headerSize;
    const BYTE* colourRows = table + colours * 4;
    const BYTE* maskRows = colourRows + colourStride * height;

    // If the alpha bytes of a 32-bit picture are all zero, it is treated as having no alpha, and
    // the mask decides instead. Otherwise it would come out wholly clear.
    bool hasAlpha = false;
    if (bitCount == 32)
        for (int y = 0; y < height && !hasAlpha; ++y)
            for (int x = 0; x < width && !hasAlpha; ++x)
                hasAlpha = colourRows[y * colourStride + x * 4 + 3] != 0;

    // The image is first touched here, after the last check, so a refused file leaves the caller's
    // image as it was.
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const BYTE* colourRow = colourRows + (height - 1 - y) * colourStride;
        const BYTE* maskRow = maskRows + (height - 1 - y) * maskStride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            BYTE alpha = 0;
            if (bitCount <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, so the low half of that byte.
                const unsigned index = (colourRow[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // An index beyond a shortened table stays black and does not read past the table.
                if (index < colours)
                    rgb = LoadLe24(table + index * 4);
            } else {
                const BYTE* p = colourRow + static_cast<std::size_t>(x) * (bitCount / 8);
                rgb = LoadLe24(p);
                alpha = bitCount == 32 ? p[3] : 0;
            }
            const bool masked = (maskRow[x / 8] >> (7 - x % 8)) & 1;
            std::uint32_t pixel = 0;
            // With alpha, 128 and above become opaque, the rest clear, and the mask is ignored.
            // Without it, an unmasked pixel shows its colour, a masked black one is clear, and a
            // masked one of another colour is the inverting case shown as black.
            if (hasAlpha)
                pixel = alpha >= 128 ? (Opaque | rgb) : 0;
            else if (!masked)
                pixel = Opaque | rgb;
            else if (rgb != 0)
                pixel = BlackPixel;
            image.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
        }
    }
    // The hot spot sits in the directory entry, where an icon keeps its planes and bit count.
    image.hotspot = type == 2 ? POINT { std::min<LONG>(static_cast<LONG>(LoadLe16(entry + 4)), width - 1),
                                    std::min<LONG>(static_cast<LONG>(LoadLe16(entry + 6)), height - 1) }
                              : POINT { width / 2, height / 2 };
    // The hot spot now lies inside the picture: a cursor's is capped at the last column and row,
    // and an icon, which has none, gets its middle, such as 16, 16 for 32 x 32.
    return true;
}

// Applies the same test as Refresh but reports nothing to the back end. It may decode and store
// the image; the result belongs to the cursor state.
const PointerImage* ShownPointer()
{
    CursorState& state = *Layer().cursor;
    return state.showCount >= 0 && state.current != nullptr ? ImageFor(state, state.current) : nullptr;
}

}

HCURSOR SetCursor(HCURSOR cursor)
{
    plat::CursorState& state = *plat::Layer().cursor;
    // An unknown handle changes nothing. Null passes, because it is the valid way to hide the
    // pointer; the answer can therefore also be null when the previous cursor was null.
    if (cursor != nullptr && plat::FindIconRecord(cursor) == nullptr)
        return nullptr;
    HCURSOR previous = state.current;
    state.current = cursor;
    plat::Refresh(state);
    return previous;
}

HCURSOR GetCursor()
{
    return plat::Layer().cursor->current;
}

int ShowCursor(BOOL show)
{
    plat::CursorState& state = *plat::Layer().cursor;
    state.showCount += show ? 1 : -1;
    plat::Refresh(state);
    return state.showCount;
}
