// The segmented bitmap: opening a segmented file, keeping the segments near the view in the
// segment cache, drawing them into the view slate, painting from it, and its properties.
#include "objects/ZQCSegmentedBitmap.h"

#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/FileAccess.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr std::int32_t kFileLabel = 1323;
constexpr std::int32_t kFileProperty = 24;
// Handed to the cache's Init in ReadOpenPicture. A view that covers more segments than this can't
// have them all loaded at once, which is why the drawing code asks for a segment again just before
// it uses it.
constexpr std::int16_t kBlockBudget = 13;
// The rank each slot starts with, before any view is known. The first RedrawView replaces it with
// the real distance.
constexpr std::int16_t kFarRank = 255;

// The base's properties this object does not offer: Disabled, OverButton, Selected, AlwaysActive,
// OwnCapture, AutoPlay, AutoRewind, PlayInChild and Transparent.
bool IsHiddenOnSegmentedBitmaps(std::int32_t id)
{
    // The file property, 24, lies outside these ranges, so GetPropertyType can test for hidden ids
    // first without losing it.
    return (id >= 8 && id <= 12) || (id >= 16 && id <= 18) || id == 26;
}

// A chunk loaded whole, locked while it is held and freed at the end.
class LoadedChunk {
public:
    LoadedChunk(HMMIO file, const char* id) : m_Handle(RiffLoadChunk(file, id, &m_NoMemory))
    {
        if (m_Handle != nullptr) {
            // When the lock fails the size stays 0 and the data null, and NoMemory then tells this
            // apart from a chunk that was not found.
            m_Data = static_cast<const BYTE*>(GlobalLock(m_Handle));
            m_Size = m_Data != nullptr ? GlobalSize(m_Handle) : 0;
        }
    }
    // The destructor frees the handle, so a copy would free the same block twice.
    LoadedChunk(const LoadedChunk&) = delete;
    LoadedChunk& operator=(const LoadedChunk&) = delete;
    ~LoadedChunk()
    {
        if (m_Handle == nullptr)
            return;
        if (m_Data != nullptr)
            GlobalUnlock(m_Handle);
        GlobalFree(m_Handle);
    }
    const BYTE* Data() const { return m_Data; }
    std::size_t Size() const { return m_Size; }
    // The chunk is there but its block could not be had.
    bool NoMemory() const { return m_NoMemory || (m_Handle != nullptr && m_Data == nullptr); }

private:
    // Set by the load, which the handle's initialiser runs first.
    bool m_NoMemory { false };
    HGLOBAL m_Handle;
    const BYTE* m_Data { nullptr };
    std::size_t m_Size { 0 };
};

// A side of the view: the panel's side (taken as at least 1) rounded up to whole segments, but no
// longer than the picture's side where the panel's is shorter than that: the view is held inside
// the picture, so anything beyond it would never be drawn.
std::int64_t ViewSide(std::int64_t panel, std::int64_t segment, std::int64_t picture)
{
    // With a panel of 640 and segments of 256, the rounded side is (640 + 255) / 256 * 256 = 768.
    // A picture of 10000 keeps 768, a picture of 700 cuts it to 700, and a picture of 300 gives
    // 640, since the side never falls below the panel's.
    panel = std::max<std::int64_t>(panel, 1);
    const std::int64_t rounded = (panel + segment - 1) / segment * segment;
    return std::min(rounded, std::max(panel, picture));
}

// How many segments lie between the index and the range [first, last].
std::int32_t Outside(std::int32_t index, std::int32_t first, std::int32_t last)
{
    // For the range 4 to 6, index 2 gives 2, index 9 gives 3 and index 5 gives 0. Both ends belong
    // to the range, so callers pass the last covered index and not one past it.
    if (index < first)
        return first - index;
    return index > last ? index - last : 0;
}

}

ZQCSegmentedBitmap::ZQCSegmentedBitmap()
{
    m_CursorName = ZQCStringRef("Arrow");
}

ZQCSegmentedBitmap::~ZQCSegmentedBitmap()
{
    Release();
    m_Cache.FreeAll();
}

ZQCBool ZQCSegmentedBitmap::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    // The base record comes first in the store, so the name can only be read once the base has
    // taken its own fields.
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    ZQCStringRef name;
    if (!reader.ReadField([&] { ReadStoreName(reader, name); }))
        return false;
    // Taken over only after the whole field was read, so a failed read leaves the former name.
    // Nothing is opened here; that waits for Open.
    m_FileName = name;
    return true;
}

void ZQCSegmentedBitmap::Release()
{
    // The cache reads through the file, so it goes first.
    m_Cache.FreeAll();
    // Paint clears m_SavedPalette once it has put the palette back, so this acts only when a
    // release comes in between. It must run while the slate still exists.
    if (m_ViewSlate != nullptr && m_SavedPalette != nullptr)
        m_ViewSlate->SetPalette(m_SavedPalette, true);
    m_SavedPalette = nullptr;
    // From here IsOpen answers false, and Paint, DrawToDC and UpdateStripDistances refuse to work.
    // m_Layout and m_Rect keep the values of the last picture, so they don't tell whether one is
    // open.
    m_ViewSlate.reset();
    if (m_SegmentHeader != nullptr) {
        // The info pointer is null when the lock failed, and then there is only the block to free.
        if (m_SegmentInfo != nullptr)
            GlobalUnlock(m_SegmentHeader);
        GlobalFree(m_SegmentHeader);
    }
    m_SegmentHeader = nullptr;
    m_SegmentInfo = nullptr;
    m_Index.clear();
    m_Decoded.reset();
    m_DecodedBytes = 0;
    if (m_File != nullptr)
        (void)RiffClose(m_File, &m_FormChunk);
    m_File = nullptr;
    m_FormChunk = MMCKINFO {};
}

ZQCBool ZQCSegmentedBitmap::Open()
{
    bool wentWithout = false;
    // OpenReporting answers false both for a failure and for a user who went on without the
    // picture; wentWithout separates the two, and only the first makes Open fail.
    return OpenReporting(PictureReport::MissingFile, wentWithout) || wentWithout;
}

bool ZQCSegmentedBitmap::OpenReporting(PictureReport report, bool& wentWithout)
{
    wentWithout = false;
    // Released before the owner is checked, so an object without an owner ends up holding nothing
    // as well.
    Release();
    if (m_Owner == nullptr)
        return false;
    ZQCString path;
    GetDirectory(path);
    path += m_FileName;
    path += ZQCStringRef(".sbm");
    const char* text = path.GetText() != nullptr ? path.GetText() : "";
    // Must come before the first attempt, because the open inside ReadPicture would put a missing
    // file to the user. A file that exists but can't be read still goes through the loop and is
    // told.
    if (report == PictureReport::Silent && !FileExists(text))
        return false;
    // Each turn is a whole new attempt. ReadPicture releases what it made when it fails, so the
    // next turn starts with nothing held.
    for (;;) {
        ZQCBool openReported = false;
        const PictureFailure failure = ReadPicture(text, openReported);
        if (failure == PictureFailure::None)
            return true;
        switch (TellUnreadPicture(text, openReported, failure)) {
        case PictureFollowUp::ReadAgain:
            // Leaves only the switch; the loop then reads the file again.
            break;
        case PictureFollowUp::GoWithout:
            wentWithout = true;
            return false;
        case PictureFollowUp::OutOfMemory:
            return false;
        }
    }
}

PictureFailure ZQCSegmentedBitmap::ReadPicture(const char* path, ZQCBool& openReported)
{
    // The open offers Retry on a file that is not there; the RIFF reader opens it afresh.
    int openError = 0;
    const HFILE probe = OpenFileWithRetry(path, OF_READ, openError, &openReported);
    if (probe == HFILE_ERROR)
        return PictureFailure::Unreadable;
    CloseFile(probe);
    bool noMemory = false;
    m_File = RiffOpenRead(path, &noMemory);
    // The flag tells a shortage of memory from a file that would not open, since both give a null
    // handle.
    if (m_File == nullptr)
        return noMemory ? PictureFailure::NoMemory : PictureFailure::Unreadable;
    // Whatever fails below leaves nothing held.
    const PictureFailure failure = ReadOpenPicture();
    if (failure != PictureFailure::None)
        Release();
    return failure;
}

PictureFailure ZQCSegmentedBitmap::ReadOpenPicture()
{
    // The length is needed twice: to detect a form that claims more bytes than the file has, and
    // to limit the size of the cache blocks. The seek back to 0 lets the chunk search begin at the
    // start of the file.
    const LONG fileLength = RiffSeek(m_File, 0, SEEK_END);
    if (fileLength <= 0 || RiffSeek(m_File, 0, SEEK_SET) != 0 || !RiffFindChunk(m_File, "RIFF", m_FormChunk))
        return PictureFailure::Unreadable;
    // A file shorter than its form is cut short: the segments past its end could never be drawn.
    if (std::int64_t { m_FormChunk.dwDataOffset } + m_FormChunk.cksize > fileLength)
        return PictureFailure::Unreadable;
    {
        // The inner scope frees the three chunks before the slate, the decode buffer and the cache
        // blocks are allocated.
        const LoadedChunk header(m_File, "sbmh");
        const LoadedChunk info(m_File, "bmi ");
        const LoadedChunk index(m_File, "indx");
        // Tested before the contents, because a block that could not be had also shows up as null
        // data and would otherwise be told as an unreadable file.
        if (header.NoMemory() || info.NoMemory() || index.NoMemory())
            return PictureFailure::NoMemory;
        // The order matters: ReadSegmentedLayout fills m_Layout, and only then does segmentCount
        // mean anything for the index test. Dividing the index size, instead of multiplying the
        // count, avoids an overflow with a large count.
        if (!zq::ReadSegmentedLayout(header.Data(), header.Size(), info.Data(), info.Size(), m_Layout) || index.Data() == nullptr
            || index.Size() / zq::kSegmentEntryBytes < static_cast<std::size_t>(m_Layout.segmentCount))
            return PictureFailure::Unreadable;
        m_Index.resize(static_cast<std::size_t>(m_Layout.segmentCount));
        for (std::int32_t i = 0; i < m_Layout.segmentCount; ++i) {
            const zq::SegmentEntry entry = zq::ReadSegmentEntry(index.Data(), i, m_Layout);
            ZQCSegmentEntry& own = m_Index[static_cast<std::size_t>(i)];
            own = ZQCSegmentEntry {};
            own.m_Number = i;
            own.m_Offset = entry.offset;
            own.m_X = entry.x;
            own.m_Y = entry.y;
            // Slots and segments share their numbering, so the cache calls below take the
            // segment's index directly.
            own.m_Slot = static_cast<std::int16_t>(i);
        }
    }
    // The object covers the whole picture from the panel's origin, so picture coordinates and
    // object coordinates are the same.
    m_Rect = ZQCRect(0, 0, m_Layout.pictureWidth, m_Layout.pictureHeight);

    // Describes a single segment to GDI, starting from the picture's own info so that bit depth
    // and compression carry over. For RLE8 the image size set here is only a starting value:
    // DrawToDC writes each segment's real length into it before drawing.
    BITMAPINFOHEADER segment = m_Layout.info;
    segment.biSize = 40;
    segment.biWidth = m_Layout.segmentWidth;
    segment.biHeight = m_Layout.segmentHeight;
    segment.biPlanes = 1;
    segment.biSizeImage = static_cast<DWORD>(m_Layout.IsCompressed() ? m_Layout.dataSize : m_Layout.SegmentPixelBytes());
    segment.biClrUsed = 256;
    segment.biClrImportant = 0;
    // The header's own report has told of the shortage.
    m_SegmentHeader = CreatePalIndexDibHeader(&segment, 256);
    // Stays locked until Release, since DrawToDC uses the pointer on each call.
    m_SegmentInfo = m_SegmentHeader != nullptr ? static_cast<BITMAPINFO*>(GlobalLock(m_SegmentHeader)) : nullptr;
    if (m_SegmentInfo == nullptr)
        return PictureFailure::NoMemoryTold;

    // The owner is known to be there, as OpenReporting turns back without one. The view's size is
    // fixed here from the panel's size at this moment; later paints move the view but don't resize
    // it.
    const ZQCRect panel = m_Owner->GetRect();
    const std::int64_t viewWidth = ViewSide(panel.Width(), m_Layout.segmentWidth, m_Layout.pictureWidth);
    const std::int64_t viewHeight = ViewSide(panel.Height(), m_Layout.segmentHeight, m_Layout.pictureHeight);
    // Checked in 64 bits, before the sides are narrowed to int for the slate.
    if (viewWidth > zq::kSegmentedSideLimit || viewHeight > zq::kSegmentedSideLimit)
        return PictureFailure::Unreadable;
    // The slate object can exist without its bitmap or DC, so all three are checked; DrawSegment
    // needs the bitmap's bits.
    m_ViewSlate = zq::MakeNoThrow<ZQCOffscreenSlate>(static_cast<int>(viewWidth), static_cast<int>(viewHeight));
    if (m_ViewSlate == nullptr || m_ViewSlate->GetBitmap().IsNull() || m_ViewSlate->GetDC() == nullptr)
        return PictureFailure::NoMemory;
    // An RLE8 segment is decoded only where it meets the view, so the buffer need hold no more
    // of one than the view does.
    if (m_Layout.IsCompressed()) {
        const std::int64_t width = std::min<std::int64_t>(m_Layout.segmentWidth, viewWidth);
        const std::int64_t height = std::min<std::int64_t>(m_Layout.segmentHeight, viewHeight);
        // Rows of a DIB are padded to 4 bytes: a width of 130 gives (130 + 3) & ~3 = 132, and with
        // 100 rows the buffer takes 13200 bytes.
        m_DecodedBytes = static_cast<std::size_t>(((width + 3) & ~std::int64_t { 3 }) * height);
        m_Decoded = zq::MakeArrayNoThrow<BYTE>(m_DecodedBytes);
        if (m_Decoded == nullptr)
            return PictureFailure::NoMemory;
    }

    // No segment chunk is longer than the file, so no block needs to be either.
    const std::int64_t blockSize = std::min<std::int64_t>(m_Layout.BlockSize(), fileLength);
    if (!m_Cache.Init(m_Layout.segmentCount, kBlockBudget, static_cast<std::uint32_t>(blockSize), m_File))
        return PictureFailure::NoMemory;
    // Asks for a block for each slot in turn at the far rank. LoadSegment asks again later for as
    // long as the cache has budget left.
    for (std::int32_t i = 0; i < m_Layout.segmentCount; ++i)
        m_Cache.AllocateBlock(i, kFarRank);
    // Loads and draws the first view. A segment that can't be read here doesn't fail the open.
    RedrawView(ClampView(m_ViewSlate->GetLogicalRectCopy()));
    return PictureFailure::None;
}

ZQCBool ZQCSegmentedBitmap::Close()
{
    return true;
}

bool ZQCSegmentedBitmap::ViewContains(const ZQCRect& rect) const
{
    // Edges are exclusive on both sides, so an update that ends exactly at the view's right or
    // bottom edge is inside. Needs an open picture, which Paint checks first.
    const ZQCRect view = m_ViewSlate->GetLogicalRectCopy();
    return rect.m_Left >= view.m_Left && rect.m_Top >= view.m_Top && rect.m_Right <= view.m_Right && rect.m_Bottom <= view.m_Bottom;
}

ZQCSegmentedBitmap::View ZQCSegmentedBitmap::ClampView(const ZQCRect& rect) const
{
    // With a picture 1000 wide, a view from 600 to 1112 is 112 too far right and becomes 488 to
    // 1000. With a picture 400 wide, a view from 0 to 512 first becomes -112 to 400 and then 0 to
    // 400, so the result can be narrower than the slate. Widening to 32 bits first keeps the
    // subtraction from wrapping.
    View view { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
    if (view.right > m_Layout.pictureWidth) {
        view.left -= view.right - m_Layout.pictureWidth;
        view.right = m_Layout.pictureWidth;
    }
    if (view.bottom > m_Layout.pictureHeight) {
        view.top -= view.bottom - m_Layout.pictureHeight;
        view.bottom = m_Layout.pictureHeight;
    }
    view.left = std::max(view.left, 0);
    view.top = std::max(view.top, 0);
    return view;
}

bool ZQCSegmentedBitmap::IndexRange(const View& view, std::int32_t& first, std::int32_t& last) const
{
    // An empty view leaves first and last untouched, so callers set them to an empty range
    // beforehand.
    if (view.right <= view.left || view.bottom <= view.top)
        return false;
    const std::int32_t w = m_Layout.segmentWidth;
    const std::int32_t h = m_Layout.segmentHeight;
    switch (m_Layout.layout) {
    case zq::SegmentLayout::Quadtree:
        // The range runs from the index of the top-left segment to that of the bottom-right one.
        // Quadtree order isn't row by row, so indexes in between can belong to segments outside
        // the view; callers skip those by testing m_Distance for 0, which means the distances must
        // be set for the same view first. The 1 taken from the far edges keeps out a segment that
        // is only touched: with segments of 256, a right edge of 512 gives column 1, not 2.
        first = MakeQuadtreeIndex(static_cast<std::int16_t>(view.top / h), static_cast<std::int16_t>(view.left / w), m_Layout.levels);
        last = MakeQuadtreeIndex(
            static_cast<std::int16_t>((view.bottom - 1) / h), static_cast<std::int16_t>((view.right - 1) / w), m_Layout.levels);
        break;
    case zq::SegmentLayout::Row:
        first = view.left / w;
        last = (view.right - 1) / w;
        break;
    case zq::SegmentLayout::Column:
        first = view.top / h;
        last = (view.bottom - 1) / h;
        break;
    }
    // Holds the range to segments that exist, as it is used to index m_Index directly.
    first = std::max(first, 0);
    last = std::min(last, m_Layout.segmentCount - 1);
    return first <= last;
}

void ZQCSegmentedBitmap::SetDistance(std::int32_t i, std::int32_t distance)
{
    // Held at 32767 so that a large distance can't turn negative in 16 bits and pass for a near
    // one. The entry and the cache slot get the same number, where 0 means the segment is in the
    // view.
    const auto rank = static_cast<std::int16_t>(std::min<std::int32_t>(distance, std::numeric_limits<std::int16_t>::max()));
    m_Index[static_cast<std::size_t>(i)].m_Distance = rank;
    m_Cache.SetRank(i, rank);
}

std::int32_t ZQCSegmentedBitmap::QuadDistance(std::int32_t i, const View& view) const
{
    std::int16_t column = 0;
    std::int16_t row = 0;
    SplitQuadtreeIndex(column, row, i, m_Layout.levels);
    const std::int32_t w = m_Layout.segmentWidth;
    const std::int32_t h = m_Layout.segmentHeight;
    // The larger of the two axes counts: a segment 2 columns to the left and 1 row below is at
    // distance 2. The result is 0 only when both column and row are inside the view.
    return std::max(Outside(column, view.left / w, (view.right - 1) / w), Outside(row, view.top / h, (view.bottom - 1) / h));
}

std::int32_t ZQCSegmentedBitmap::StripDistance(std::int32_t i, const View& view) const
{
    // Column layouts stack their segments from top to bottom, so only the vertical edges matter;
    // row layouts use the horizontal ones. With strips 200 high and a view from 400 to 900,
    // indexes 2 to 4 are inside and index 7 is at distance 3.
    if (m_Layout.layout == zq::SegmentLayout::Column)
        return Outside(i, view.top / m_Layout.segmentHeight, (view.bottom - 1) / m_Layout.segmentHeight);
    return Outside(i, view.left / m_Layout.segmentWidth, (view.right - 1) / m_Layout.segmentWidth);
}

std::int32_t ZQCSegmentedBitmap::UpdateQuadDistances(const View& view)
{
    // All ranks are brought up to date before the first load, so the cache works with distances
    // that belong to this view and not to the previous one.
    for (std::int32_t i = 0; i < m_Layout.segmentCount; ++i)
        SetDistance(i, QuadDistance(i, view));
    std::int32_t first = 0;
    std::int32_t last = -1;
    std::int32_t loads = 0;
    if (IndexRange(view, first, last)) {
        for (std::int32_t i = first; i <= last; ++i) {
            // Only real reads count: LoadSegment gives 0 for a segment already held and -1 for one
            // without a slot.
            if (m_Index[static_cast<std::size_t>(i)].m_Distance == 0 && LoadSegment(i, 0) > 0)
                ++loads;
        }
    }
    return loads;
}

std::int32_t ZQCSegmentedBitmap::UpdateStrips(const View& view)
{
    std::int32_t loads = 0;
    for (std::int32_t i = 0; i < m_Layout.segmentCount; ++i) {
        SetDistance(i, StripDistance(i, view));
        if (m_Index[static_cast<std::size_t>(i)].m_Distance == 0 && LoadSegment(i, 0) > 0)
            ++loads;
    }
    return loads;
}

std::int32_t ZQCSegmentedBitmap::UpdateStripDistances(const ZQCRect& view)
{
    // With no picture open m_Index is empty while m_Layout may still hold the last picture's
    // count, so the loop would run past the end of the index.
    if (!IsOpen())
        return 0;
    return UpdateStrips(View { view.m_Left, view.m_Top, view.m_Right, view.m_Bottom });
}

void ZQCSegmentedBitmap::UpdateDistances(const View& view)
{
    // An empty view keeps the distances and ranks of the view before it.
    if (view.right <= view.left || view.bottom <= view.top)
        return;
    if (m_Layout.layout == zq::SegmentLayout::Quadtree)
        UpdateQuadDistances(view);
    else
        UpdateStrips(view);
}

std::int32_t ZQCSegmentedBitmap::LoadSegment(std::int32_t i, std::int16_t rank)
{
    // The pointer is used again after the read, so the state taken from it below is the one the
    // load left behind.
    const ZQCSegmentSlot* slot = m_Cache.GetSlot(i);
    if (slot == nullptr)
        return -1;
    // The entry's m_Length from the earlier read still describes the block, so it is left alone.
    if (slot->GetState() == ZQCSegmentSlot::kLoaded)
        return 0;
    if (m_Cache.GetBudget() > 0)
        m_Cache.AllocateBlock(i, rank);
    ZQCSegmentEntry& entry = m_Index[static_cast<std::size_t>(i)];
    const std::int32_t read = m_Cache.ReadSegment(i, entry.m_Offset, rank);
    // The length and state are recorded even when the read fails. A failed read gives length 0, so
    // no stale length from an earlier load is taken for valid data.
    entry.m_SlotState = slot->GetState();
    entry.m_Length = read > 0 ? read : 0;
    return read;
}

zq::SegmentImage ZQCSegmentedBitmap::SegmentPart(std::int32_t i, const ZQCRect& part)
{
    const ZQCSegmentSlot* slot = m_Cache.GetSlot(i);
    if (slot == nullptr)
        return {};
    // UpdateDistances has already tried to load the segments in view, but its block may since have
    // gone to another one, so the segment is asked for again here.
    if (slot->GetState() != ZQCSegmentSlot::kLoaded)
        LoadSegment(i, 0);
    // Only a slot holding this segment's data is drawn: a block without it holds nothing, or
    // another segment's bytes.
    if (slot->GetState() != ZQCSegmentSlot::kLoaded)
        return {};
    const ZQCSegmentEntry& entry = m_Index[static_cast<std::size_t>(i)];
    const RECT wanted { part.m_Left, part.m_Top, part.m_Right, part.m_Bottom };
    // The entry's length is passed, not the block's size, so decoding is bounded by the bytes
    // actually read. m_Decoded is one buffer for all segments: an image must be copied before the
    // next one is asked for, as DrawSegment does.
    return zq::SegmentPart(m_Layout, static_cast<const BYTE*>(slot->GetBlock()), static_cast<std::size_t>(entry.m_Length), wanted, m_Decoded.get(),
        m_DecodedBytes);
}

bool ZQCSegmentedBitmap::DrawSegment(const ZQCRect& destination, const ZQCRect& source, std::int32_t i)
{
    const zq::SegmentImage image = SegmentPart(i, source);
    if (image.bits == nullptr)
        return false;
    BITMAPINFOHEADER slateHeader {};
    void* bits = GetDibSectionBits(m_ViewSlate->GetBitmap(), &slateHeader);
    if (bits == nullptr)
        return false;
    // The image carries its own header, and its part is given in that header's coordinates. For
    // this reason the copy uses image.part and not the source rectangle that was asked for.
    const ZQCRect from(image.part.left, image.part.top, image.part.right, image.part.bottom);
    return CopyDibRect(bits, &slateHeader, destination, image.bits, &image.header, from) != 0;
}

void ZQCSegmentedBitmap::RedrawView(const View& view)
{
    // Must come first: it loads the segments and sets the distances that the loop below filters
    // on.
    UpdateDistances(view);
    std::int32_t first = 0;
    std::int32_t last = -1;
    if (!IndexRange(view, first, last))
        return;
    // The slate's rectangle isn't clamped to the picture, while the view is, so the two can
    // differ. Places in the slate are worked out from the slate's rectangle.
    const ZQCRect slate = m_ViewSlate->GetLogicalRectCopy();
    for (std::int32_t i = first; i <= last; ++i) {
        const ZQCSegmentEntry& entry = m_Index[static_cast<std::size_t>(i)];
        if (entry.m_Distance != 0)
            continue;
        // The segment's place cut to the picture and to the view slate; edges are exclusive.
        const std::int32_t right = std::min(entry.m_X + m_Layout.segmentWidth, m_Layout.pictureWidth);
        const std::int32_t bottom = std::min(entry.m_Y + m_Layout.segmentHeight, m_Layout.pictureHeight);
        // Take a segment 256 wide at 512 and a slate from 600 to 1368, in a wide picture. The left
        // edge becomes 600 and the right 768, so the destination runs from 0 to 168 and the source
        // from 88 to 256.
        const std::int32_t left = std::max<std::int32_t>(entry.m_X, slate.m_Left);
        const std::int32_t top = std::max<std::int32_t>(entry.m_Y, slate.m_Top);
        const std::int32_t cutRight = std::min<std::int32_t>(right, slate.m_Right);
        const std::int32_t cutBottom = std::min<std::int32_t>(bottom, slate.m_Bottom);
        // A segment can be in the clamped view and still miss the slate. With a picture 1000 wide
        // and the slate at 600 to 1112, the view becomes 488 to 1000; the segment from 256 to 512
        // meets the view but ends before the slate begins.
        if (cutRight <= left || cutBottom <= top)
            continue;
        // The view slate's bits start at its origin.
        const ZQCRect destination(left - slate.m_Left, top - slate.m_Top, cutRight - slate.m_Left, cutBottom - slate.m_Top);
        const ZQCRect source(left - entry.m_X, top - entry.m_Y, cutRight - entry.m_X, cutBottom - entry.m_Y);
        // The result isn't looked at, so one segment that can't be read doesn't keep the others
        // from being drawn.
        DrawSegment(destination, source, i);
    }
}

ZQCBool ZQCSegmentedBitmap::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!IsOpen() || slate == nullptr)
        return false;
    // An update inside the current view needs no segment at all; only one that leaves it moves the
    // view and redraws the slate.
    if (!ViewContains(update)) {
        const ZQCRect logical = m_ViewSlate->GetLogicalRectCopy();
        const ZQCPoint origin = slate->GetOrigin();
        // The view starts at the target's origin, held where its far edges stay in coordinates.
        const int left = std::min<int>(origin.m_X, std::numeric_limits<std::int16_t>::max() - logical.Width());
        const int top = std::min<int>(origin.m_Y, std::numeric_limits<std::int16_t>::max() - logical.Height());
        m_ViewSlate->SetLogicalRect(left, top, left + logical.Width(), top + logical.Height());
        // Only the view used for loading is clamped. The slate keeps the place set above, so its
        // logical rectangle still maps picture coordinates to its pixels.
        RedrawView(ClampView(m_ViewSlate->GetLogicalRectCopy()));
    }
    // The current palette is in the slate only for the length of the copy. The former one is kept
    // in a member, not a local, so that Release can restore it too. The copy uses the update as
    // both source and target, since both slates work in picture coordinates.
    m_SavedPalette = m_ViewSlate->SetPalette(GetCurrentPalette(), false);
    (void)slate->CopyFrom(m_ViewSlate.get(), &update, &update, false);
    m_ViewSlate->SetPalette(m_SavedPalette, true);
    m_SavedPalette = nullptr;
    return true;
}

ZQCBool ZQCSegmentedBitmap::DrawToDC(HDC dc)
{
    if (!IsOpen() || m_Owner == nullptr || dc == nullptr)
        return false;
    // The view comes from the panel's scroll position and size, not from the view slate, which is
    // neither moved nor read here.
    const ZQCSize position = m_Owner->GetScrollPosition();
    const ZQCRect panel = m_Owner->GetRect();
    const View view = ClampView(
        ZQCRect(position.m_Width, position.m_Height, position.m_Width + panel.Width(), position.m_Height + panel.Height()));
    // Overwrites the distances and ranks the view slate's last redraw set; the next RedrawView
    // sets them anew for its own view.
    UpdateDistances(view);
    std::int32_t first = 0;
    std::int32_t last = -1;
    // With nothing of the picture in view there is nothing to draw, which is not a failure.
    if (!IndexRange(view, first, last))
        return true;
    const std::int32_t w = m_Layout.segmentWidth;
    const std::int32_t h = m_Layout.segmentHeight;
    for (std::int32_t i = first; i <= last; ++i) {
        const ZQCSegmentEntry& entry = m_Index[static_cast<std::size_t>(i)];
        if (entry.m_Distance != 0)
            continue;
        const ZQCSegmentSlot* slot = m_Cache.GetSlot(i);
        // When the view covers more segments than there are blocks, not all of them are still
        // loaded at this point. Reading each one just before it is drawn lets them share the
        // blocks in turn.
        if (slot->GetState() != ZQCSegmentSlot::kLoaded)
            LoadSegment(i, 0);
        if (slot->GetState() != ZQCSegmentSlot::kLoaded)
            continue;
        // The RLE8 stream is the bytes actually read; plain rows must all be there.
        if (m_Layout.IsCompressed())
            m_SegmentInfo->bmiHeader.biSizeImage = static_cast<DWORD>(entry.m_Length);
        else if (entry.m_Length < m_Layout.SegmentPixelBytes())
            continue;
        // Cut to the picture's edges; the top rows of a bottom-up segment start H - height up.
        const int width = std::min(w, m_Layout.pictureWidth - entry.m_X);
        const int height = std::min(h, m_Layout.pictureHeight - entry.m_Y);
        // DIB_PAL_COLORS makes the colour table a list of indices into the palette selected in the
        // DC, which fits the identity table built at open. The colours therefore depend on the
        // palette the caller has selected there.
        StretchDIBits(dc, entry.m_X, entry.m_Y, width, height, 0, h - height, width, height, slot->GetBlock(), m_SegmentInfo,
            DIB_PAL_COLORS, SRCCOPY);
    }
    return true;
}

ZQCBool ZQCSegmentedBitmap::ReloadImage(const ZQCStringRef& name, ZQCBool repaint)
{
    // Copied first: the name may be a view of the one it replaces.
    const ZQCString copy(name);
    m_Cache.FreeAll();
    (void)Close();
    Release();
    // The new name stays even when the open below fails, so GetFileName and the file property then
    // name a picture that isn't shown.
    m_FileName = copy;
    // A file that is not there answers false at once; one the user went on without does too.
    bool wentWithout = false;
    const ZQCBool opened = OpenReporting(PictureReport::Silent, wentWithout);
    if (!repaint)
        return opened;
    // Runs even when the open failed, so that the panel is redrawn without the old picture. m_Rect
    // is by then the new picture's rectangle if its header could be read, and otherwise still the
    // old one.
    const ZQCBool painted = m_Owner != nullptr && m_Owner->Paint(nullptr, &m_Rect, false);
    return opened && painted;
}

PropertyType ZQCSegmentedBitmap::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    // Tested before the base is asked, because the base would offer these properties.
    if (IsHiddenOnSegmentedBitmaps(id))
        return PropertyType::None;
    if (id == kFileProperty) {
        labelId = kFileLabel;
        return PropertyType::String;
    }
    return ZQCDisplayObject::GetPropertyType(id, labelId);
}

PropertyResult ZQCSegmentedBitmap::GetStringProperty(std::int32_t id, ZQCString& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id != kFileProperty)
        return ZQCDisplayObject::GetStringProperty(id, value);
    value = m_FileName;
    return PropertyResult::Done;
}

PropertyResult ZQCSegmentedBitmap::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    const PropertyResult checked = CheckPropertyType(id, PropertyType::String);
    if (checked != PropertyResult::Done)
        return checked;
    if (id != kFileProperty)
        return ZQCDisplayObject::SetStringProperty(id, value);
    // Going on without the picture counts as an error here, while Open answers true for it. A
    // failed repaint is reported the same way, even when the file itself opened.
    return ReloadImage(value, true) ? PropertyResult::Done : PropertyResult::BitmapLoadError;
}
