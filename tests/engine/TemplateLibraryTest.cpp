// The template library's stored form and lookups, and the keyed point table of the title block.
#include "engine/ZQCKeyedPointTable.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ErrorReporting.h"
#include "platform/core/layer/DialogScript.h"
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
    spec.value = 0x1FE;
    TemplateSpec plain { .pageKind = 3, .id = 4 };
    TemplateSpec full { .pageKind = 2, .id = 5, .anchor = std::pair { 4, 9 }, .position = std::pair { 10, 20 },
        .frameWidth = -3, .windowFlags = { false, false, false, false, true, false }, .inset = std::vector { 1, 2, 3, 4 },
        .values = { -1, 7 }, .printPanels = { 9 },
        .panels = { { .kind = 2, .id = 9, .value = 77, .width = 5, .height = 6 } } };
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
    folder.ReadSettings("Developer=1\nLogErrors=1\n");
    TemplateLibrarySpec spec;
    spec.templates = { { .id = 3 } };
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    EXPECT_EQ(library.FindTemplate(8), nullptr);
    EXPECT_EQ(library.FindPanelDefinition(3, 6, true), nullptr);
    EXPECT_EQ(library.FindPanelDefinition(3, 6, false), nullptr);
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
    std::vector<int> ids { -32768, -1, 0, 1, 32767, 7, 7, -1 };
    for (int id = 1000; id < 1600; ++id)
        ids.push_back(id);
    ids.push_back(1200);
    TemplateLibrarySpec spec;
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
    for (int absent : { -2, 2, 8, 999, 1600, 32766 })
        asked.push_back(absent);
    for (const int id : asked) {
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
    spec.templates = { { .id = 1 }, { .id = 2, .handlerCount = 1, .handlers = handler }, { .id = 3, .panels = { { .id = 5 } } } };
    ZQCTemplateLibrary library;
    ASSERT_TRUE(ReadLibrary(library, zq::writers::WriteTemplateLibrary(spec)));
    EXPECT_EQ(library.GetTemplateCount(), 3);
    EXPECT_EQ(library.m_Templates.GetCount(), 1) << "only the template with handlers is made";
    ASSERT_NE(library.GetTemplateHandlers(2), nullptr);
    EXPECT_EQ(library.GetTemplateHandlers(2)->GetCount(), 1);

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
    ASSERT_TRUE(library.Read(reader, std::make_unique<ZQCBinaryReader>(changed.data(), static_cast<std::int32_t>(changed.size()))));
    EXPECT_EQ(library.FindTemplate(2), nullptr);
    ZQCTemplateDefinition* first = library.FindTemplate(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_FrameWidth, 11);
    EXPECT_EQ(library.m_Templates.GetCount(), 1) << "the template that was not read whole is not kept";
    EXPECT_EQ(folder.Read("error.log"), "[1013]: Couldn't find template definition '2'\n");
}

TEST(TemplateLibrary, CutsAndHugeCountsFailTheRead)
{
    TemplateLibrarySpec spec;
    spec.templates = { { .id = 1, .values = { 1, 2 }, .panels = { { .id = 2 } } } };
    const std::vector<std::uint8_t> bytes = zq::writers::WriteTemplateLibrary(spec);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        ZQCTemplateLibrary library;
        EXPECT_FALSE(ReadLibrary(library, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
            << "cut at " << cut;
    }
    BigEndianBytes huge;
    huge.Be16(0).Be16(640).Be16(480).Be16(0).Be16(0).Colour(0, 0, 0).Bool(false).Be16(0).Be16(0).Be16(0).Be16(0);
    huge.Be16(255).Bool(false).Be32(0).Be32(0x7FFFFFFF).Be32(1);
    ZQCTemplateLibrary library;
    EXPECT_FALSE(ReadLibrary(library, huge.Get()));
}

TEST(KeyedPointTable, FirstRecordAnswersAndShortBlocksFail)
{
    BigEndianBytes bytes;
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
    EXPECT_EQ(table.Find(missing).m_X, 0);

    const std::vector<std::uint8_t> shortBlock(bytes.Get().begin(), bytes.Get().end() - 1);
    ZQCBinaryReader shortReader(shortBlock.data(), static_cast<std::int32_t>(shortBlock.size()));
    EXPECT_FALSE(table.Read(shortReader));
    EXPECT_EQ(table.GetCount(), 0);
    for (int count : { 0, -3 }) {
        BigEndianBytes empty;
        empty.Be16(count);
        ZQCBinaryReader emptyReader(empty.Get().data(), 2);
        EXPECT_TRUE(table.Read(emptyReader));
        EXPECT_EQ(table.FindFirstValue(key), nullptr);
    }
}

}
}
