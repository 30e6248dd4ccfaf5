// The title object's program title (string 1200 read afresh on every call) and its style table,
// read from the title data block.
#include "title/ZQCTitleApp.h"

#include "foundation/ZQCBinaryStream.h"
#include "tools/writers/StoreWriter.h"

#include "platform/core/kernel/ResourceTable.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

namespace {

TEST(TitleApp, ProgramTitleIsReadAfreshAndEmptyWithoutTheString)
{
    ZQCTitleApp title;
    EXPECT_STREQ(title.GetProgramTitle().GetText(), "3D Vexaworld");

    // A string table without the title: the text left from the last call goes too.
    static const plat::ResourceTable noStrings { nullptr, 0, nullptr, 0 };
    plat::SetModuleResources(&noStrings);
    const char* text = title.GetProgramTitle().GetText();
    plat::SetModuleResources(&zq::ProgramResources());
    EXPECT_TRUE(text == nullptr || text[0] == '\0');
    EXPECT_STREQ(title.GetProgramTitle().GetText(), "3D Vexaworld");
}

TEST(TitleApp, TheStyleTableIsReadFromTheTitleDataBlock)
{
    zq::writers::TitleDataSpec spec;
    spec.options = { { 15, false, 0 }, { 3, true, 7 } };
    zq::writers::CharacterStyleSpec bold;
    bold.id = 4;
    bold.weight = 700;
    bold.face = "Times New Roman";
    spec.characterStyles = { bold };
    zq::writers::ParagraphStyleSpec centred;
    centred.id = 9;
    centred.characterStyleId = 4;
    centred.alignment = 'C';
    spec.paragraphStyles = { centred };
    const std::vector<std::uint8_t> block = zq::writers::WriteTitleData(spec);

    struct Case {
        const char* name;
        std::size_t length;
        bool reads;
    };
    const Case cases[] = {
        { "the whole block", block.size(), true },
        { "a style table cut short", block.size() - 3, false },
        { "an empty block", 0, false },
    };
    for (const Case& c : cases) {
        ZQCTitleApp title;
        ZQCBinaryReader reader(block.data(), static_cast<std::int32_t>(c.length));
        EXPECT_EQ(static_cast<bool>(title.LoadFromStore(reader)), c.reads) << c.name;
        ZQCStyleTable* table = title.GetStyleTable();
        EXPECT_EQ(table != nullptr, c.reads) << c.name << ": a table that does not read is dropped";
        if (table != nullptr) {
            ASSERT_NE(table->FindCharacterStyle(4), nullptr);
            EXPECT_EQ(table->FindCharacterStyle(4)->m_Weight, 700);
            ASSERT_NE(table->FindParagraphStyle(9), nullptr);
            EXPECT_EQ(table->FindParagraphStyle(9)->m_Alignment, 'C');
        }
    }
}

}
