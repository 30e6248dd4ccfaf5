// The Option action on a title whose option numbers and commands differ: the option set applies
// each option's own state to the setting its command names, at load, on Apply and when the
// changes are undone, while an action a title runs with an option number reads that number's
// option.
#include "actions/ActionKinds.h"
#include "engine/ZQCOptionSet.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/PageTestSupport.h"
#include "tests/support/ProgramFolder.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace zqtest {
namespace {

constexpr std::int32_t kTransitions = 11;
constexpr std::int32_t kFlag = 12;
constexpr std::int32_t kUndoAndClose = 7;

// Option 1 switches transitions (command 11) and option 11 the option set's flag (command 12);
// both start on.
class NumberedTitle : public QuietTitle {
public:
    NumberedTitle()
    {
        zq::writers::BigEndianBytes list;
        list.Be16(2).Be16(1).Bool(true).Be16(kTransitions).Be16(kTransitions).Bool(true).Be16(kFlag);
        const std::vector<std::uint8_t> bytes = list.Get();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_TRUE(m_Options.Read(reader));
    }
    ZQCOptionSet* GetOptions() override { return &m_Options; }

    ZQCOptionSet m_Options;
};

class OptionNumbers : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Title = new NumberedTitle;
        m_Engine->SetTitleObject(m_Title);
    }

    ZQCOptionSet& Options() { return m_Title->m_Options; }
    bool TransitionsOn() const { return !static_cast<bool>(m_Engine->AreTransitionsOff()); }
    // Runs the action a title's handler would, with the option number as its parameter.
    static void RunByNumber(std::int32_t number)
    {
        const std::unique_ptr<ZQCAction> action(ZQCOptionAction::Make(number));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->Execute());
    }

    zq::test::ProgramFolder m_Folder;
    NumberedTitle* m_Title { nullptr };
};

TEST_F(OptionNumbers, TheOptionSetAppliesEachOptionsOwnStateToTheSettingItsCommandNames)
{
    // Option 1 saved off, option 11 on: only option 1 is applied, and transitions go off.
    m_Folder.Write("3D Vexalith.ini", "[Toggles]\n1=0\n");
    Options().LoadStates();
    EXPECT_FALSE(Options().GetState(1));
    EXPECT_TRUE(Options().GetState(kTransitions));
    EXPECT_FALSE(TransitionsOn()) << "option 1, off, applied at load";
    EXPECT_FALSE(Options().m_Flag) << "option 11, on, is not applied at load";

    // Switched on and applied, then undone by the options page's Cancel.
    Options().SaveAll();
    (void)Options().Toggle(1);
    Options().FindByNumber(1)->Apply();
    EXPECT_TRUE(TransitionsOn()) << "option 1 on";
    RunByNumber(kUndoAndClose);
    EXPECT_FALSE(Options().GetState(1));
    EXPECT_FALSE(TransitionsOn()) << "option 1 back off";

    // The other way round, undone by RestoreAll.
    Options().SetState(1, true);
    Options().FindByNumber(1)->Apply();
    Options().SaveAll();
    (void)Options().Toggle(1);
    Options().FindByNumber(1)->Apply();
    EXPECT_FALSE(TransitionsOn());
    Options().RestoreAll();
    EXPECT_TRUE(Options().GetState(1));
    EXPECT_TRUE(TransitionsOn()) << "option 1 back on, whatever option 11 holds";

    // Option 11 off applies its command, the flag, with its own state.
    (void)Options().Toggle(kTransitions);
    Options().FindByNumber(kTransitions)->Apply();
    EXPECT_TRUE(Options().m_Flag) << "option 11 off sets the flag";
    EXPECT_TRUE(TransitionsOn()) << "and leaves transitions alone";
}

TEST_F(OptionNumbers, AnActionATitleRunsReadsTheOptionOfItsNumber)
{
    // Action 11 follows option 11 (the flag's option), not option 1, whose command is 11.
    Options().SetState(kTransitions, false);
    RunByNumber(kTransitions);
    EXPECT_FALSE(TransitionsOn());
    Options().SetState(kTransitions, true);
    Options().SetState(1, false);
    RunByNumber(kTransitions);
    EXPECT_TRUE(TransitionsOn());
    // Action 12: no option has that number, which reads as off.
    RunByNumber(kFlag);
    EXPECT_TRUE(Options().m_Flag);
}

}
}
