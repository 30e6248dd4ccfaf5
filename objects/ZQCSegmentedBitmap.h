// The segmented bitmap: a display object that shows a picture far larger than its panel from a
// segmented file, keeping only the segments near the view in memory.
#pragma once

#include "foundation/ZQCString.h"
#include "graphics/RiffChunks.h"
#include "graphics/SegmentedPicture.h"
#include "pages/ZQCDisplayObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

enum class PictureFailure;
class ZQCOffscreenSlate;

// One segment of the open picture: where its chunk lies, its corner, its cache slot (its own
// number), the slot's state after its last load and its distance from the view in segments.
struct ZQCSegmentEntry {
    std::int32_t m_Number { 0 };
    std::int32_t m_Offset { -1 };
    std::int16_t m_X { 0 };
    std::int16_t m_Y { 0 };
    std::int16_t m_Slot { 0 };
    std::int16_t m_SlotState { -1 };
    std::int16_t m_Distance { -1 };
    // The bytes the last load read into the slot's block.
    std::int32_t m_Length { 0 };
};

// Shows the ".sbm" file named in its record (a name without extension, in the object's folder).
// The object's rectangle is the whole picture; it draws the segments that cover the view into a
// view slate the panel's size rounded up to whole segments (but no larger than the picture where
// the panel is smaller), and a paint inside that view copies from it without touching the file.
// At most 13 segment blocks are held.
class ZQCSegmentedBitmap : public ZQCDisplayObject {
public:
    // Nothing open; the cursor is "Arrow".
    ZQCSegmentedBitmap();
    // Releases the picture and the segment cache.
    ~ZQCSegmentedBitmap() override;

    // The base record, then the file name's name-table index; false when the base record fails.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Releases what a previous Open held, opens the file, checks its header chunks, reads its
    // index, makes the view slate and draws the first view. A file that is not there is put to
    // the user by the open (the missing-file message, with its Retry), and one that is there and
    // holds no segmented picture the object reads (cut short, a chunk missing, a header value out
    // of bounds) by the read error, in the same box; when the user goes on without it the object
    // holds nothing, draws nothing and the answer is true. False, holding nothing and telling
    // nothing more, when memory could not be had.
    ZQCBool Open() override;
    // True; the picture stays open until the object goes or changes its file.
    ZQCBool Close() override;
    // Moves the view to the slate's origin when the update leaves it, then copies the update from
    // the view slate. False, drawing nothing, while no picture is open.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // The segments of the owner panel's view drawn straight onto the DC at their picture places.
    // False while no picture is open.
    ZQCBool DrawToDC(HDC dc) override;
    // Drops the open picture and opens the named one; false when that does not open: a file that
    // is not there is not told, one that holds no segmented picture is, as Open tells it. With
    // repaint set, the owner panel repaints the object's rectangle and a failed paint answers
    // false.
    ZQCBool ReloadImage(const ZQCStringRef& name, ZQCBool repaint) override;

    // The base's properties except Disabled, OverButton, Selected, AlwaysActive, OwnCapture,
    // AutoPlay, AutoRewind, PlayInChild and Transparent; "File" (24) names the picture, and
    // setting it opens the new one (BitmapLoadError when that fails).
    PropertyResult GetStringProperty(std::int32_t id, ZQCString& value) override;
    PropertyResult SetStringProperty(std::int32_t id, const ZQCStringRef& value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // Sets every segment's distance from the view for a row or column layout and loads those in
    // it; the number of segments read.
    virtual std::int32_t UpdateStripDistances(const ZQCRect& view);

    ZQCStringRef GetFileName() const { return m_FileName; }
    const ZQCSegmentCache& GetCache() const { return m_Cache; }
    ZQCOffscreenSlate* GetViewSlate() const { return m_ViewSlate.get(); }
    std::size_t GetDecodeBufferBytes() const { return m_DecodedBytes; }

private:
    // A view in picture coordinates, kept in 32 bits.
    struct View {
        std::int32_t left, top, right, bottom;
    };

    // Frees everything the open picture holds; a second call does nothing.
    void Release();
    // Opens the file of the object's name, telling the user of a file that is not there as report
    // says and of one that holds no segmented picture always, with the boxes' Retry. True when the
    // picture is open; wentWithout is set when the user went on without it.
    bool OpenReporting(PictureReport report, bool& wentWithout);
    // One attempt at the file at path, through the open's Retry offer: None with the picture open,
    // or why it is not, holding nothing; openReported tells whether a failed open was told.
    PictureFailure ReadPicture(const char* path, ZQCBool& openReported);
    // Reads the picture of the open file, leaving what it made for the caller to release on
    // failure.
    PictureFailure ReadOpenPicture();
    // Whether the rectangle lies inside the view slate's logical rectangle.
    bool ViewContains(const ZQCRect& rect) const;
    // The view pushed back inside the picture, never starting before it.
    View ClampView(const ZQCRect& rect) const;
    // The index range of the segments the view covers, edges exclusive; false when it is empty.
    bool IndexRange(const View& view, std::int32_t& first, std::int32_t& last) const;
    // Sets the distances for the view and loads the segments in it.
    void UpdateDistances(const View& view);
    std::int32_t UpdateQuadDistances(const View& view);
    std::int32_t QuadDistance(std::int32_t i, const View& view) const;
    std::int32_t StripDistance(std::int32_t i, const View& view) const;
    void SetDistance(std::int32_t i, std::int32_t distance);
    // Draws the view's segments into the view slate.
    void RedrawView(const View& view);
    // Copies part S of segment i into D of the view slate's bits; false when it is not loaded.
    bool DrawSegment(const ZQCRect& destination, const ZQCRect& source, std::int32_t i);
    // Reads segment i unless its slot holds it: the bytes read, 0 or -1.
    std::int32_t LoadSegment(std::int32_t i, std::int16_t rank);
    // The part of segment i (its own top-down pixels) ready to copy, loading it first; no bits
    // when there is nothing to copy.
    zq::SegmentImage SegmentPart(std::int32_t i, const ZQCRect& part);
    bool IsOpen() const { return m_ViewSlate != nullptr; }
    std::int32_t UpdateStrips(const View& view);

    std::unique_ptr<ZQCOffscreenSlate> m_ViewSlate;
    HPALETTE m_SavedPalette { nullptr };
    // The bitmap info of one segment with an identity table of palette indices, kept locked while
    // the picture is open (m_SegmentInfo).
    HGLOBAL m_SegmentHeader { nullptr };
    BITMAPINFO* m_SegmentInfo { nullptr };
    HMMIO m_File { nullptr };
    std::vector<ZQCSegmentEntry> m_Index;
    ZQCSegmentCache m_Cache;
    ZQCString m_FileName;
    MMCKINFO m_FormChunk {};
    zq::SegmentedLayout m_Layout;
    // Where the parts of RLE8 segments that meet the view are decoded before they are copied: as
    // wide and as tall as a segment or the view, whichever is less.
    std::unique_ptr<BYTE[]> m_Decoded;
    std::size_t m_DecodedBytes { 0 };
};
