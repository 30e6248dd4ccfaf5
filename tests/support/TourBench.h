// The tours' test bench: the engine on a store of three base pages (10, 20, 30), two child pages
// (11, 12) and a hiding page (40) that holds a tour panel with a pause button (a hotspot), page 10
// holding a hotspot with message id 7; the scheduler and the engine timers driven on the virtual clock.
#pragma once

#include "actions/LinkActions.h"
#include "actions/MessageActions.h"
#include "actions/PageActions.h"
#include "actions/TourPanels.h"
#include "engine/ZQCIdleScheduler.h"
#include "objects/ZQCNormalHotspot.h"
#include "pages/ZQCPageContents.h"
#include "platform/core/kernel/Clock.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PageBench.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {

class TourBench : public PageBench {
protected:
    static constexpr int kBaseTemplate = 7;
    static constexpr int kChildTemplate = 8;
    static constexpr int kTourTemplate = 9;
    static constexpr int kTourPage = 40;
    static constexpr int kPauseButton = 63;
    static constexpr int kHotspotMessage = 7;

    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.width = 600;
        library.height = 400;
        library.startPages = { 10 };
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kBaseTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 100, .height = 80 } } },
            { .pageKind = zq::page::CHILD_PAGE.Get(), .id = kChildTemplate,
                .panels = { { .kind = zq::panel::Display.Get(), .id = 2, .width = 50, .height = 50 } } },
        };
        // The tour page follows the page changes beneath it, as the title's tour page does.
        zq::writers::TemplateSpec tourTemplate { .pageKind = zq::page::HIDING_PAGE.Get(), .id = kTourTemplate, .width = 120, .height = 60,
            .panels = { { .kind = zq::panel::TourPanel.Get(), .id = 3, .width = 120, .height = 60 } } };
        tourTemplate.windowFlags[3] = true;
        library.templates.push_back(tourTemplate);
        Records records(41);
        for (const int base : { 20, 30 })
            records[static_cast<std::size_t>(base)] = PageRecord(kBaseTemplate, { { .record = PanelRecord(1, {}) } });
        records[10] = PageRecord(kBaseTemplate, { { .record = HotspotPanelRecord(1, 5, kHotspotMessage) } });
        for (const int child : { 11, 12 })
            records[static_cast<std::size_t>(child)] = PageRecord(kChildTemplate, { { .record = PanelRecord(2, {}) } });
        records[kTourPage] = PageRecord(kTourTemplate, { { .kind = zq::panel::TourPanel.Get(), .record = TourPanelRecord() } });
        // The page record names its own kind: the hiding page.
        records[kTourPage]->at(1) = static_cast<std::uint8_t>(zq::page::HIDING_PAGE.Get());
        AddPages(library, records);
        ASSERT_TRUE(Bring(library, records, "LogErrors=1\n", {}, { "page" }, MakeTitle())) << Log();
        OpenFirstPage();
        plat::SetClockSpinStep(0);
        plat::SetClock(100000);
        OpenTourPage();
    }
    void TearDown() override
    {
        plat::SetClockSpinStep(1);
        PageBench::TearDown();
    }

    // The tour panel's record: the pause button's panel, no step displays, and buttons 1 to 8, of
    // which only button 3 names an object.
    virtual std::vector<std::uint8_t> TourPanelRecord()
    {
        zq::writers::BigEndianBytes tour;
        tour.Bytes(HotspotPanelRecord(3, kPauseButton, 0));
        // No step displays.
        tour.Be16(-1).Be16(-1);
        // Buttons 1 to 8, of which only button 3 names an object.
        for (const int button : { -1, -1, kPauseButton, -1, -1, -1, -1, -1 })
            tour.Be16(button);
        // No shown object and no condition object.
        tour.Be16(-1).Be16(-1);
        return tour.Get();
    }
    // Templates and pages a test's own bench adds to the store.
    virtual void AddPages(zq::writers::TemplateLibrarySpec&, Records&) { }
    // The title object the engine takes (the bench's quiet title for null).
    virtual ZQCTitleAppBase* MakeTitle() { return nullptr; }

    // A panel of one hotspot with the id and message id, value 5, over (20, 20, 40, 30): page 10's
    // hotspot and the tour panel's pause button.
    static std::vector<std::uint8_t> HotspotPanelRecord(int definitionId, int id, int messageId)
    {
        zq::writers::BigEndianBytes record;
        record.Be16(definitionId).Be16(1).Be16(zq::obj::NormalHotspot.Get());
        AppendBaseRecord(record, { .id = id, .messageId = messageId, .rect = ZQCRect(20, 20, 40, 30) });
        record.Be16(0).Be16(5);
        record.Be16(0).Be16(0);
        return record.Get();
    }

    void OpenTourPage()
    {
        ASSERT_TRUE(m_Real->OpenPageById(kTourPage, 0, true)) << Log();
        Settle();
        ASSERT_NE(Tour(), nullptr) << Log();
    }
    // The tour panel of the open tour page, or null.
    ZQCTourFilePanel* Tour()
    {
        zq::PageWindowBase* page = m_Real->FindOpenPage(kTourPage);
        auto* contents = page != nullptr ? dynamic_cast<ZQCPageContents*>(page->GetPageContents()) : nullptr;
        if (contents == nullptr)
            return nullptr;
        return dynamic_cast<ZQCTourFilePanel*>(static_cast<ZQCObject*>(contents->GetPanels().First()));
    }
    ZQCNormalHotspot* Hotspot()
    {
        zq::PageWindowBase* page = m_Real->FindOpenPage(10);
        auto* contents = page != nullptr ? dynamic_cast<ZQCPageContents*>(page->GetPageContents()) : nullptr;
        auto* panel = contents != nullptr ? dynamic_cast<ZQCPanel*>(static_cast<ZQCObject*>(contents->GetPanels().First())) : nullptr;
        return panel != nullptr ? dynamic_cast<ZQCNormalHotspot*>(panel->FindObjectById(5)) : nullptr;
    }

    // Dispatches scheduler steps and page openings until none waits.
    static void Settle()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER + 1, PM_REMOVE))
            DispatchMessageA(&message);
    }
    // Moves the virtual clock on by steps of 100 ms, ticking the engine timers and settling the
    // scheduler at each, for the time given or until the condition holds.
    void Run(std::uint32_t milliseconds, const std::function<bool()>& until = nullptr)
    {
        for (std::uint32_t elapsed = 0; elapsed < milliseconds; elapsed += 100) {
            Settle();
            if (until && until())
                return;
            plat::AdvanceClock(100);
            MSG message;
            while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
                m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
        }
        Settle();
    }

    // The open pages' ids but the tour page's, in the open-page order.
    std::vector<std::int32_t> Pages()
    {
        std::vector<std::int32_t> ids;
        ZQCPageList& pages = m_Real->GetOpenPages();
        for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page)) {
            if (page->GetPageId() != kTourPage)
                ids.push_back(page->GetPageId());
        }
        return ids;
    }

    // The user's moves, each settled.
    void ChangeTo(std::int32_t pageId)
    {
        ZQCChangePageAction change;
        (void)change.SetParameters(pageId, 0, nullptr);
        EXPECT_TRUE(change.Fire());
        Settle();
    }
    void LinkTo(std::vector<std::int32_t> pages)
    {
        std::vector<std::int32_t> values(pages.size());
        ZQCPageLocation location;
        (void)location.SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
        ZQCLinkAction link;
        (void)link.SetTarget(location, 0);
        EXPECT_TRUE(link.Fire());
        Settle();
    }
    // The hotspot runs an action of its own that opens child page 11: queued with the hotspot as
    // its owner.
    void UseHotspot()
    {
        auto open = std::make_unique<ZQCOpenPageAction>();
        (void)open->SetParameters(11, 0, nullptr);
        open->SetOwner(Hotspot());
        (void)m_Real->Schedule(std::move(open));
        m_Real->RunScheduler();
        Settle();
    }

    // The steps as "<action keyword> <start pages> > <end pages>", Delays with their seconds.
    static std::vector<std::string> Describe(ZQCTourStepList& steps)
    {
        std::vector<std::string> texts;
        for (ZQCTourStep* step = steps.First(); step != nullptr; step = steps.Next(step)) {
            std::string text = step->GetAction() != nullptr ? ActionKeyword(step->GetAction()->GetId()) : "none";
            if (auto* delay = dynamic_cast<ZQCDelayAction*>(step->GetAction()))
                text.append(" ").append(std::to_string(delay->m_Seconds));
            if (auto* located = dynamic_cast<ZQCTourLocationStep*>(step))
                text.append(" ").append(PagesText(located->GetStart())).append(" > ").append(PagesText(located->GetEnd()));
            texts.push_back(text);
        }
        return texts;
    }
    static std::string PagesText(const ZQCPageLocation* location)
    {
        if (location == nullptr)
            return "-";
        std::string text = "[";
        for (std::int32_t i = 0; i < location->GetCount(); ++i) {
            if (i > 0)
                text += ',';
            text += std::to_string(location->GetPage(i));
        }
        return text + "]";
    }
};

}
