// The console and ambient scene panels with the page actions they fire: the console closes its
// pop-up when clicked and tells its scripts, the ambient panel opens its hidden page when its key
// sequence is typed; and hostile handlers that close or replace the panel's page meanwhile.
#include "actions/PageActions.h"
#include "engine/ZQCBinding.h"
#include "foundation/ZQCKeyMessage.h"
#include "objects/SpritePanels.h"
#include "platform/win32/User.h"
#include "tests/support/PanelEventListener.h"
#include "tests/support/ScenePages.h"

#include <string>

namespace zqtest {
namespace {

std::vector<std::uint8_t> ConsoleFields(const std::vector<std::int32_t>& popups)
{
    zq::writers::BigEndianBytes fields;
    for (std::size_t i = 0; i < ZQCConsolePanel::kPopupCount; ++i)
        fields.Be32(i < popups.size() ? popups[i] : -1);
    return fields.Get();
}

ScenePage Popup(int place)
{
    return { .pageKind = zq::page::POPUP_PAGE.Get(), .width = 100, .height = 80, .place = std::pair(place, place) };
}

class ScenePanels : public ScenePages { };

TEST_F(ScenePanels, AClickOnTheConsoleClosesItsPopupAndFiresOnPopClose)
{
    // The console is itself a pop-up (page 1) over the base page; pages 2 and 3 open over it, only
    // page 2 is its own, and page 4 is its own but stays open on a click off it.
    ScenePage console { .pageKind = zq::page::POPUP_PAGE.Get(), .panelKind = zq::panel::ConsolePanel.Get(), .width = 300, .height = 200,
        .place = std::pair(0, 0), .stays = true, .fields = ConsoleFields({ 4, 2 }) };
    ScenePage staying = Popup(30);
    staying.stays = true;
    ASSERT_TRUE(BringPages({ ScenePage {}, console, Popup(10), Popup(20), staying })) << Log();
    ASSERT_NE(OpenOver(1), nullptr);
    auto* panel = dynamic_cast<ZQCConsolePanel*>(PanelOfPage(1));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsListening());
    PanelEventListener listener(zq::evt::on_pop_close, panel);

    ASSERT_NE(OpenOver(3), nullptr);
    ZQCClosePageAction closeOther;
    ASSERT_TRUE(closeOther.SetTarget(3));
    ASSERT_TRUE(closeOther.Fire());
    Settle();
    EXPECT_EQ(m_Real->FindOpenPage(3), nullptr);
    EXPECT_EQ(listener.m_Heard, 0) << "another page's closing is not the console's";

    m_Real->SetCurrentPage(Page(1));
    ASSERT_NE(OpenOver(2), nullptr);
    EXPECT_TRUE(panel->OnMouseUp(ZQCPoint(250, 150)));
    EXPECT_NE(m_Real->FindOpenPage(2), nullptr) << "the close runs from the scheduler";
    Settle();
    EXPECT_EQ(m_Real->FindOpenPage(2), nullptr);
    EXPECT_EQ(listener.m_Heard, 1);

    // A pop-up of its own that stays open on a click off it is left alone.
    m_Real->SetCurrentPage(Page(1));
    ASSERT_NE(OpenOver(4), nullptr);
    (void)panel->OnMouseUp(ZQCPoint(250, 150));
    Settle();
    EXPECT_NE(m_Real->FindOpenPage(4), nullptr);
    EXPECT_EQ(listener.m_Heard, 1);

    // The hostile handler: on_pop_close closes the console's own page.
    listener.m_Hook = [] {
        if (zq::PageWindowBase* page = GetEngine()->FindOpenPage(1)) {
            EXPECT_TRUE(GetEngine()->RemoveOpenPage(page));
        }
    };
    ZQCClosePageAction closeOwn;
    ASSERT_TRUE(closeOwn.SetTarget(4));
    ASSERT_TRUE(closeOwn.Fire());
    Settle();
    EXPECT_EQ(listener.m_Heard, 2);
    EXPECT_EQ(m_Real->FindOpenPage(1), nullptr);
}

// Types the text as key-down messages, each letter's code its capital letter.
void Type(ZQCPanel& panel, const std::string& text)
{
    for (const char letter : text)
        (void)panel.OnKey(ZQCKeyMessage(WM_KEYDOWN, static_cast<std::uint16_t>(letter), 0));
}

TEST_F(ScenePanels, TheAmbientPanelOpensItsHiddenPageOnlyForAWholeSequence)
{
    zq::writers::BigEndianBytes hidden;
    hidden.Be32(1);
    const ScenePage ambient { .panelKind = zq::panel::AmbientPanel.Get(), .objects = { MapBackdrop() }, .fields = hidden.Get() };
    struct Case {
        const char* name;
        std::string typed;
        bool opens;
        std::string left;
    };
    const Case cases[] = {
        { "the eight letters", "KALDIVOR", true, "" },
        { "the thirteen letters", "JUPOTERAVINSK", true, "" },
        { "a wrong letter starts the sequence over", "KALDXIVOR", false, "" },
        { "typed again after a wrong letter", "KALDXKALDIVOR", true, "" },
        { "a letter that begins no sequence", "QKAL", false, "KAL" },
        { "the other sequence's letters do not continue", "KUPOT", false, "" },
        { "lower case is not a letter code", "kaldivor", false, "" },
    };
    ASSERT_TRUE(BringPages({ ambient, ScenePage {} })) << Log();
    for (const Case& c : cases) {
        // Each case starts on a freshly loaded ambient page with an empty key buffer.
        auto* panel = dynamic_cast<ZQCAmbientPanel*>(PanelOfPage(0));
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_EQ(panel->GetHiddenPage(), 1) << c.name;
        Type(*panel, c.typed);
        if (!c.opens) {
            EXPECT_EQ(panel->GetKeyBuffer(), c.left) << c.name;
        }
        Settle();
        EXPECT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), c.opens ? 1 : 0) << c.name << Log();
        ZQCChangePageAction back;
        (void)back.SetParameters(0, 0, nullptr);
        ASSERT_TRUE(back.Fire());
        Settle();
        ASSERT_EQ(m_Real->GetFirstOpenPage()->GetPageId(), 0) << c.name;
    }
}

TEST_F(ScenePanels, TheAmbientPanelTakesOnlyKeyDownMessagesAndFiresOnLoad)
{
    zq::writers::BigEndianBytes hidden;
    hidden.Be32(1);
    ASSERT_TRUE(BringPages({ { .panelKind = zq::panel::AmbientPanel.Get(), .fields = hidden.Get() }, ScenePage {} })) << Log();
    auto* panel = dynamic_cast<ZQCAmbientPanel*>(PanelOfPage(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->OnKey(ZQCKeyMessage(WM_CHAR, 'K', 0)));
    EXPECT_TRUE(panel->OnKey(ZQCKeyMessage(WM_KEYUP, 'K', 0)));
    EXPECT_EQ(panel->GetKeyBuffer(), "");
    EXPECT_TRUE(panel->OnKey(ZQCKeyMessage(WM_KEYDOWN, 'K', 0)));
    EXPECT_EQ(panel->GetKeyBuffer(), "K");

    // on_load with the ambient kind: a listener bound before the panel loads again hears it.
    int heard = 0;
    class LoadListener : public ZQCEngineObject {
    public:
        explicit LoadListener(int& heard) : m_Heard(heard) { m_Binding = BindEventPost(this, zq::evt::on_load, 0, nullptr); }
        ~LoadListener() override { Unbind(m_Binding); }
        void PostNotify(ZQCBinding*, ZQCObject*) override { ++m_Heard; }

    private:
        int& m_Heard;
        ZQCBinding* m_Binding { nullptr };
    } listener(heard);
    EXPECT_TRUE(panel->LoadResources());
    EXPECT_EQ(heard, 1);
}

}
}
