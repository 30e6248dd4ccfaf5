// The template library's stored form and lookups, and the keyed point table of the title block.
#include "engine/ZQCKeyedPointTable.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Files.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zqtest {
namespace {

using zq::writers::BigEndianBytes;
using zq::writers::TemplateLibrarySpec;
using zq::writers::TemplateSpec;

// The reader ends with this call, and several callers pass a temporary vector that goes soon
// after. Templates may still be made later, on the first lookup, so the library needs its own hold
// on the bytes.
bool ReadLibrary(ZQCTemplateLibrary& library, const std::vector<std::uint8_t>& bytes)
{
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return static_cast<bool>(library.Read(reader));
}

TEST(TemplateLibrary, StartPageChoiceFallsBackToTheFirstAndAnEmptyListToPageOne)
{
    TemplateLibrarySpec spec;
    spec.startPages = { 10, 20, 30 };
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    struct Case { int index; int page; };
    // Start numbers count from 1: number 2 gives the second page, 20. The numbers 0, 4 and -1 lie
    // outside 1 to 3, so they become 1 and give page 10. The stored index is itself corrected, not
    // just the answer.
    for (const Case c : { Case { 2, 20 }, Case { 0, 10 }, Case { 4, 10 }, Case { -1, 10 } }) {
        library.SetStartIndex(c.index);
        EXPECT_EQ(library.GetStartPage(), c.page) << "start number " << c.index;
        EXPECT_EQ(library.m_StartIndex, c.index == 2 ? 2 : 1);
    }
    spec.startPages.clear();
    ZQCTemplateLibrary empty;
    ASSERT_TRUE(ReadLibrary(empty, zq::writers::WriteTemplateLibrary(spec)));
    EXPECT_EQ(empty.GetStartPage(), 1);
}

TEST(TemplateLibrary, AbsentFieldsAreSkippedAndTheLimitIsMinusOneWithoutItsFlag)
{
    TemplateLibrarySpec spec;
    // The transparent index keeps the low byte of this value: 0x1FE is 510, and 0xFE, or 254, is
    // left.
    spec.value = 0x1FE;
    TemplateSpec plain { .pageKind = 3, .id = 4 };
    TemplateSpec full { .pageKind = 2, .id = 5, .anchor = std::pair { 4, 9 }, .position = std::pair { 10, 20 },
        .frameWidth = -3, .windowFlags = { false, false, false, false, true, false }, .inset = std::vector { 1, 2, 3, 4 },
        .values = { -1, 7 }, .printPanels = { 9 },
        .panels = { { .kind = 2, .id = 9, .value = 77, .width = 5, .height = 6 } } };
    // The third template repeats id 4 with page kind 1, so the lookup below can tell which of the
    // two it was given: kind 3 means the earlier one.
    spec.templates = { plain, full, { .pageKind = 1, .id = 4 } };
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    EXPECT_EQ(library.GetLimit(), -1) << "the stored 77 is replaced";
    EXPECT_EQ(library.GetTransparentIndex(), 0xFE);
    EXPECT_EQ(library.GetPageKind(4).Get(), 3) << "the earlier of two templates with one id";
    ZQCTemplateDefinition* definition = library.FindTemplate(5);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_AnchorPanelId, 9);
    EXPECT_EQ(definition->m_FrameWidth, -3);
    EXPECT_EQ(definition->m_InsetRect.m_Bottom, 4);
    // The fifth of the six flags is the one set above, so this ties OptionA to that place in the
    // stored order.
    EXPECT_TRUE(definition->HasWindowFlag(TemplateWindowFlag::OptionA));
    EXPECT_EQ(*definition->m_Values.GetAt(0), -1);
    ASSERT_NE(library.FindPanelDefinition(5, 9, true), nullptr);
    EXPECT_EQ(library.FindPanelDefinition(5, 9, true)->m_Value, 77);
    EXPECT_FALSE(TemplateDefinitionsEqual(*library.FindTemplate(4), *definition));
    EXPECT_TRUE(TemplateDefinitionsEqual(*definition, *definition));
}

TEST(TemplateLibrary, MissingTemplatesAndPanelsAreReportedWithTheirIdsAsText)
{
    zq::test::ProgramFolder folder;
    SetMainStarted();
    // Lookups write their reports to error.log under these settings, so they have to be read
    // before the first failing lookup.
    folder.ReadSettings("Developer=1\nLogErrors=1\n");
    TemplateLibrarySpec spec;
    spec.templates = { { .id = 3 } };
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    EXPECT_EQ(library.FindTemplate(8), nullptr);
    EXPECT_EQ(library.FindPanelDefinition(3, 6, true), nullptr);
    EXPECT_EQ(library.FindPanelDefinition(3, 6, false), nullptr);
    // The whole log is compared, so one report too many fails the test as well. The two lookups of
    // panel 6 differ in their last argument alone and leave a single line: with false, a missing
    // panel is not reported.
    EXPECT_EQ(folder.Read("error.log"),
        "[1013]: Couldn't find template definition '8'\n[1012]: Couldn't find panel definition '6' in template definition '3'\n");

    ZQCTemplateLibrary none;
    EXPECT_EQ(none.FindTemplate(1), nullptr) << "an empty library reports nothing";
    EXPECT_EQ(none.GetPageKind(1).Get(), 0);
}

// The library finds templates and panel definitions through indexes; whatever the ids (the whole
// stored range, long runs, repeats), each lookup answers what a walk from the head finds.
TEST(TemplateLibrary, LookupsAnswerTheFirstOfEachIdAsAWalkWould)
{
    // The ids cover both ends of the signed 16-bit range, the values around zero, and repeats of 7
    // and -1. The run from 1000 to 1599 then starts at position 8, so 1200 first stands at 208 and
    // its repeat at 608, the last position.
    std::vector<int> ids { -32768, -1, 0, 1, 32767, 7, 7, -1 };
    for (int id = 1000; id < 1600; ++id)
        ids.push_back(id);
    ids.push_back(1200);
    TemplateLibrarySpec spec;
    // One template carries a panel definition for every id in the list, so both indexes are tested
    // with the same ids. Its own id, 42, is not in the list, so no earlier template can answer for
    // it.
    TemplateSpec panels { .id = 42 };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The stored position tells repeats apart: a template's frame width, a definition's value.
        spec.templates.push_back({ .id = ids[i], .frameWidth = static_cast<int>(i) });
        panels.panels.push_back({ .id = ids[i], .value = static_cast<std::int32_t>(i) });
    }
    spec.templates.push_back(panels);
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    ZQCTemplateDefinition* withPanels = library.FindTemplate(42);
    ASSERT_NE(withPanels, nullptr);

    std::vector<int> asked = ids;
    // These ids lie right beside stored ones, such as 999 and 1600 at the two ends of the run,
    // where a search that is off by one would give a neighbour instead of nothing.
    for (int absent : { -2, 2, 8, 999, 1600, 32766 })
        asked.push_back(absent);
    for (const int id : asked) {
        // std::find stops at the first match, and the frame width was set to the position in the
        // list. Comparing the two shows whether the lookup gave the first of several templates
        // with one id: for 7 that is position 5, not 6.
        const auto stored = std::find(ids.begin(), ids.end(), id);
        const ZQCTemplateDefinition* found = library.FindTemplate(id);
        if (stored == ids.end()) {
            EXPECT_EQ(found, nullptr) << "template " << id;
        } else {
            ASSERT_NE(found, nullptr) << "template " << id;
            EXPECT_EQ(found->m_FrameWidth, stored - ids.begin()) << "template " << id;
            EXPECT_EQ(library.FindTemplate(id), found) << "template " << id << " is made once";
        }
        ZQCPanelDefinition* walkedPanel = nullptr;
        // A plain walk in list order gives the expected panel definition, or null for an absent
        // id. The indexed lookup has to return the same object, not just one with an equal id.
        for (ZQCPanelDefinition* definition = withPanels->m_PanelDefinitions.First(); definition != nullptr && walkedPanel == nullptr;
             definition = withPanels->m_PanelDefinitions.Next(definition))
            if (definition->m_DefinitionId == id)
                walkedPanel = definition;
        EXPECT_EQ(withPanels->FindPanelDefinition(id), walkedPanel) << "panel definition " << id;
    }
    EXPECT_EQ(library.FindTemplate(7)->m_FrameWidth, 5) << "the first of two sevens";
    EXPECT_EQ(withPanels->FindPanelDefinition(1200)->m_Value, 208) << "the first of two 1200s";
}

// A template with handlers is made while the library is read, so that its handlers are read with
// the start's state; the others wait for their first ask, and each is made once.
TEST(TemplateLibrary, TemplatesWithHandlersAreMadeAtOnceTheOthersWhenFirstAskedFor)
{
    TemplateLibrarySpec spec;
    // One handler of event 3 with no actions.
    const std::vector<std::uint8_t> handler = BigEndianBytes().Be16(3).Be16(0).Get();
    // The handler bytes are appended as they stand, so handlerCount has to agree with them: one
    // handler, made of its event and an action count of 0.
    spec.templates = { { .id = 1 }, { .id = 2, .handlerCount = 1, .handlers = handler }, { .id = 3, .panels = { { .id = 5 } } } };
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    EXPECT_EQ(library.GetTemplateCount(), 3);
    // GetTemplateCount tells how many templates are stored, while m_Templates holds those already
    // made. After the read that is template 2 alone.
    EXPECT_EQ(library.m_Templates.GetCount(), 1) << "only the template with handlers is made";
    ASSERT_NE(library.GetTemplateHandlers(2), nullptr);
    EXPECT_EQ(library.GetTemplateHandlers(2)->GetCount(), 1);

    // Asking for a panel makes the template that holds it, so m_Templates grows from 1 to 2.
    // Template 1 has not been asked for and stays unmade.
    ZQCPanelDefinition* panel = library.FindPanelDefinition(3, 5, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(library.m_Templates.GetCount(), 2);
    EXPECT_EQ(library.FindPanelDefinition(3, 5, true), panel) << "a made template is kept";
    EXPECT_EQ(library.m_Templates.GetCount(), 2);
}

// A template made from a kept reader whose bytes no longer hold it (the store changed on the disk
// after start-up) is not found, and the reader serves the next template all the same.
TEST(TemplateLibrary, ATemplateTheKeptReaderCannotGiveIsMissingAndTheNextIsMade)
{
    zq::test::ProgramFolder folder;
    SetMainStarted();
    folder.ReadSettings("Developer=1\nLogErrors=1\n");
    TemplateLibrarySpec spec;
    spec.templates = { { .id = 1, .frameWidth = 11 }, { .id = 2, .values = { 1, 2, 3 } } };
    const std::vector<std::uint8_t> bytes = zq::writers::WriteTemplateLibrary(spec);
    // The kept bytes end inside the second template's values.
    const std::vector<std::uint8_t> changed(bytes.begin(), bytes.end() - 6);
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ZQCTemplateLibrary library;
    // The first reader serves the read itself and sees all the bytes, so both templates are
    // indexed and Read succeeds. The second passes to the library and serves the templates made
    // later, which is where the shortened bytes come to light.
    ASSERT_TRUE(library.Read(reader, std::make_unique<ZQCBinaryReader>(changed.data(), static_cast<std::int32_t>(changed.size()))));
    // The failing template is asked for first on purpose: the failed attempt leaves the reader
    // somewhere inside template 2, and the next lookup has to find template 1 at its own place
    // regardless.
    EXPECT_EQ(library.FindTemplate(2), nullptr);
    ZQCTemplateDefinition* first = library.FindTemplate(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_FrameWidth, 11);
    EXPECT_EQ(library.m_Templates.GetCount(), 1) << "the template that was not read whole is not kept";
    // A template that cannot be read is reported just like an id that is not in the library.
    EXPECT_EQ(folder.Read("error.log"), "[1013]: Couldn't find template definition '2'\n");
}

TEST(TemplateLibrary, CutsAndHugeCountsFailTheRead)
{
    TemplateLibrarySpec spec;
    spec.templates = { { .id = 1, .values = { 1, 2 }, .panels = { { .id = 2 } } } };
    const std::vector<std::uint8_t> bytes = zq::writers::WriteTemplateLibrary(spec);
    // The loop stops one short of the full size, so the longest block tried lacks a single byte,
    // and even that must fail.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ZQCTemplateLibrary library;
        EXPECT_FALSE(ReadLibrary(library, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
            << "cut at " << cut;
    }
    BigEndianBytes huge;
    huge.Be16(0).Be16(640).Be16(480).Be16(0).Be16(0).Colour(0, 0, 0).Bool(false).Be16(0).Be16(0).Be16(0).Be16(0);
    // Just four bytes follow the 0x7FFFFFFF, so the read has to fail for want of data.
    huge.Be16(255).Bool(false).Be32(0).Be32(0x7FFFFFFF).Be32(1);
    ZQCTemplateLibrary library;
    EXPECT_FALSE(ReadLibrary(library, huge.Get()));
}

// Templates with every optional part, with some, and with none, the last of them closer to the
// block's end than the longest fixed part: the walk finds each at its own bytes, from memory and
// from a file; the block cut at any byte fails the read.
TEST(TemplateLibrary, TemplatesOfEveryShapeAreFoundAtTheirBytesAndEveryCutFails)
{
    const std::vector<std::uint8_t> handler = BigEndianBytes().Be16(3).Be16(0).Get();
    TemplateSpec full { .pageKind = 2, .id = -5, .anchor = std::pair { 4, 9 }, .useAnchorPanel = true, .position = std::pair { 10, 20 },
        .hasCaption = true, .frameWidth = 6, .windowFlags = { true, true, true, true, true, true }, .placementFlags = 0xFFFF,
        .captionHeight = 17, .singleOpen = true, .centred = true, .inset = std::vector { 1, 2, 3, 4 }, .values = { 1, 2, 3 },
        .printPanels = { 4 }, .panels = { { .id = 9, .value = 77 }, { .id = 10 } } };
    // This copy differs from the full template in its id and its handler alone. Having a handler,
    // it is made during the read, while ids -5 and 5 are made on the first lookup; the same checks
    // on all three show that both ways give the same fields.
    TemplateSpec withHandlers = full;
    withHandlers.id = 3;
    withHandlers.handlerCount = 1;
    withHandlers.handlers = handler;
    TemplateSpec insetOnly { .id = 6, .captionHeight = 21, .inset = std::vector { 5, 6, 7, 8 } };
    TemplateSpec plain { .id = 7, .captionHeight = 23 };
    TemplateSpec anchorOnly { .id = 8, .anchor = std::pair { 1, 2 }, .captionHeight = 25 };
    TemplateLibrarySpec spec;
    // Each shape has its own caption height, so a walk that misjudged the length of one template
    // would show up as a wrong height or a missing id in a later one. The full template stands in
    // here twice, and the second copy gets id 5 below.
    spec.templates = { full, { .id = 2, .captionHeight = 19 }, withHandlers, insetOnly, full, anchorOnly, plain };
    spec.templates[4].id = 5;
    const std::vector<std::uint8_t> bytes = zq::writers::WriteTemplateLibrary(spec);

    // A failed ASSERT inside a lambda leaves the lambda and not the test, and it needs a void
    // return type; the caller goes on after it.
    const auto check = [](ZQCTemplateLibrary& library, const char* how) {
        ASSERT_EQ(library.GetTemplateCount(), 7) << how;
        for (int id : { -5, 5, 3 }) {
            ZQCTemplateDefinition* found = library.FindTemplate(id);
            ASSERT_NE(found, nullptr) << how << ", template " << id;
            EXPECT_EQ(found->m_TemplateId, id) << how;
            EXPECT_EQ(found->m_CaptionHeight, 17) << how << ", template " << id;
            EXPECT_EQ(found->m_InsetRect.m_Bottom, 4) << how << ", template " << id;
            EXPECT_EQ(found->m_PrintPanels.GetCount(), 1) << how << ", template " << id;
            // Panel 10 is the second definition, so finding it also shows that the first was read
            // to its exact end.
            ASSERT_NE(found->FindPanelDefinition(10), nullptr) << how << ", template " << id;
            EXPECT_EQ(found->FindPanelDefinition(9)->m_Value, 77) << how << ", template " << id;
        }
        const int heights[][2] = { { 2, 19 }, { 6, 21 }, { 7, 23 }, { 8, 25 } };
        for (const auto& [id, height] : heights) {
            ZQCTemplateDefinition* found = library.FindTemplate(id);
            ASSERT_NE(found, nullptr) << how << ", template " << id;
            EXPECT_EQ(found->m_CaptionHeight, height) << how << ", template " << id;
        }
        EXPECT_EQ(library.FindTemplate(6)->m_InsetRect.m_Left, 5) << how;
        // The pair written for the anchor was 1 and 2, and its second number is the panel id.
        EXPECT_EQ(library.FindTemplate(8)->m_AnchorPanelId, 2) << how;
    };
    {
        ZQCTemplateLibrary library;
        ASSERT_TRUE(ReadLibrary(library, bytes));
        check(library, "from memory");
    }
    zq::test::ProgramFolder folder;
    folder.Write("Library.BIN", std::string(bytes.begin(), bytes.end()));
    {
        OFSTRUCT record {};
        const HFILE handle = OpenFile("C:\\Library.BIN", &record, OF_READ);
        ASSERT_NE(handle, HFILE_ERROR);
        // Both readers share this one open file, and the library keeps the second of them. Shared
        // ownership keeps the file open for as long as either needs it.
        auto file = std::make_shared<zq::SharedFile>(handle);
        ZQCBinaryReader reader(file, 0, -1);
        ZQCTemplateLibrary library;
        ASSERT_TRUE(library.Read(reader, std::make_unique<ZQCBinaryReader>(file, 0, -1)));
        check(library, "from a file");
    }
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ZQCTemplateLibrary library;
        // Most of these templates are not made during the read, yet a cut inside them has to fail
        // it. The walk that finds where each one starts must therefore check lengths up to the end
        // of the block.
        EXPECT_FALSE(ReadLibrary(library, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
            << "cut at " << cut;
    }
}

// Counts a template's writer cannot give: value lists and panel lists of a negative count hold
// nothing, a huge count with no entries after it fails the read.
TEST(TemplateLibrary, NegativeListCountsHoldNothingAndHugeOnesFail)
{
    TemplateLibrarySpec empty;
    std::vector<std::uint8_t> head = zq::writers::WriteTemplateLibrary(empty);
    // Without the template count and the global handler count.
    head.resize(head.size() - 4);
    // Builds a library of one template, id 4, field by field, with the three list counts free to
    // choose. No entries follow a count, so a count taken as zero or less leaves the next field
    // directly behind it.
    const auto library = [&](int values, int printPanels, int panels) {
        BigEndianBytes bytes;
        bytes.Bytes(head).Be16(1);
        bytes.Be16(1).Be16(4).Bool(false).Bool(false).Be16(640).Be16(480).Bool(false);
        bytes.Bool(false).Be16(0);
        for (int flag = 0; flag < 6; ++flag)
            bytes.Bool(false);
        bytes.Be16(0).Be16(31).Bool(false).Bool(false).Bool(false);
        bytes.Be16(values).Be16(printPanels).Be16(panels).Be16(0);
        bytes.Be16(0);
        return bytes.Get();
    };
    struct Case { const char* name; int values, printPanels, panels; bool ok; };
    // Counts are signed 16-bit numbers. Read as unsigned, -1 would be 65535 and -0x8000 would be
    // 32768, and the read would fail for lack of bytes. The positive 0x7FFF asks for 32767 entries
    // when at most 8 bytes are left.
    const Case cases[] = {
        { "all none", 0, 0, 0, true },
        { "negative value counts", -1, -0x8000, 0, true },
        { "negative panel count", 0, 0, -1, true },
        { "most negative panel count", -3, -3, -0x8000, true },
        { "huge value count", 0x7FFF, 0, 0, false },
        { "huge print count", 0, 0x7FFF, 0, false },
        { "huge panel count", 0, 0, 0x7FFF, false },
    };
    for (const Case& c : cases) {
        ZQCTemplateLibrary read;
        ASSERT_EQ(static_cast<bool>(ReadLibrary(read, library(c.values, c.printPanels, c.panels))), c.ok) << c.name;
        if (!c.ok)
            continue;
        ZQCTemplateDefinition* found = read.FindTemplate(4);
        ASSERT_NE(found, nullptr) << c.name;
        // The caption height is stored before the lists, so 31 shows that the fixed part was read
        // in step; the two counts below then show that a negative number gave an empty list.
        EXPECT_EQ(found->m_CaptionHeight, 31) << c.name;
        EXPECT_EQ(found->m_Values.GetCount(), 0) << c.name;
        EXPECT_EQ(found->m_PanelDefinitions.GetCount(), 0) << c.name;
    }
}

TEST(KeyedPointTable, FirstRecordAnswersAndShortBlocksFail)
{
    BigEndianBytes bytes;
    // A record is a 32-bit key and four signed 16-bit numbers, 12 bytes in all, so three records
    // and their count take 38 bytes. Key 5 comes twice, and the nines of the second record would
    // give it away if a lookup chose that one.
    bytes.Be16(3).Be32(5).Be16(-1).Be16(2).Be16(10).Be16(20).Be32(5).Be16(9).Be16(9).Be16(9).Be16(9);
    bytes.Be32(6).Be16(1).Be16(1).Be16(1).Be16(1);
    ZQCKeyedPointTable table;
    ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
    ASSERT_TRUE(table.Read(reader));
    const std::int32_t key = 5, missing = 7;
    ASSERT_NE(table.FindFirstValue(key), nullptr);
    EXPECT_EQ(*table.FindFirstValue(key), -1);
    EXPECT_EQ(*table.FindSecondValue(key), 2);
    EXPECT_EQ(table.Find(key).m_Y, 20);
    EXPECT_EQ(table.FindFirstValue(missing), nullptr);
    // For an unknown key the value lookups return null, whereas Find returns a point in any case,
    // here with 0 in it.
    EXPECT_EQ(table.Find(missing).m_X, 0);

    const std::vector<std::uint8_t> shortBlock(bytes.Get().begin(), bytes.Get().end() - 1);
    ZQCBinaryReader shortReader(shortBlock.data(), static_cast<std::int32_t>(shortBlock.size()));
    // The table still holds three records from the read before. A block one byte short fails and
    // leaves the table empty, with neither the old records nor the two that were complete.
    EXPECT_FALSE(table.Read(shortReader));
    EXPECT_EQ(table.GetCount(), 0);
    for (int count : { 0, -3 }) {
        BigEndianBytes empty;
        empty.Be16(count);
        ZQCBinaryReader emptyReader(empty.Get().data(), 2);
        // A count of zero or less is a valid, empty table: the read succeeds with the two count
        // bytes as its whole input.
        EXPECT_TRUE(table.Read(emptyReader));
        EXPECT_EQ(table.FindFirstValue(key), nullptr);
    }
}

}
}
