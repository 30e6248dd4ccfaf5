// The page bench on two templates: a 640×480 base page and a 120×80 pop-up, each with one
// Display panel of its own size (definition 1) and no objects. The base page is open.
#pragma once

#include "tests/support/PageBench.h"

namespace zqtest {

class HomeAndPopupBench : public PageBench {
protected:
    static constexpr int kHomeTemplate = 7;
    static constexpr int kPopupTemplate = 8;
    // Page ids: the base page, which is the start page, and the pop-up.
    enum PageId { Home, Popup };

    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        const auto display = [](int width, int height) {
            return zq::writers::PanelDefinitionSpec { .kind = zq::panel::Display.Get(), .id = 1, .width = width, .height = height };
        };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate, .panels = { display(640, 480) } },
            { .pageKind = zq::page::POPUP_PAGE.Get(), .id = kPopupTemplate, .width = 120, .height = 80, .panels = { display(120, 80) } },
        };
        ASSERT_TRUE(Bring(library, { PageRecord(kHomeTemplate), PageRecord(kPopupTemplate) })) << Log();
        OpenFirstPage();
    }
};

}
