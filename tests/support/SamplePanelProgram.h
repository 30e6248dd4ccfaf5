// The test bench of a sample page in the real program: the sample title installed and started on a
// page whose first panel fills it, that panel's top-left found on the screen, and its pixels read
// by panel point.
#pragma once

#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zqtest {

class SamplePanelProgram : public testing::Test {
protected:
    // Starts the sample with the argument (errors logged) and runs it a second; the panel's
    // top-left is where its colour begins, going left and up from the probe, a screen point of the
    // panel with no object to its left or above.
    void StartOn(const std::string& argument, std::pair<int, int> probe)
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
        m_Program.Write("3D Vexalith.ini", m_Program.Read("3D Vexalith.ini") + "LogErrors=1\r\n");
        ASSERT_TRUE(m_Program.Start({ argument })) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
        const auto screen = m_Program.Screen();
        ASSERT_TRUE(screen) << m_Program.Error();
        m_PanelIndex = screen->At(probe.first, probe.second);
        m_Left = probe.first;
        while (m_Left > 0 && screen->At(m_Left - 1, probe.second) == m_PanelIndex)
            --m_Left;
        m_Top = probe.second;
        while (m_Top > 0 && screen->At(probe.first, m_Top - 1) == m_PanelIndex)
            --m_Top;
    }

    // The screen's palette index at a point of the panel; -1 when it cannot be read.
    int IndexAt(std::pair<int, int> point)
    {
        const auto pixel = m_Program.Pixel(m_Left + point.first, m_Top + point.second);
        EXPECT_TRUE(pixel) << m_Program.Error();
        return pixel ? pixel->index : -1;
    }

    zq::driver::ProgramDriver m_Program;
    int m_Left { 0 };
    int m_Top { 0 };
    int m_PanelIndex { 0 };
};

}
