// The sample's horizon in the real program, driven from outside: a segmented panorama in a
// scrolling panel, whose buttons scroll it by a view and to its middle, each view showing the
// same part of the picture the segmented file holds.
#include "graphics/SegmentedPicture.h"
#include "platform/core/layer/ByteOrder.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kHorizonPage = 56;
// The view is 640 x 360 at the page's origin, of a 1920 x 360 panorama, of which the frame
// window's client area shows the first 630 columns at least; the buttons' strip is below it, from
// y = 360.
constexpr int kViewWidth = 630, kViewHeight = 360, kStripTop = 360;
const std::pair<int, int> kProbe { 620, 370 };
const std::pair<int, int> kBackByView { 64, 60 };
const std::pair<int, int> kOnByView { 576, 60 };
const std::pair<int, int> kToTheMiddle { 320, 60 };

// The whole picture of a segmented file of RLE8 segments in one row, top row first; empty when the
// file does not read as one.
std::vector<std::uint8_t> WholePicture(const std::string& file, int& width)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(file.data());
    std::size_t header = 0, info = 0, index = 0, infoLength = 0;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::size_t size = plat::LoadLe32(bytes + at + 4);
        const std::string id = file.substr(at, 4);
        if (id == "sbmh")
            header = at + 8;
        else if (id == "bmi ")
            info = at + 8, infoLength = size;
        else if (id == "indx")
            index = at + 8;
        at += 8 + size + (size & 1);
    }
    zq::SegmentedLayout layout;
    if (header == 0 || index == 0 || !zq::ReadSegmentedLayout(bytes + header, 30, bytes + info, infoLength, layout))
        return {};
    width = layout.pictureWidth;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(layout.pictureWidth) * static_cast<std::size_t>(layout.pictureHeight));
    std::vector<BYTE> scratch(static_cast<std::size_t>(layout.SegmentPixelBytes()));
    const auto stride = static_cast<std::size_t>(layout.SegmentStride());
    for (std::int32_t i = 0; i < layout.segmentCount; ++i) {
        const zq::SegmentEntry entry = zq::ReadSegmentEntry(bytes + index, i, layout);
        const std::size_t length = plat::LoadLe32(bytes + entry.offset + 4);
        const BYTE* pixels = zq::SegmentPixels(layout, bytes + entry.offset + 8, length, scratch.data());
        for (int y = 0; y < layout.segmentHeight && entry.y + y < layout.pictureHeight; ++y)
            for (int x = 0; x < layout.segmentWidth && entry.x + x < layout.pictureWidth; ++x)
                picture[static_cast<std::size_t>((entry.y + y) * layout.pictureWidth + entry.x + x)]
                    = pixels[static_cast<std::size_t>(layout.segmentHeight - 1 - y) * stride + static_cast<std::size_t>(x)];
    }
    return picture;
}

class HorizonProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        StartOn(zqtest::SampleStartArgument(kHorizonPage), true, kProbe);
        m_Picture = WholePicture(m_Program.Read("nature/horizon/horizon.sbm"), m_Width);
    }

    // How many pixels of the view differ from the picture's at x.
    int DifferencesAt(int x)
    {
        const std::vector<std::uint8_t> view = Area(0, -kStripTop, kViewWidth, kViewHeight - kStripTop);
        if (view.size() != static_cast<std::size_t>(kViewWidth * kViewHeight))
            return -1;
        int differences = 0;
        for (int row = 0; row < kViewHeight; ++row)
            for (int column = 0; column < kViewWidth; ++column)
                differences += view[static_cast<std::size_t>(row * kViewWidth + column)]
                        != m_Picture[static_cast<std::size_t>(row * m_Width + x + column)] ? 1 : 0;
        return differences;
    }

    std::vector<std::uint8_t> m_Picture;
    int m_Width { 0 };
};

TEST_F(HorizonProgram, ButtonsScrollThePanoramaAndEveryViewShowsItsPartOfThePicture)
{
    ASSERT_EQ(m_Width, 1920);
    EXPECT_EQ(DifferencesAt(0), 0) << "the first view";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnByView));
    EXPECT_EQ(DifferencesAt(640), 0) << "a view on";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnByView));
    EXPECT_EQ(DifferencesAt(1280), 0) << "at the panorama's end";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnByView));
    EXPECT_EQ(DifferencesAt(1280), 0) << "the end holds";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kToTheMiddle));
    EXPECT_EQ(DifferencesAt(640), 0) << "the middle";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBackByView));
    EXPECT_EQ(DifferencesAt(0), 0) << "back to the start";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
