// The page bench on a 640×480 base page and pop-ups, each template with one Display panel of its
// own size (definition 1) and no objects: by default one 120×80 pop-up. The base page is open.
#pragma once

#include "tests/support/PageBench.h"

#include <vector>

namespace zqtest {

class HomeAndPopupBench : public PageBench {
protected:
    static constexpr int kHomeTemplate = 7;
    static constexpr int kPopupTemplate = 8;
    // Page ids: the base page, which is the start page, and the first pop-up; the pop-ups' pages
    // follow the base page's in the order of PopupTemplates.
    enum PageId { Home, Popup };

    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate, .panels = { Display(640, 480) } } };
        Records records { PageRecord(kHomeTemplate) };
        for (const zq::writers::TemplateSpec& popup : PopupTemplates()) {
            library.templates.push_back(popup);
            records.push_back(PageRecord(popup.id));
        }
        ASSERT_TRUE(Bring(library, records)) << Log();
        OpenFirstPage();
    }

    // The pop-up templates after the base page's, each with its own id.
    virtual std::vector<zq::writers::TemplateSpec> PopupTemplates() const { return { PopupTemplate(kPopupTemplate, 120, 80) }; }

    // A pop-up template of the size whose Display panel fills it.
    static zq::writers::TemplateSpec PopupTemplate(int id, int width, int height)
    {
        return { .pageKind = zq::page::POPUP_PAGE.Get(), .id = id, .width = width, .height = height, .panels = { Display(width, height) } };
    }
    static zq::writers::PanelDefinitionSpec Display(int width, int height)
    {
        return { .kind = zq::panel::Display.Get(), .id = 1, .width = width, .height = height };
    }
};

}
