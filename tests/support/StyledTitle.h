// A title whose style table holds one character style, for the objects that draw text in a style
// of the title (the edit box).
#pragma once

#include "graphics/ZQCStyle.h"
#include "tests/support/PageTestSupport.h"

#include <memory>

namespace zqtest {

// Its one character style, kId, is a 10-point face.
class StyledTitle : public QuietTitle {
public:
    static constexpr int kId = 2;

    StyledTitle()
    {
        auto style = std::make_unique<ZQCCharacterStyle>();
        style->m_Id = kId;
        style->m_Size = 200;
        EXPECT_TRUE(m_Styles.CharacterStyles().Append(std::move(style)));
    }
    ZQCStyleTable* GetStyleTable() override { return &m_Styles; }

private:
    ZQCStyleTable m_Styles;
};

}
