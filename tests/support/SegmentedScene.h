// A segmented picture in a scrolling panel, for the segmented bitmap's tests: the picture written
// as a segmented file (plain or RLE8, in any layout) and as an RLE8 BMP beside it, and a page whose
// scrolling panel shows the segmented file.
#pragma once

#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "objects/ZQCSegmentedBitmap.h"
#include "platform/core/layer/Screen.h"
#include "tests/support/SpriteScene.h"
#include "tools/writers/SegmentedWriter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zqtest {

// A picture of width x height indices, top row first: bands and runs for the RLE8 runs, a pattern
// for its absolute mode, every index a title colour of its own (11 to 210).
inline zq::writers::Bytes PanoramaPixels(int width, int height)
{
    zq::writers::Bytes pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int value = (y / 9 + x / 17) % 3 == 0 ? (x * 7 + y * 3) % 200 : (y / 5 * 11 + x / 23 * 5) % 200;
            pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(11 + value);
        }
    }
    return pixels;
}

// The title colours as a colour table of RGBQUADs.
inline zq::writers::Bytes TitleColourTable()
{
    zq::writers::Bytes table;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY e = TitleColour(i);
        table.insert(table.end(), { e.peBlue, e.peGreen, e.peRed, 0 });
    }
    return table;
}

// The picture as an RLE8 BMP file.
inline std::string PanoramaBmp(const zq::writers::Bytes& pixels, int width, int height)
{
    const PackedDib dib(width, height, BI_RLE8, zq::writers::Rle8Rows(pixels, width, height));
    const zq::writers::Bytes file = zq::writers::BmpFile(dib.bytes);
    return std::string(file.begin(), file.end());
}

// The file with the chunk of the id renamed "JUNK" and a chunk of that id holding data appended to
// its form, so that nothing else moves.
inline zq::writers::Bytes ReplaceSegmentedChunk(zq::writers::Bytes file, const std::string& id, const zq::writers::Bytes& data)
{
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::size_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | static_cast<std::size_t>(file[at + 7]) << 24;
        if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4) == id) {
            std::copy_n("JUNK", 4, file.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        at += 8 + size + (size & 1);
    }
    const zq::writers::Bytes chunk = zq::writers::RiffChunk(id, data);
    file.insert(file.end(), chunk.begin(), chunk.end());
    const std::size_t formSize = file.size() - 8;
    for (int i = 0; i < 4; ++i)
        file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(formSize >> (8 * i));
    return file;
}

inline void PutLe32(zq::writers::Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A page of one scrolling panel (100 x 80 at the window's origin) holding a segmented bitmap of
// the file "wide" in the page's folder, a 300 x 200 picture.
class SegmentedScene : public PageBench {
protected:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;
    static constexpr int kPanel = 1;
    static constexpr int kTemplate = 7;
    static constexpr int kWideName = 2;

    void WriteFile(const std::string& name, const zq::writers::Bytes& bytes)
    {
        m_Folder.Write("data/page/" + name, std::string(bytes.begin(), bytes.end()));
    }

    zq::writers::SegmentedSpec Spec(int layout, bool rle8, int segmentWidth, int segmentHeight)
    {
        zq::writers::SegmentedSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.pixels = PanoramaPixels(kWidth, kHeight);
        spec.colours = TitleColourTable();
        spec.segmentWidth = segmentWidth;
        spec.segmentHeight = segmentHeight;
        spec.layout = layout;
        spec.rle8 = rle8;
        return spec;
    }

    void BringPage(const zq::writers::Bytes& segmented)
    {
        WriteFile("wide.sbm", segmented);
        m_Folder.Write("data/page/wide.dib", PanoramaBmp(PanoramaPixels(kWidth, kHeight), kWidth, kHeight));
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = { { .kind = zq::panel::ScrollingPanel.Get(), .id = kPanel, .width = 100, .height = 80 } } } };
        zq::writers::BigEndianBytes page;
        page.Be16(zq::page::BASE_PAGE.Get()).Be16(kTemplate).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
        page.Be16(zq::panel::ScrollingPanel.Get())
            .Bytes(PanelOfObjects(kPanel, { { zq::obj::SegmentedBitmap.Get(), BitmapRecord({ .id = 1 }, kWideName) } }));
        page.Be16(0).Be32(0).Be16(0);
        ASSERT_TRUE(Bring(library, { page.Get() }, "LogErrors=1\nUncompressedDibs=1\nData=C:\\data\n", {}, { "page", "wide" })) << Log();
        OpenFirstPage();
        ASSERT_NE(Scrolling(), nullptr);
        ASSERT_NE(Segmented(), nullptr);
    }

    ZQCScrollingPanel* Scrolling() { return dynamic_cast<ZQCScrollingPanel*>(PanelOf(kPanel)); }
    ZQCSegmentedBitmap* Segmented() { return dynamic_cast<ZQCSegmentedBitmap*>(Scrolling()->FindObjectById(1)); }

    // The screen's index at a point of the panel.
    BYTE ShownAt(int x, int y)
    {
        POINT at { x, y + Page(0)->GetCaptionHeight() };
        ClientToScreen(m_Frame, &at);
        return plat::GetScreen().Row(at.y)[at.x];
    }

    // The number of panel pixels that differ from the same place of the picture, as the picture
    // loader loads the BMP, at the panel's scroll position.
    int DifferencesFromPicture(const ZQCDibBitmap& picture)
    {
        BITMAPINFOHEADER header {};
        const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(picture, &header));
        const long stride = static_cast<long>(DibStride(header));
        const ZQCSize position = Scrolling()->GetScrollPosition();
        int differences = 0;
        for (int y = 0; y < 80; ++y) {
            const int row = position.m_Height + y;
            const BYTE* line = bits + (header.biHeight < 0 ? row : std::abs(header.biHeight) - 1 - row) * stride;
            for (int x = 0; x < 100; ++x)
                differences += ShownAt(x, y) != line[position.m_Width + x] ? 1 : 0;
        }
        return differences;
    }

    // Segments holding a block of memory.
    int BlocksHeld()
    {
        const ZQCSegmentCache& cache = Segmented()->GetCache();
        int held = 0;
        for (std::int32_t i = 0; i < cache.GetCount(); ++i)
            held += cache.GetSlot(i)->GetState() != ZQCSegmentSlot::kEmpty ? 1 : 0;
        return held;
    }
};

}
