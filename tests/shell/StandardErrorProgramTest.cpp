// What the real program writes on standard error while it is driven on the sample: the panel
// actions' debug output and the file dialogs' traces only when the Developer setting asks for
// them, and every notice as one line of its own, a message box's text with line breaks included.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

struct Visit {
    const char* name;
    int page;
    // A point of the page's panel with nothing of another colour left of it or above it.
    std::pair<int, int> probe;
    // Dialog answers queued before the clicks (the channel's "dialog" command without its word).
    std::vector<std::string> dialogs;
    // Points of the panel clicked in turn.
    std::vector<std::pair<int, int>> clicks;
    // What a plain run writes: whole lines that hold these texts; nothing at all when empty.
    std::vector<std::string> notices;
    // What a run in developer mode writes besides.
    std::vector<std::string> traces;
    // The run has a printer (its pages go to a folder).
    bool printer = false;
};

const Visit kVisits[] = {
    { "the globe's Jurassic button sets a panel property", 62, { 5, 100 }, {}, { { 104, 436 } }, {},
        { "platform: debug: Setting Panel Bool\n", "platform: debug: Finished Action processing\n" } },
    { "the keepsake's hotspots show the Save As and Open dialogs", 85, { 500, 300 }, { "FileSave press:2", "FileOpen press:2" },
        { { 100, 90 }, { 240, 100 } }, {}, { "platform: GetSaveFileNameA: \"Save As\"", "platform: GetOpenFileNameA: \"Open\"" } },
    { "the gate's fern shows a box of three lines with nobody to answer it", 91, { 600, 300 }, {}, { { 70, 70 } },
        { "platform: message box without a scripted answer: \"This product's Internet address has been copied to the clipboard. "
          "Now connect to the Internet" },
        {} },
    { "the study's settings print the study, which says nothing of it unasked", 87, { 20, 20 }, {}, { { 584, 416 }, { 464, 76 } }, {},
        { "platform: EndDoc: \"3D Vexaworld\" printed, 1 page(s)\n" }, true },
};

class StandardErrorProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // Starts the sample on the visit's page, in developer mode when asked, makes the visit's clicks
    // and answers what the program wrote on standard error meanwhile.
    static std::string ErrorsOfAVisit(const Visit& visit, bool developer)
    {
        ProgramDriver program;
        if (!program.InstallSample())
            return "<not installed: " + program.Error() + ">";
        if (developer)
            program.Write("3D Vexalith.ini", zqtest::WithDirectoryKey(program.Read("3D Vexalith.ini"), "Developer=1"));
        if (visit.printer)
            (void)program.UsePrinter();
        if (!program.Start({ zqtest::SampleStartArgument(visit.page) }) || !program.Run(1000))
            return "<not started: " + program.Error() + ">";
        const auto screen = program.Screen();
        if (!screen)
            return "<no screen: " + program.Error() + ">";
        const auto [left, top] = zqtest::PanelCorner(*screen, visit.probe);
        for (const std::string& dialog : visit.dialogs)
            if (!program.ScriptDialog(dialog))
                return "<dialog not queued: " + program.Error() + ">";
        for (const auto& [x, y] : visit.clicks) {
            if (!program.MoveMouse(left + x, top + y) || !program.MouseDown(left + x, top + y) || !program.RunUntilIdle()
                || !program.MouseUp(left + x, top + y) || !program.Run(1500))
                return "<click not made: " + program.Error() + ">";
        }
        return program.StandardError();
    }

    // Every line is one of the program's own, with its prefix.
    static bool OnlyNotices(const std::string& errors)
    {
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("platform: ") && !line.starts_with("torvo: "))
                return false;
        return true;
    }
};

TEST_F(StandardErrorProgram, DebugTracesComeOnlyInDeveloperModeAndEachNoticeIsOneLine)
{
    for (const Visit& visit : kVisits) {
        const std::string plain = ErrorsOfAVisit(visit, false);
        EXPECT_TRUE(OnlyNotices(plain)) << visit.name << ":\n" << plain;
        if (visit.notices.empty()) {
            EXPECT_EQ(plain, "") << visit.name;
        }
        for (const std::string& notice : visit.notices)
            EXPECT_NE(plain.find(notice), std::string::npos) << visit.name << ": " << notice << "\n" << plain;
        if (visit.traces.empty())
            continue;
        const std::string developer = ErrorsOfAVisit(visit, true);
        for (const std::string& trace : visit.traces)
            EXPECT_NE(developer.find(trace), std::string::npos) << visit.name << ": " << trace << "\n" << developer;
    }
}

}
