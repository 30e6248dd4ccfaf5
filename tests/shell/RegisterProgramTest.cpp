// The sample's register in the real program: a typed name becomes the current user once the
// welcome page (a dialog page) goes on, Enter asks once, a declined welcome logs nobody in, and a
// name the user table holds logs in without the welcome. The sun writes the current user's record
// to PitData.DBF in the program's folder, where the test reads which user was last written.
#include "platform/win32/User.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

constexpr int kRegister = 83;
// Points of the panel: the acorn (OK) and the sun (the save); the welcome's acorn and moon.
const std::pair<int, int> kAcorn { 544, 215 };
const std::pair<int, int> kSun { 544, 276 };
const std::pair<int, int> kWelcomeAcorn { 264, 390 };
const std::pair<int, int> kWelcomeMoon { 374, 390 };

class RegisterProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kRegister);
        ASSERT_NE(start, "/start=0") << "the register is not among the sample's start pages";
        StartOn(start, true);
    }

    void Press(int virtualKey)
    {
        ASSERT_TRUE(m_Program.Key(virtualKey) && m_Program.Run(50)) << m_Program.Error();
    }
    // Empties the field and types the lower-case name.
    void TypeName(const std::string& name)
    {
        for (int i = 0; i < 12; ++i)
            Press(VK_BACK);
        for (const char c : name)
            Press(c - 'a' + 'A');
    }
    // The program's windows other than the frame that are shown: the welcome while it is open.
    int OpenWindows()
    {
        const auto frame = m_Program.FindTopLevel("ZQTorvo");
        const auto windows = m_Program.Windows();
        EXPECT_TRUE(frame && windows) << m_Program.Error();
        int count = 0;
        if (frame && windows)
            for (const zq::driver::DriverWindow& window : *windows)
                count += window.visible && window.hwnd != frame->hwnd && window.className == "ZQTorvo" ? 1 : 0;
        return count;
    }
    // Which of the two names the sun wrote last into the user table.
    std::string LastSaved(const std::string& first, const std::string& second)
    {
        ClickAt(kSun);
        const std::string table = m_Program.Read("PitData.DBF");
        const std::size_t a = table.rfind(first), b = table.rfind(second);
        if (a == std::string::npos && b == std::string::npos)
            return "<neither>";
        if (b == std::string::npos || (a != std::string::npos && a > b))
            return first;
        return second;
    }
};

TEST_F(RegisterProgram, ANewNameIsLoggedInAfterTheWelcomeAndAKnownOneWithoutIt)
{
    TypeName("ammonite");
    Press(VK_RETURN);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    ASSERT_EQ(OpenWindows(), 1) << "Enter asked once";
    ClickAt(kWelcomeAcorn);
    EXPECT_EQ(OpenWindows(), 0) << "the welcome went on and closed, and nothing asks again";
    EXPECT_EQ(LastSaved("ammonite", "belemnite"), "ammonite");

    TypeName("belemnite");
    ClickAt(kAcorn);
    ASSERT_EQ(OpenWindows(), 1) << "the OK button asks for a new name too";
    ClickAt(kWelcomeMoon);
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(LastSaved("ammonite", "belemnite"), "ammonite") << "the declined name was not logged in";

    Press(VK_RETURN);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    ASSERT_EQ(OpenWindows(), 1);
    ClickAt(kWelcomeAcorn);
    EXPECT_EQ(LastSaved("ammonite", "belemnite"), "belemnite");

    TypeName("ammonite");
    Press(VK_RETURN);
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    EXPECT_EQ(OpenWindows(), 0) << "a name the table holds is not asked about";
    EXPECT_EQ(LastSaved("ammonite", "belemnite"), "ammonite");
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
