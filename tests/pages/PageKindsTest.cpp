// The page-window kinds: the kinds one class serves, and which windows take the keyboard focus.
#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "pages/PageKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

TEST(PageKinds, PopupAndPaletteShareAClassAndOnlyTheChildPageRefusesTheFocus)
{
    std::unique_ptr<zq::PageWindowBase> popup(CreatePage(zq::page::POPUP_PAGE));
    std::unique_ptr<zq::PageWindowBase> palette(CreatePage(zq::page::PALETTE_PAGE));
    const zq::PageWindowBase& popupPage = *popup;
    const zq::PageWindowBase& palettePage = *palette;
    EXPECT_EQ(typeid(popupPage), typeid(palettePage));
    EXPECT_TRUE(std::unique_ptr<zq::PageWindowBase>(CreatePage(zq::page::BASE_PAGE))->TakesFocus());
    EXPECT_FALSE(std::unique_ptr<zq::PageWindowBase>(CreatePage(zq::page::CHILD_PAGE))->TakesFocus());
}

}
