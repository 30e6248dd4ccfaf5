// The sample's labels in the program's engine: every start page says in words, with the title's
// own name objects, what its objects do; no label lies over an object so that a click meant for
// the object reaches the label instead; the study's twelve settings each carry a label under
// them, and the dawn's video hotspot, which draws nothing of its own, carries words in its
// rectangle, beneath it.
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCGroupControl.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "platform/win32/User.h"
#include "tests/support/SampleTitleEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Labels take ids from 90 on, clear of the ids the title's scripts and actions name.
constexpr std::int32_t kFirstLabelId = 90;

struct Label {
    std::int32_t panel;
    ZQCRect rect;
    std::string text;
};

class SampleLabels : public zqtest::SampleTitleEngine {
protected:
    void SetUp() override
    {
        SampleTitleEngine::SetUp();
        if (HasFatalFailure())
            return;
        ShowWindow(m_Frame, SW_SHOW);
    }

    ZQCPage* Page(std::int32_t page) const { return zq::AsPage(m_Real->FindOpenPage(page)); }

    static bool IsLabel(ZQCDisplayObject* object)
    {
        return object->GetKind() == zq::obj::Name && object->GetId() >= kFirstLabelId;
    }

    // The page's visible labels, in panel and list order.
    std::vector<Label> Labels(std::int32_t pageId) const
    {
        std::vector<Label> labels;
        ZQCPage* page = Page(pageId);
        if (page == nullptr)
            return labels;
        ZQCPanelList& panels = page->GetPageContents()->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
            ZQCDisplayObjectList& objects = panel->GetObjects();
            for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object))
                if (IsLabel(object) && object->IsVisible()) {
                    const ZQCStringRef text = static_cast<ZQCNameDisplayControl*>(object)->GetText();
                    labels.push_back({ panel->GetDefinitionId(), object->GetRect(), text.GetText() != nullptr ? text.GetText() : "" });
                }
        }
        return labels;
    }

    // The objects of the page whose middle a label takes from them: the panel's topmost object
    // there is a label. Each is named "panel:id".
    std::vector<std::string> ObjectsUnderLabels(std::int32_t pageId) const
    {
        std::vector<std::string> covered;
        ZQCPage* page = Page(pageId);
        if (page == nullptr)
            return covered;
        ZQCPanelList& panels = page->GetPageContents()->GetPanels();
        for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel)) {
            ZQCDisplayObjectList& objects = panel->GetObjects();
            for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object)) {
                const ZQCRect& rect = object->GetRect();
                if (IsLabel(object) || !object->IsVisible() || rect.IsEmpty())
                    continue;
                const ZQCPoint middle((rect.m_Left + rect.m_Right) / 2, (rect.m_Top + rect.m_Bottom) / 2);
                ZQCDisplayObject* top = panel->ObjectAtPoint(middle);
                if (top != nullptr && IsLabel(top))
                    covered.push_back(std::to_string(panel->GetDefinitionId()) + ":" + std::to_string(object->GetId()));
            }
        }
        return covered;
    }
};

TEST_F(SampleLabels, EveryStartPageSaysWhatItsObjectsDoWithoutCoveringThem)
{
    struct Case {
        std::int32_t page;
        const char* words;
    };
    // The start line's pages in order, each with the first words of one of its labels.
    const Case cases[] = {
        { 1, "The meadow: a bird sings" }, { 2, "The pond: a brook runs" }, { 3, "The forest: a silent page" },
        { 4, "The burrow: as it opens" }, { 5, "The trail: wait three seconds" }, { 7, "Point at the fern" },
        { 8, "The glade: two birds" }, { 9, "The hollow: click the leaf" }, { 11, "The marsh: click the dragonfly" },
        { 13, "The thicket: two butterflies" }, { 15, "Click in this frame" }, { 17, "The heath: the leaf wipes" },
        { 25, "The acorns keep one season" }, { 46, "Click the fern to zoom" }, { 38, "The buttons below scroll" },
        { 30, "The acorn opens a note" }, { 21, "The fern opens a pop-up" }, { 27, "A window of leaves" },
        { 41, "The acorn opens a magnifier" }, { 35, "The arrows scroll the landscape" }, { 56, "The arrows scroll the horizon" },
        { 50, "The arrow keys, Page Up" }, { 52, "The arrow and paging keys" }, { 53, "Hold an arrow" },
        { 58, "Type in the field" }, { 61, "A wind blows here" }, { 62, "The sun, the acorn and the arrow" },
        { 71, "Click an entry" }, { 75, "The guide's fern starts a walk" }, { 79, "On the deck below" },
        { 83, "Type a name" }, { 85, "Click the fern to save" }, { 87, "The acorn opens the settings" },
        { 89, "The fern's hotspot paints" }, { 91, "The fern hands the title's web address" },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ChangeToPage(c.page));
        bool found = false;
        for (const Label& label : Labels(c.page))
            found = found || label.text.rfind(c.words, 0) == 0;
        EXPECT_TRUE(found) << "page " << c.page << " shows a label starting \"" << c.words << "\"";
        EXPECT_EQ(ObjectsUnderLabels(c.page), std::vector<std::string> {}) << "page " << c.page;
    }
}

TEST_F(SampleLabels, EachOfTheStudysSettingsHasALabelUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(ChangeToPage(87));
    ASSERT_TRUE(m_Real->OpenPageById(88, 0, true));
    RunFor(200);
    ZQCPage* settings = Page(88);
    ASSERT_NE(settings, nullptr) << m_Folder.Read("error.log");
    ZQCPanel* panel = settings->FindPanel(1);
    ASSERT_NE(panel, nullptr);
    // The copy and print acorns, the two option toggles with the two palette radios between them,
    // and the row that closes or snaps.
    const std::int32_t controls[] = { 31, 32, 33, 34, 35, 11, 15, 18, 10, 36, 37, 38, 39 };
    const std::vector<Label> labels = Labels(88);
    EXPECT_EQ(labels.size(), std::size(controls));
    // The palette radios are members of their group control, 40.
    auto* group = dynamic_cast<ZQCGroupControl*>(panel->FindObjectById(40));
    ASSERT_NE(group, nullptr);
    const auto find = [&](std::int32_t id) {
        if (ZQCDisplayObject* object = panel->FindObjectById(id))
            return object;
        ZQCDisplayObjectList& members = group->GetMembers();
        for (ZQCDisplayObject* member = members.First(); member != nullptr; member = members.Next(member))
            if (member->GetId() == id)
                return member;
        return static_cast<ZQCDisplayObject*>(nullptr);
    };
    for (std::int32_t id : controls) {
        ZQCDisplayObject* control = find(id);
        ASSERT_NE(control, nullptr) << id;
        const ZQCRect& button = control->GetRect();
        int under = 0;
        for (const Label& label : labels)
            under += label.rect.m_Top >= button.m_Bottom && label.rect.m_Top <= button.m_Bottom + 4 && label.rect.m_Left <= button.m_Left
                    && label.rect.m_Right >= button.m_Right && !label.text.empty()
                ? 1
                : 0;
        EXPECT_EQ(under, 1) << "control " << id;
    }
    EXPECT_EQ(ObjectsUnderLabels(88), std::vector<std::string> {});
}

TEST_F(SampleLabels, TheDawnsVideoHotspotShowsWordsInItsBoxAndStillTakesTheClick)
{
    ASSERT_NO_FATAL_FAILURE(ChangeToPage(15));
    ZQCPanel* panel = Page(15)->FindPanel(1);
    ASSERT_NE(panel, nullptr);
    ZQCDisplayObject* hotspot = panel->FindObjectById(3);
    ASSERT_NE(hotspot, nullptr);
    const ZQCRect box = hotspot->GetRect();
    int inside = 0;
    for (const Label& label : Labels(15))
        if (box.Contains(ZQCPoint(label.rect.m_Left, label.rect.m_Top)) && box.Contains(ZQCPoint(label.rect.m_Right, label.rect.m_Bottom))) {
            ++inside;
            const ZQCPoint middle((label.rect.m_Left + label.rect.m_Right) / 2, (label.rect.m_Top + label.rect.m_Bottom) / 2);
            EXPECT_EQ(panel->ObjectAtPoint(middle), hotspot) << "the hotspot lies over its words";
        }
    EXPECT_EQ(inside, 1);
}

}
