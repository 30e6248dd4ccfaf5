// The sample title in the real program, started on one of its pages whose first panel fills the
// page, for tests that click that panel and read it back: points are the panel's, found on the
// screen from its colour.
#pragma once

#include "tests/support/SampleVariant.h"
#include "tests/support/ScreenDifference.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zqtest {

// The settings text with the line (such as "LogErrors=1") as the first key of its section
// [Directory] (at the end when it has none), whatever sections follow it.
inline std::string WithDirectoryKey(std::string settings, const std::string& key)
{
    // Where a line starts with the section's header; a comment that names it does not count.
    const std::size_t section = ("\n" + settings).find("\n[Directory]");
    const std::size_t lineEnd = section == std::string::npos ? std::string::npos : settings.find('\n', section);
    if (lineEnd == std::string::npos)
        return settings + "\r\n" + key + "\r\n";
    const bool crlf = lineEnd > 0 && settings[lineEnd - 1] == '\r';
    return settings.insert(lineEnd + 1, key + (crlf ? "\r\n" : "\n"));
}

// The settings text with LogErrors=1 as the first key of its section [Directory].
inline std::string LoggingErrors(std::string settings)
{
    return WithDirectoryKey(std::move(settings), "LogErrors=1");
}

// The sheets the run's printer wrote into its folder, in print order.
inline std::vector<std::string> PrintedSheets(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Where the run of the probe point's colour begins to its left and above it: the top-left corner
// of a panel on the screen, when the probe is a point of the panel with nothing of another colour
// left of it or above it.
inline std::pair<int, int> PanelCorner(const zq::driver::IndexedImage& screen, std::pair<int, int> probe)
{
    const std::uint8_t colour = screen.At(probe.first, probe.second);
    int left = probe.first;
    while (left > 0 && screen.At(left - 1, probe.second) == colour)
        --left;
    int top = probe.second;
    while (top > 0 && screen.At(probe.first, top - 1) == colour)
        --top;
    return { left, top };
}

// How many pixels of the image's rectangle (left and top in, right and bottom out) show another
// palette index than the one given: 0 where a panel of that colour shows whole.
inline int CountPixelsOtherThan(const zq::driver::IndexedImage& image, int left, int top, int right, int bottom, int index)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += image.At(x, y) != index ? 1 : 0;
    return count;
}

// Where the program's screen differs from a fresh paint of its state (the desktop and every window
// that shows repainted whole, as InvalidateRect(NULL) asks): the first pixel, the count and their
// bounds; "" when it does not. Only the paints run, not the clock, and the fresh paint stays on the
// screen.
inline std::string DifferenceFromFreshPaint(zq::driver::ProgramDriver& program)
{
    const auto shown = program.Screen();
    if (!shown || !program.Repaint() || !program.RunUntilIdle())
        return program.Error();
    const auto fresh = program.Screen();
    if (!fresh)
        return program.Error();
    return DescribeScreenDifference(fresh->width, fresh->height, [&](int x, int y) { return shown->At(x, y); },
        [&](int x, int y) { return fresh->At(x, y); });
}

class SamplePageProgram : public testing::Test {
public:
    // A point of the panel, relative to its top-left corner, with no object left of it or above
    // it on any page these tests open.
    static constexpr std::pair<int, int> kClear { 500, 300 };

protected:
    // Installs the sample, or the variant when one is set (with its errors logged to error.log
    // when asked), starts the program
    // with the argument, runs it a second and finds the panel's top-left corner on the screen from
    // the probe, a point of the panel with no object left of it or above it.
    void StartOn(const std::string& argument, bool logErrors, std::pair<int, int> probe = kClear)
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        if (m_Variant) {
            std::string error;
            ASSERT_TRUE(InstallSampleVariant(m_Program, *m_Variant, error)) << error;
        } else {
            ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
        }
        if (logErrors)
            m_Program.Write("3D Vexalith.ini", LoggingErrors(m_Program.Read("3D Vexalith.ini")));
        ASSERT_TRUE(m_Program.Start({ argument })) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
        // The panel's colour runs left and up from a point of it.
        const auto screen = m_Program.Screen();
        ASSERT_TRUE(screen) << m_Program.Error();
        m_PanelIndex = screen->At(probe.first, probe.second);
        std::tie(m_Left, m_Top) = PanelCorner(*screen, probe);
    }

    // The palette index the screen shows at a point of the panel; -1 when it cannot be read.
    int IndexAt(std::pair<int, int> point)
    {
        const auto pixel = m_Program.Pixel(m_Left + point.first, m_Top + point.second);
        EXPECT_TRUE(pixel) << m_Program.Error();
        return pixel ? pixel->index : -1;
    }

    // The indices of the panel's rectangle, row by row; empty when the screen cannot be read.
    std::vector<std::uint8_t> Area(int left, int top, int right, int bottom)
    {
        std::vector<std::uint8_t> area;
        if (const auto screen = m_Program.Screen())
            for (int y = m_Top + top; y < m_Top + bottom; ++y)
                for (int x = m_Left + left; x < m_Left + right; ++x)
                    area.push_back(screen->At(x, y));
        return area;
    }

    // Where the screen differs from a fresh paint of the program's state; "" when it does not.
    std::string DifferenceFromFreshPaint() { return zqtest::DifferenceFromFreshPaint(m_Program); }

    // Among the frames kept since KeepFrames, those that shows picks out are counted in shown, and
    // those of them that wrong picks out are named (" frame N of M;" each); "" when none is. A
    // frame that cannot be read is a failure of the test, named too.
    template <class Shows, class Wrong>
    std::string KeptFramesShowingWrongly(Shows shows, Wrong wrong, int& shown)
    {
        shown = 0;
        const auto count = m_Program.KeptFrameCount();
        if (!count) {
            ADD_FAILURE() << m_Program.Error();
            return " the kept frames cannot be counted;";
        }
        std::string named;
        for (std::size_t i = 0; i < *count; ++i) {
            const auto frame = m_Program.KeptFrame(i);
            if (!frame) {
                ADD_FAILURE() << m_Program.Error();
                return named + " frame " + std::to_string(i + 1) + " cannot be read;";
            }
            if (!shows(*frame))
                continue;
            ++shown;
            if (wrong(*frame))
                named += " frame " + std::to_string(i + 1) + " of " + std::to_string(*count) + ";";
        }
        return named;
    }

    // Clicks at a point of the panel, then lets the program run a second and a half, so that no
    // two presses make a double click and what the click started has run.
    void ClickAt(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    }

    zq::driver::ProgramDriver m_Program;
    // The title text of a variant of the sample that StartOn installs in its place, when set.
    std::optional<std::string> m_Variant;
    int m_Left { 0 };
    int m_Top { 0 };
    // The panel's own colour, where the probe found it.
    std::uint8_t m_PanelIndex { 0 };
};

}
