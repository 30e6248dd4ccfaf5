// The start-up sound probe: which open results stop the program, with which message, and which
// are tried again.
#include "media/SoundSystem.h"

#include "foundation/ErrorReporting.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Wave.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs one table of cases through CheckSoundSystem. Each row queues device open results and
// message box answers, calls the probe once, then compares its return value and the boxes shown.
// The rows share the platform's scripts, so these are set up anew for each row.
TEST(SoundProbe, OpenResultsGiveTheirMessages)
{
    zq::test::ProgramFolder folder;
    SetMainStarted();
    struct Case {
        const char* name;
        std::vector<MMRESULT> results;
        std::vector<int> answers;
        bool passes;
        std::vector<std::string> shown;
    };
    // Six and five pin the limit from both sides: after five refusals the sixth open finds the
    // script used up and succeeds, while a sixth refusal ends the probe.
    const std::vector<MMRESULT> sixRefusals(6, WAVERR_BADFORMAT);
    const std::vector<MMRESULT> fiveRefusals(5, WAVERR_BADFORMAT);
    const Case cases[] = {
        { "the device opens", {}, {}, true, {} },
        { "no driver", { MMSYSERR_NODRIVER }, {}, false, { "[1088]:" } },
        { "no such device", { MMSYSERR_BADDEVICEID }, {}, false, { "[1089]:" } },
        { "any other error", { MMSYSERR_NOMEM }, {}, false, { "[1090]:" } },
        { "the format refused six times: 1058 once", sixRefusals, {}, false, { "[1058]:" } },
        { "the format refused five times, then taken", fiveRefusals, {}, true, {} },
        { "busy, Retry, then free", { MMSYSERR_ALLOCATED }, { IDRETRY }, true, { "[1087]:" } },
        { "busy, Ignore goes on", { MMSYSERR_NOTSUPPORTED }, { IDIGNORE }, true, { "[1087]:" } },
    };
    for (const Case& c : cases) {
        plat::ResetDialogScript();
        plat::ScriptWaveOutOpenResults({});
        // Calls must add to the queue: the five- and six-refusal rows differ only in how often
        // this runs.
        for (MMRESULT result : c.results)
            plat::ScriptWaveOutOpenResults({ result });
        for (int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        EXPECT_EQ(static_cast<bool>(CheckSoundSystem()), c.passes) << c.name;
        const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
        // Stops the test on a mismatch, since the loop below indexes c.shown by the boxes shown.
        ASSERT_EQ(shown.size(), c.shown.size()) << c.name;
        // rfind from position 0 matches only a prefix, so the wording after "[1088]:" is free.
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].text.rfind(c.shown[i], 0), 0u) << c.name << ": " << shown[i].text;
    }
}

}
