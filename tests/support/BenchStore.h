// The store a page bench brings the engine up on, built a concern at a time: a library 600 by 400
// whose start page is 10, the templates added to it, and the records of the pages, the list long
// enough to hold them; with the templates most benches use.
#pragma once

#include "pages/PageKinds.h"
#include "pages/PanelKinds.h"
#include "tests/support/PageTestSupport.h"
#include "tools/writers/StoreWriter.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace zqtest {

struct BenchStore {
    BenchStore()
    {
        library.width = 600;
        library.height = 400;
        library.startPages = { 10 };
    }

    BenchStore& Add(const zq::writers::TemplateSpec& pageTemplate)
    {
        library.templates.push_back(pageTemplate);
        return *this;
    }
    // Pages of the template whose record holds one panel of the definition id, with no objects.
    BenchStore& AddPages(int templateId, int panelId, std::initializer_list<int> pageIds)
    {
        for (const int page : pageIds) {
            const auto index = static_cast<std::size_t>(page);
            if (records.size() <= index)
                records.resize(index + 1);
            records[index] = PageRecord(templateId, { { .record = PanelRecord(panelId, {}) } });
        }
        return *this;
    }

    // A base page of the library's size whose one Display panel, 580 by 370, stands at (10, 20).
    static zq::writers::TemplateSpec OnePanelTemplate(int templateId, int panelId)
    {
        return { .pageKind = zq::page::BASE_PAGE.Get(), .id = templateId, .width = 600, .height = 400,
            .panels = { { .kind = zq::panel::Display.Get(), .id = panelId, .width = 580, .height = 370, .x = 10, .y = 20 } } };
    }
    // A base page of the default size whose Display panel 1 is 100 by 80 at the origin.
    static zq::writers::TemplateSpec BaseTemplate(int templateId)
    {
        return { .pageKind = zq::page::BASE_PAGE.Get(), .id = templateId,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 80 } } };
    }
    // A child page whose Display panel 2 is 50 by 50 at the origin.
    static zq::writers::TemplateSpec ChildTemplate(int templateId)
    {
        return { .pageKind = zq::page::CHILD_PAGE.Get(), .id = templateId,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 2, .width = 50, .height = 50 } } };
    }

    zq::writers::TemplateLibrarySpec library;
    std::vector<std::optional<std::vector<std::uint8_t>>> records;
};

}
