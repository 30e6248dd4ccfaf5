// The title object's program title: string 1200 read afresh on every call.
#include "title/ZQCTitleApp.h"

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

}
