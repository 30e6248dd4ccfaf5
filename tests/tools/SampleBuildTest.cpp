// The sample builder run as the build runs it, again and again over one program folder: the page
// store is rebuilt each time, while the settings file and the data directory stay the user's.
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The build names the tool it built.
constexpr const char* SampleBuildBinary = ZQ_SAMPLEBUILD_BINARY;

// The smallest title the tests build on: template 1 with its one Display panel of 640 by 480, and
// page 1, meadow, on that template. It ends in a newline so that a test can append whole
// statements. Adding a template, panel or page here changes what counts as missing in the tables
// of refused statements below, which rely on ids such as page 2 or panel 5 being absent.
constexpr const char* Title = "title Nature\n"
                              "record VX 20 UK\n"
                              "page-size 640 480\n"
                              "colour #000000\n"
                              "start 1\n"
                              "template 1 BASE_PAGE\n"
                              "panel Display 1 0 0 640 480 #3C7A2E\n"
                              "page 1 meadow 1\n";

// The builder replaces @DATA@ with the data directory's path. The text ends inside the [Directory]
// section, so a key appended to it joins that section; the rebuild test uses this for Developer=0.
constexpr const char* Settings = "; the sample's settings\n[Directory]\nData=@DATA@\nCountry=UK\n";

// GoogleTest makes a new fixture object for each TEST_F, so what one test builds does not reach
// the next. Within a test the program folder carries over from one Build() to the next, which is
// what the rebuild tests need: they change the source or the program folder between two builds and
// read the result.
class SampleBuild : public testing::Test {
protected:
    // Runs before each test body and leaves a source that builds as it stands, next to a program
    // folder without settings or data directory. A test that needs another title overwrites
    // title.txt before it calls Build().
    void SetUp() override
    {
        m_Scratch.Write("source/nature/title.txt", Title);
        m_Scratch.Write("source/nature/settings.ini", Settings);
        m_Scratch.MakeFolder("program");
    }

    // Runs samplebuild from the source folder into the program folder; its exit status.
    int Build() const
    {
        // The single quotes make each path one argument in a POSIX shell even when it holds
        // spaces. The source folder comes first and the program folder second.
        const std::string command = std::string("'") + SampleBuildBinary + "' '" + m_Scratch.At("source/nature") + "' '"
            + m_Scratch.At("program") + "'";
        // What std::system returns depends on the platform; on Linux it is a wait status, so an
        // exit code of 1 arrives as 256. That is why the tests compare the result with zero and
        // not with a particular code.
        return std::system(command.c_str());
    }

    // Build() is const and reads its paths from here, so the test bodies and the tool work on the
    // same folders.
    zq::test::TempDirectory m_Scratch;
};

// Pins the output of a build into an empty program folder, which the rebuild tests then take as
// their starting point.
TEST_F(SampleBuild, AFirstBuildWritesTheStoreTheSettingsAndTheDataDirectory)
{
    ASSERT_EQ(Build(), 0);
    EXPECT_FALSE(m_Scratch.Read("program/3D Vexalith.png").empty());
    // The settings come over with their comment and their LF line ends; the one change is @DATA@,
    // which has become C:\nature.
    EXPECT_EQ(m_Scratch.Read("program/3D Vexalith.ini"), "; the sample's settings\n[Directory]\nData=C:\\nature\nCountry=UK\n");
    // The page list starts with the title's name, followed by a line with number and name for page
    // 1. Unlike the copied settings it has CRLF line ends, though title.txt was written with LF.
    EXPECT_EQ(m_Scratch.Read("program/nature/pages.txt"), "Nature\r\n1 meadow\r\n");
}

// The user logs errors, chose another data directory in the program's dialog and removed the
// built one; the sample then changes, with a new page and a new key.
TEST_F(SampleBuild, ARebuildKeepsTheUsersSettingsAndLeavesARemovedDataDirectoryAway)
{
    ASSERT_EQ(Build(), 0);
    // Differs from the built file in four ways: another Data path, an added LogErrors key, no
    // comment line, and CRLF line ends. Since the file must come back byte for byte, a rebuild may
    // neither restore the comment nor normalise the line ends.
    const std::string edited = "[Directory]\r\nData=C:\\chosen\r\nLogErrors=1\r\nCountry=UK\r\n";
    m_Scratch.Write("program/3D Vexalith.ini", edited);
    // Taking the data directory away stands for a user who keeps the data elsewhere. The settings
    // file stays, and that is what sets the next build apart from a first one, which does create
    // the directory.
    std::filesystem::remove_all(m_Scratch.At("program/nature"));
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/3D Vexalith.ini"), edited);
    EXPECT_FALSE(m_Scratch.Exists("program/nature")) << "the program's data-directory dialog must be reachable";

    // The new page gives the builder something to write into the data directory, so the last check
    // shows that even a changed page list does not bring the removed directory back.
    m_Scratch.Write("source/nature/title.txt", std::string(Title) + "page 2 pond 1\n");
    // Developer=0 lands in [Directory], because Settings ends in that section, while [Sound] is a
    // section the user's file does not have. The two cover both ways in which a key can be added.
    m_Scratch.Write("source/nature/settings.ini", std::string(Settings) + "Developer=0\n[Sound]\nVolume=5\n");
    ASSERT_EQ(Build(), 0);
    // Developer=0 goes to the end of the existing [Directory] section, and [Sound] follows after a
    // blank line. The added lines end in CRLF as the user's file does, although the sample's
    // settings use LF; Data keeps C:\chosen.
    EXPECT_EQ(m_Scratch.Read("program/3D Vexalith.ini"),
        "[Directory]\r\nData=C:\\chosen\r\nLogErrors=1\r\nCountry=UK\r\nDeveloper=0\r\n\r\n[Sound]\r\nVolume=5\r\n")
        << "new keys join their sections, the user's lines stay";
    EXPECT_FALSE(m_Scratch.Exists("program/nature"));
}

// The counterpart of the removed directory: as long as it is there, a rebuild brings the sample's
// files in it up to date without clearing it first, so files the user put there survive.
TEST_F(SampleBuild, ARebuildRefreshesADataDirectoryThatIsThere)
{
    ASSERT_EQ(Build(), 0);
    // Keeps the first store's bytes for comparison. The title must change before the second build,
    // or the two stores could be equal without anything being wrong.
    const std::string store = m_Scratch.Read("program/3D Vexalith.png");
    m_Scratch.Write("program/nature/notes.txt", "mine");
    m_Scratch.Write("source/nature/title.txt", std::string(Title) + "page 2 pond 1\n");
    ASSERT_EQ(Build(), 0);
    EXPECT_NE(m_Scratch.Read("program/3D Vexalith.png"), store) << "the store is the sample's, always";
    EXPECT_EQ(m_Scratch.Read("program/nature/pages.txt"), "Nature\r\n1 meadow\r\n2 pond\r\n");
    EXPECT_EQ(m_Scratch.Read("program/nature/notes.txt"), "mine");
}

// Keys compare without regard to letter case, as the program reads them, and the user's key in
// another case is not doubled; a section the user wrote in another case takes the new key.
TEST_F(SampleBuild, SettingsKeysAndSectionsCompareWithoutLetterCase)
{
    // Written before the first build, so the builder already meets a user's file there. The
    // section and the key differ from the sample's in letter case, and the key also has spaces
    // around its equals sign.
    m_Scratch.Write("program/3D Vexalith.ini", "[directory]\ndata = C:\\x\n");
    ASSERT_EQ(Build(), 0);
    // Data counts as present and keeps C:\x, so Country is the one key added, under [directory] as
    // the user spelled it. The new line ends in LF because this file does.
    EXPECT_EQ(m_Scratch.Read("program/3D Vexalith.ini"), "[directory]\ndata = C:\\x\nCountry=UK\n");
}

// A page's opening sounds go into its folder of the data directory, for every page of the
// template; a sound the source lacks or a statement that does not read fails the build.
TEST_F(SampleBuild, OpeningSoundsGoIntoTheFoldersOfTheirPages)
{
    // These bytes are no playable sound, and the build accepts them. The test therefore pins that
    // the file is copied unchanged, not that its contents are valid audio.
    m_Scratch.Write("source/nature/sounds/birdsong.wav", "RIFF-bytes");
    // The play-on-open statement stands after page 1 and before page 2, both on template 1. It has
    // to reach both, so the builder cannot hand the sound out while it reads the statement: page 2
    // is not known yet at that point.
    const std::string withSound = std::string(Title) + "play-on-open birdsong 1\npage 2 pond 1\n";
    m_Scratch.Write("source/nature/title.txt", withSound);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/birdsong.wav"), "RIFF-bytes");
    EXPECT_EQ(m_Scratch.Read("program/nature/pond/birdsong.wav"), "RIFF-bytes");

    // Here the whole title is held, as a std::string, because one case has to put its statement in
    // front of Title; appending a statement to a common start would not do.
    struct Case {
        const char* name;
        std::string title;
    };
    // The rows start from Title again, without the accepted play-on-open, so each has one thing to
    // be refused for. birdsong.wav is still in the source, so the row before any template and the
    // row with count -3 do not fail for want of the sound.
    const Case cases[] = {
        { "a sound the source lacks", std::string(Title) + "play-on-open frogs 1\n" },
        { "a sound before any template", "play-on-open birdsong 1\n" + std::string(Title) },
        { "a path for a name", std::string(Title) + "play-on-open ../birdsong 1\n" },
        { "a count below -2", std::string(Title) + "play-on-open birdsong -3\n" },
        { "a start page that is not a page", std::string(Title) + "start 1 7\n" },
    };
    // Every table of refused statements is run this way. The title is replaced for each row, so
    // rows do not add up, and EXPECT lets the remaining rows run after a failure. The build that
    // succeeded earlier in the test matters: it shows that the tool starts and that the shared
    // title is valid, so a nonzero result points to the row's statement.
    for (const Case& c : cases) {
        m_Scratch.Write("source/nature/title.txt", c.title);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// An ambient sound goes into the data directory's ambient folder once, however many pages share
// it; a page that is not a page, a missing sound or a path for a name fails the build.
TEST_F(SampleBuild, AmbientSoundsGoIntoTheAmbientFolder)
{
    m_Scratch.Write("source/nature/sounds/wind.wav", "RIFF wind");
    // The first number names the page: pages 1 and 2 both ask for wind, and a single copy in the
    // ambient folder serves both. The sound goes neither into meadow nor into pond.
    m_Scratch.Write("source/nature/title.txt", std::string(Title) + "page 2 pond 1\nambient-sound 1 1 wind\nambient-sound 2 1 wind\n");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/ambient/wind.wav"), "RIFF wind");

    struct Case {
        const char* name;
        std::string statement;
    };
    // Each statement is appended to plain Title, which has page 1 alone, so page 7 is missing.
    // wind.wav remains in the source, so the missing page and the missing name are refused
    // although the sound exists.
    const Case cases[] = {
        { "a missing page", "ambient-sound 7 1 wind\n" },
        { "a sound the source lacks", "ambient-sound 1 2 rain\n" },
        { "a path for a name", "ambient-sound 1 1 ../wind\n" },
        { "no name", "ambient-sound 1 1\n" },
    };
    for (const Case& c : cases) {
        m_Scratch.Write("source/nature/title.txt", std::string(Title) + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// Globe sites and controls belong to a globe panel, and a site stores a page for each period
// combination it shares a period with; link targets name pages by number.
TEST_F(SampleBuild, GlobeStatementsNameGlobePanelsAndEveryCombinationsPage)
{
    // Template 2 has a GlobePanel as its panel 1, and page 2 uses it. Page 1 keeps its Display
    // panel under the same panel number, which gives the refused rows a panel that exists but is
    // no globe.
    const std::string globe = std::string(Title) + "template 2 BASE_PAGE\npanel GlobePanel 1 0 0 640 480 #000000\npage 2 globe 2\n";
    // The site's flags are 5, bits 1 and 4, so it belongs to the first and third of three periods.
    // Three periods have seven combinations that are not empty, and all but the one with the
    // second period alone share a period with the site: six, hence the six page numbers after -1.
    // The controls statement needs its seven ids in full.
    m_Scratch.Write("source/nature/title.txt", globe + "globe-site 2 1 11 10 10 5 -1 1 1 1 1 1 1\nglobe-controls 2 1 -1 -1 -1 -1 -1 -1 -1\nlink-target 2 1\n");
    ASSERT_EQ(Build(), 0);

    struct Case {
        const char* name;
        std::string statement;
    };
    // The first two rows have flags 1 with four pages, the right count for one period (alone, with
    // either other, with both), so the count is not what refuses them. Flags 5 needs six pages and
    // gets five. Flags 8 is the first value beyond three bits.
    const Case cases[] = {
        { "a site of a panel that is no globe", "globe-site 1 1 11 10 10 1 -1 1 1 1 1\n" },
        { "a site of a missing page", "globe-site 7 1 11 10 10 1 -1 1 1 1 1\n" },
        { "flags 5 with a page short", "globe-site 2 1 11 10 10 5 -1 1 1 1 1 1\n" },
        { "flags past the three periods", "globe-site 2 1 11 10 10 8 -1\n" },
        { "controls with six ids", "globe-controls 2 1 -1 -1 -1 -1 -1 -1\n" },
        { "a link target of no page", "link-target 2\n" },
        { "a find site's globe site that is no number", "findsite Here 1 0 x\n" },
    };
    for (const Case& c : cases) {
        m_Scratch.Write("source/nature/title.txt", globe + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// A popup-window names its template by number, and a panel-record names a template, one of its
// panels and a kind. An accepted title with both comes first, then titles that break one reference
// or setting at a time.
TEST_F(SampleBuild, PopupWindowsAndPanelRecordKindsNameTheirTemplatesAndPanels)
{
    // Holds the popup template but no window for it. A template takes one window, so the refused
    // rows can bring their own without being turned down as a second one.
    const std::string placed = std::string(Title) + "template 2 POPUP_PAGE\npanel Display 1 0 0 100 50 #FFFFFF\n";
    m_Scratch.Write("source/nature/title.txt", placed + "popup-window 2 100 50 x=10 y=20 stays=1 independent=1\npanel-record 1 1 Display\n");
    ASSERT_EQ(Build(), 0);
    struct Case {
        const char* name;
        std::string title;
    };
    // Template 2 has panel 1 alone, so panel 4 is missing, and there is no template 3. The window
    // of no width has a valid height and position, which leaves the zero as its fault.
    const Case cases[] = {
        { "a window of a missing template", placed + "popup-window 3 100 50 x=10 y=20\n" },
        { "a window of no width", placed + "popup-window 2 0 50 x=10 y=20\n" },
        { "a window setting it does not know", placed + "popup-window 2 100 50 movable=1\n" },
        { "a panel record of a panel the template lacks", placed + "panel-record 2 4 Display\n" },
        { "a panel record of an unknown kind", placed + "panel-record 2 1 Fern\n" },
    };
    for (const Case& c : cases) {
        m_Scratch.Write("source/nature/title.txt", c.title);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// A record-panels statement gives a page first and then one or more panels of that page's
// template. No panel may be listed twice and no page may have a second statement.
TEST_F(SampleBuild, RecordPanelsNameAPageAndPanelsOfItsTemplateEachOnce)
{
    // The panels of template 2 are numbered 1 and 3 with a gap between them. Panel 2 can therefore
    // be refused as missing although the template has two panels, which a check against the count
    // would let through.
    const std::string two = std::string(Title) + "template 2 BASE_PAGE\npanel Display 1 0 0 640 480 #3C7A2E\n"
        + "panel Display 3 40 40 100 100 #FFFFFF\npage 2 pond 2\n";
    // Panel 3 alone is enough: the statement need not list every panel of the template.
    m_Scratch.Write("source/nature/title.txt", two + "record-panels 2 3\n");
    ASSERT_EQ(Build(), 0);
    struct Case {
        const char* name;
        std::string title;
    };
    // The rows extend the title without the accepted statement. Only the last one names page 2
    // twice, and its two statements list different panels, so it is the repeated page that is
    // refused and not a repeated panel.
    const Case cases[] = {
        { "no panel named", two + "record-panels 2\n" },
        { "a missing page", two + "record-panels 4 1\n" },
        { "a panel the page's template lacks", two + "record-panels 2 2\n" },
        { "a panel named twice", two + "record-panels 2 3 3\n" },
        { "a page named twice", two + "record-panels 2 3\nrecord-panels 2 1\n" },
    };
    for (const Case& c : cases) {
        m_Scratch.Write("source/nature/title.txt", c.title);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

TEST_F(SampleBuild, StylesTextsAndPicturesReachTheDataDirectory)
{
    // The statements build on one another: character style 1, paragraph style 2 that uses it, then
    // the text caption in paragraph style 2. The caption has two spaces between its words and one
    // at its end to show how blanks are treated.
    const std::string styled = std::string(Title) + "charstyle 1 240 700 0 1 #102030 #FFFFFF #FFFFFF #000000 Times New Roman\n"
        + "parastyle 2 1 C 0 4 0 0\n" + "text caption 2 The  meadow \n" + "picture moss.bmp\n";
    m_Scratch.Write("source/nature/title.txt", styled);
    m_Scratch.Write("source/nature/pictures/moss.bmp", "BM picture bytes");
    ASSERT_EQ(Build(), 0);
    // The two spaces inside the text are kept and the one at its end is dropped. Splitting the
    // statement into words and joining them again would lose the inner pair.
    EXPECT_EQ(m_Scratch.Read("program/nature/texts.txt"), "caption 2 The  meadow\r\n");
    EXPECT_EQ(m_Scratch.Read("program/nature/pictures/moss.bmp"), "BM picture bytes");
    // The copied file keeps its .bmp name, but the entry here ends in .dib and has a backslash as
    // separator. The file is searched as raw bytes, so the check says that the name occurs, not
    // where.
    EXPECT_NE(m_Scratch.Read("program/nature/vexa.mng").find("pictures\\moss.dib"), std::string::npos);

    struct Case {
        const char* name;
        const char* statement;
    };
    // Paragraph style 3 is a new id, and the row with alignment J uses the existing character
    // style 1, so the letter is its one fault. lichen.gif has an accepted extension but no file in
    // the pictures folder.
    const Case refused[] = {
        { "a paragraph style of a missing character style", "parastyle 3 9 L 0 0 0 0\n" },
        { "a text of a missing paragraph style", "text x 9 words\n" },
        { "a picture that is neither BMP nor GIF", "picture moss.png\n" },
        { "a picture outside the pictures folder", "picture ../moss.bmp\n" },
        { "an alignment other than L, C or R", "parastyle 3 1 J 0 0 0 0\n" },
        { "a missing picture", "picture lichen.gif\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", styled + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// A bitmap puts its picture into its page's folder and the resource store under the page's name;
// one that names what the title lacks is refused.
TEST_F(SampleBuild, BitmapsPutTheirPicturesIntoTheirPagesFolders)
{
    // Both pictures have to be listed by a picture statement before a bitmap may use them. The
    // bitmaps are 1 and 2 on panel 1 of page 1, and only the first carries the word store, so one
    // title covers both forms.
    const std::string pictured = std::string(Title) + "picture moss.bmp\n" + "picture lichen.gif\n" + "bitmap 1 1 1 10 20 moss.bmp store\n"
        + "bitmap 1 1 2 30 40 lichen.gif\n";
    m_Scratch.Write("source/nature/title.txt", pictured);
    m_Scratch.Write("source/nature/pictures/moss.bmp", "BM moss");
    m_Scratch.Write("source/nature/pictures/lichen.gif", "GIF89a lichen");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/moss.dib"), "BM moss");
    // The GIF is renamed to .dib like the BMP, yet its bytes are not converted. The extension
    // therefore says nothing about the format of a picture in a page's folder.
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/lichen.dib"), "GIF89a lichen") << "the program reads the signature";
    const std::string resources = m_Scratch.Read("program/nature/vexa.mng");
    EXPECT_NE(resources.find("meadow\\moss.dib"), std::string::npos);
    const std::string store = m_Scratch.Read("program/3D Vexalith.png");
    // moss was placed with the word store, and its name appears with a tilde in front. For lichen,
    // placed without it, the next check asks no more than that the name occurs.
    EXPECT_NE(store.find("~moss"), std::string::npos) << "a store picture's name is marked";
    EXPECT_NE(store.find("lichen"), std::string::npos);

    struct Case {
        const char* name;
        const char* statement;
    };
    // Id 3 is free on panel 1, so the rows that use it fail for their page, panel, picture or last
    // word. The row for a repeated id takes 1, which the accepted title has already given to moss.
    const Case refused[] = {
        { "a bitmap of a missing page", "bitmap 2 1 3 0 0 moss.bmp\n" },
        { "a bitmap of a panel the page's template lacks", "bitmap 1 5 3 0 0 moss.bmp\n" },
        { "a bitmap of a picture the title does not list", "bitmap 1 1 3 0 0 fern.bmp\n" },
        { "a bitmap id used twice on a panel", "bitmap 1 1 1 0 0 moss.bmp\n" },
        { "a bitmap with a word after its picture other than store", "bitmap 1 1 3 0 0 moss.bmp stored\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", pictured + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// Buttons put their pictures, and objects their sounds, into their page's folder; statements that
// name what the title lacks, or an object that is not there, are refused, and so is a radio of no
// group control.
TEST_F(SampleBuild, ObjectsPutTheirPicturesAndSoundsIntoTheirPagesFolders)
{
    // Page 1 gets objects 1, 2, 4, 6 and 7: a repeat button, a hotspot, a second button, a group
    // and a radio in that group. Ids 3, 8 and 9 stay free on purpose: the refused rows create
    // objects as 3 or 8 and name 9 as one that is not there. A command runs over several lines up
    // to its end, and an empty one, as for object 7, is accepted.
    const std::string clickable = std::string(Title) + "picture up.bmp\npicture down.bmp\n"
        + "button 1 1 1 RepeatButton 10 10 48 32 up.bmp down.bmp 200\n" + "hotspot 1 1 2 RollOverHotspot 0 0 20 20\n"
        + "sound-on 1 2 on_click chirp\n" + "command 1 1 on_click 1\n    set #1.Visible = false\nend\n"
        + "button 1 1 4 SmallNavButton 60 10 48 32 up.bmp down.bmp 1\n" + "action-on 1 4 on_click Back\n" + "action-on 1 2 on_click OPENPAGE 1\n"
        + "option 7\n" + "group 1 1 6 100 10 60 40\n" + "radio 1 6 7 ToggleRadioButton 100 10 up.bmp down.bmp\n" + "command 1 1 on_click 7\nend\n";
    m_Scratch.Write("source/nature/title.txt", clickable);
    m_Scratch.Write("source/nature/pictures/up.bmp", "BM up");
    m_Scratch.Write("source/nature/pictures/down.bmp", "BM down");
    m_Scratch.Write("source/nature/sounds/chirp.wav", "RIFF chirp");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/up.dib"), "BM up");
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/down.dib"), "BM down");
    // The sound was given to hotspot 2 and not to the page, yet it lands in the folder of the page
    // the hotspot is on, next to the button pictures.
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/chirp.wav"), "RIFF chirp");

    struct Case {
        const char* name;
        const char* statement;
    };
    // Several rows differ from an accepted statement in one detail: Back takes no parameter, while
    // OPENPAGE takes a page; #1.Visible can be set, but #1.width cannot. Radio 8 is tried with
    // group 9, which is missing, and with object 2, which exists but is a hotspot. A header needs
    // exactly four sides, none of them negative.
    const Case refused[] = {
        { "a button of a kind that is no button", "button 1 1 3 NormalHotspot 0 0 4 4 up.bmp down.bmp\n" },
        { "a button of a picture the title does not list", "button 1 1 3 BUTTON 0 0 4 4 up.bmp fern.bmp\n" },
        { "a hotspot of an unknown kind", "hotspot 1 1 3 Nowhere 0 0 4 4\n" },
        { "an object id used twice on a page", "hotspot 1 1 2 Hotspot 0 0 4 4\n" },
        { "digits without the digit pictures", "digits 1 1 3 0 0 12 16 0\n" },
        { "a name of a missing character style", "name 1 1 3 0 0 40 10 9 Moss\n" },
        { "a sound of a missing object", "sound-on 1 9 on_click chirp\n" },
        { "a command of a missing object", "command 1 1 on_click 9\nend\n" },
        { "an action of a missing object", "action-on 1 9 on_click Back\n" },
        { "an action with parameters its keyword does not take", "action-on 1 4 on_click Back 2\n" },
        { "a command of an object member that is not a property", "command 1 1 on_click 1\n    set #1.width = 3\nend\n" },
        { "a radio of a group the page lacks", "radio 1 9 8 RadioButton 0 0 up.bmp down.bmp\n" },
        { "a radio of an object that is no group", "radio 1 2 8 RadioButton 0 0 up.bmp down.bmp\n" },
        { "a radio of a kind that is no radio", "radio 1 6 8 BUTTON 0 0 up.bmp down.bmp\n" },
        { "a radio of a picture the title does not list", "radio 1 6 8 RadioButton 0 0 up.bmp fern.bmp\n" },
        { "a scrolling text's header of three sides", "scrolltext 1 1 3 0 0 40 40 up.bmp 14 header=0,0,10\n" },
        { "a scrolling text's header of five sides", "scrolltext 1 1 3 0 0 40 40 up.bmp 14 header=0,0,10,10,4\n" },
        { "a scrolling text's header of a negative side", "scrolltext 1 1 3 0 0 40 40 up.bmp 14 header=0,-1,10,10\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", clickable + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// Animations have no source file here: the builder generates them from the numbers in the title
// and writes each into the folder of the page whose object plays it.
TEST_F(SampleBuild, AnimationsAreMadeIntoTheFoldersOfThePagesThatPlayThem)
{
    // After the name come the number of frames and their width and height, so wings has three
    // frames of 8 by 6 and moth two of 4 by 4. Hotspot 2 plays wings and control 3 plays moth,
    // both on page 1.
    const std::string animated = std::string(Title) + "animation wings 3 8 6 100\n" + "animation moth 2 4 4 50 20 30\n"
        + "animhotspot 1 1 2 10 10 8 6 wings mode=-2 hold=1\n" + "animcontrol 1 1 3 40 40 moth layout=2 play=1 rewind=2\n"
        + "action-on 1 2 on_click sendmessage 3 2\n";
    m_Scratch.Write("source/nature/title.txt", animated);
    ASSERT_EQ(Build(), 0);
    const std::string wings = m_Scratch.Read("program/nature/meadow/wings.ani");
    ASSERT_GE(wings.size(), 6u);
    // Read as 16-bit little-endian numbers, the bytes are version 1, then 3 frames, then 0. The
    // explicit length 6 is needed because the literal contains zero bytes; without it the string
    // would end after the first byte.
    EXPECT_EQ(wings.substr(0, 6), std::string("\x01\x00\x03\x00\x00\x00", 6)) << "a PICS file of version 1 with three frames";
    EXPECT_FALSE(m_Scratch.Read("program/nature/meadow/moth.ani").empty());

    struct Case {
        const char* name;
        const char* statement;
    };
    // Settings are checked by the kind of object: layout is accepted for the control above but
    // refused for a hotspot. The animation huge is 700 wide against a page of 640. sendmessage
    // takes two numbers, and its row gives one.
    const Case refused[] = {
        { "an animation the title does not make", "animhotspot 1 1 4 0 0 4 4 bees\n" },
        { "a setting the hotspot does not have", "animhotspot 1 1 4 0 0 4 4 wings layout=2\n" },
        { "a setting without a value", "animcontrol 1 1 4 0 0 moth play\n" },
        { "an animation wider than the page", "animation huge 2 700 10 100\n" },
        { "an animation with a path for a name", "animation ../up 2 4 4 100\n" },
        { "a sendmessage without its value", "action-on 1 2 on_click sendmessage 3\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", animated + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

// The program joins a Go_URL address that is not a web address to its page's folder: the page it
// names goes there from the source's documents folder, and a page the source lacks, or an address
// that is no plain file name, is refused.
TEST_F(SampleBuild, AGoUrlToAFileTakesItFromTheDocumentsFolderIntoItsPagesFolder)
{
    // Hotspot 2 goes to a web address and hotspot 3 to a plain file name. The documents folder
    // holds nothing for the web address and the build still succeeds, so such an address is not
    // looked up there.
    const std::string linked = std::string(Title) + "hotspot 1 1 2 NormalHotspot 0 0 20 20\n" + "hotspot 1 1 3 NormalHotspot 20 0 20 20\n"
        + "action-named 1 2 on_click Go_URL http://www.example.org/moss/\n" + "action-named 1 3 on_click Go_URL moss.htm\n";
    m_Scratch.Write("source/nature/title.txt", linked);
    m_Scratch.Write("source/nature/documents/moss.htm", "<!DOCTYPE html>moss");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/moss.htm"), "<!DOCTYPE html>moss");

    struct Case {
        const char* name;
        const char* statement;
    };
    // Between them the last two rows use both path separators, a backslash and a forward slash, as
    // an address in the title may contain either.
    const Case refused[] = {
        { "a page the documents folder lacks", "action-named 1 3 on_click Go_URL lichen.htm\n" },
        { "a page outside the page's folder", "action-named 1 3 on_click Go_URL ..\\moss.htm\n" },
        { "a page in a folder of the page's folder", "action-named 1 3 on_click Go_URL notes/moss.htm\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", linked + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

}

namespace {

// The two kinds differ in where their pictures go: an animating bitmap's strip into its page's
// folder, a micon's frames directly into the data directory.
TEST_F(SampleBuild, AnimatingBitmapsTakeTheirStripToTheirPageAndMiconsTheirFramesToTheDataDirectory)
{
    // The micon has two frames from one picture: bud.bmp without a point, and bud.bmp:32:0 with
    // the point 32, 0. Both frames are served by a single bud.dib.
    const std::string animated = std::string(Title) + "picture wings.bmp\npicture bud.bmp\n"
        + "animbitmap 1 1 1 10 10 wings.bmp 40 32 100\n" + "micon 1 1 2 Micon 60 10 32 32 5 bud.bmp bud.bmp:32:0\n";
    m_Scratch.Write("source/nature/title.txt", animated);
    m_Scratch.Write("source/nature/pictures/wings.bmp", "BM wings");
    m_Scratch.Write("source/nature/pictures/bud.bmp", "BM bud");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/meadow/wings.dib"), "BM wings");
    EXPECT_EQ(m_Scratch.Read("program/nature/bud.dib"), "BM bud") << "micons look in the library's directory";

    struct Case {
        const char* name;
        const char* statement;
    };
    // A frame may leave its point out or give both numbers, so bud.bmp:3 is refused. The micon
    // without frames stops after the 5, the last number before the frame list, and the first row
    // lacks the 100 that follows the strip's 40 and 32.
    const Case refused[] = {
        { "an animating bitmap without its interval", "animbitmap 1 1 3 0 0 wings.bmp 40 32\n" },
        { "an animating bitmap of a picture the title does not list", "animbitmap 1 1 3 0 0 fern.bmp 40 32 100\n" },
        { "a micon of a kind that is no micon", "micon 1 1 3 NormalHotspot 0 0 4 4 5 bud.bmp\n" },
        { "a micon without frames", "micon 1 1 3 Micon 0 0 4 4 5\n" },
        { "a micon frame with half a point", "micon 1 1 3 Micon 0 0 4 4 5 bud.bmp:3\n" },
        { "a micon frame of a picture the title does not list", "micon 1 1 3 Micon 0 0 4 4 5 fern.bmp\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", animated + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

}

namespace {

// Puts a popup window, its dialog panel, the buttons on it and the nav folder's sound and
// animation into one title, since a dialog is checked against panels and objects that other
// statements define.
TEST_F(SampleBuild, PopupWindowsDialogsAndTheNavFolderAreBuiltAndCheckedAgainstTheTitle)
{
    m_Scratch.Write("source/nature/sounds/trn_MZ.wav", "RIFF");
    // Template 2 is the popup with a DialogPanel as its panel 1, and page 2 puts buttons 2 and 3
    // on it. Button 4 is on page 1, outside the dialog. The nav animation has to be made by an
    // animation statement first, as lift is here.
    const std::string popups = std::string(Title) + "picture up.bmp\n" + "picture down.bmp\n" + "template 2 POPUP_PAGE\n"
        + "panel DialogPanel 1 0 0 200 100 #F2E6B1\n" + "popup-window 2 200 100 caption=14 shadow=6 x=20 y=30\n" + "page 2 question 2\n"
        + "button 2 1 2 BUTTON 10 40 4 4 up.bmp down.bmp\n" + "button 2 1 3 BUTTON 60 40 4 4 up.bmp down.bmp\n"
        + "button 1 1 4 ZoomBox 0 0 4 4 up.bmp up.bmp\n" + "nav-sound trn_MZ\n" + "animation lift 2 4 4 50\n" + "nav-animation lift\n";
    // Kept apart from popups because a panel may be described by one dialog only: with this line
    // in the shared title, every refused dialog for the same panel would fail as a second one.
    // After the first three numbers come the button slots, here 2, -1 and 3; -1 is accepted
    // although no object has that id.
    const std::string dialog = "dialog 2 1 3 2 -1 3\n";
    m_Scratch.Write("source/nature/pictures/up.bmp", "BM");
    m_Scratch.Write("source/nature/pictures/down.bmp", "BM");
    m_Scratch.Write("source/nature/title.txt", popups + dialog);
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(m_Scratch.Read("program/nature/nav/trn_MZ.wav"), "RIFF") << "the effect's sound in the nav folder";
    // The two bytes are the version number 1, as for a page's animation. The length 2 keeps the
    // zero byte in the expected string.
    EXPECT_EQ(m_Scratch.Read("program/nature/nav/lift.ani").substr(0, 2), std::string("\x01\x00", 2)) << "the lift animation there";

    // Each refused statement stands in for the dialog statement.
    struct Case {
        const char* name;
        const char* statement;
    };
    // Template 2 already has its window, so the row with the unknown setting adds a template 3 to
    // be refused for colour alone. In the row with eight buttons the slots are 2, 3 and six times
    // -1, so empty slots count towards the limit.
    const Case refused[] = {
        { "a window of a base page's template", "popup-window 1 100 100\n" },
        { "a second window of one template", "popup-window 2 100 100\n" },
        { "a window setting it does not know", "template 3 POPUP_PAGE\npopup-window 3 10 10 colour=3\n" },
        { "a dialog of a panel that is no DialogPanel", "dialog 1 1 -1 4\n" },
        { "a dialog button that is no object of its panel", "dialog 2 1 3 2 9\n" },
        { "a dialog panel described twice", "dialog 2 1 3 2\ndialog 2 1 3 3\n" },
        { "eight dialog buttons", "dialog 2 1 3 2 3 -1 -1 -1 -1 -1 -1\n" },
        { "a nav sound the source lacks", "nav-sound rtrn_MZ\n" },
        { "a nav sound with a path", "nav-sound ../trn_MZ\n" },
        { "a nav animation the title does not make", "nav-animation liftdwn\n" },
    };
    for (const Case& c : refused) {
        m_Scratch.Write("source/nature/title.txt", popups + c.statement);
        EXPECT_NE(Build(), 0) << c.name;
    }
}

}
