// The plain panel kinds: the transparent panel's open and the releases that fall through its
// picture, the InsideAnXXXX panel following the magnifier window, and the options panel tying the
// title's options to the pages.
#include "engine/ZQCBinding.h"
#include "engine/ZQCOptionSet.h"
#include "graphics/GraphicsHost.h"
#include "pages/PanelKinds.h"
#include "tests/support/PageBench.h"
#include "tests/support/SectionPicture.h"

#include <memory>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace plain_panel_kinds_tests {
namespace {

constexpr int kHomeTemplate = 7;
constexpr int kTransparentTemplate = 8;
constexpr int kMagnifierTemplate = 9;
constexpr int kOptionsTemplate = 10;
constexpr int kInsideTemplate = 11;
constexpr int kPiconTemplate = 12;
enum PageId { Home, Transparent, Magnifier, Options, Inside, Picon };

// A probe object showing a picture, as a Bitmap object does.
class PictureProbe : public ProbeObject {
public:
    PictureProbe(const ProbeSpec& spec, const ZQCDibBitmap& picture) : ProbeObject(spec), m_Shown(picture) { }
    ZQCDibBitmap GetPicture() override { return m_Shown; }

private:
    ZQCDibBitmap m_Shown;
};

// Counts the events it is told of after they fire.
class EventCounter : public ZQCEngineObject {
public:
    void PostNotify(ZQCBinding*, ZQCObject*) override { ++m_Count; }
    int m_Count { 0 };
};

class PlainPanelKinds : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { Home };
        const auto panel = [](ZQCTypeId kind, int width, int height) {
            return zq::writers::PanelDefinitionSpec { .kind = kind.Get(), .id = 1, .width = width, .height = height };
        };
        const int popup = zq::page::POPUP_PAGE.Get();
        // A magnifier opens only over an owner with a scene, whose part it shows in a scrolling view.
        zq::writers::TemplateSpec magnifier { .pageKind = zq::page::MAG_PAGE.Get(), .id = kMagnifierTemplate, .width = 40, .height = 40,
            .panels = { panel(zq::panel::ScrollingPanel, 40, 40) } };
        const zq::writers::PanelDefinitionSpec scene { .kind = zq::panel::ScrollingAmbientPanel.Get(), .id = 2, .width = 20, .height = 20,
            .x = 600, .y = 440 };
        // The transparent page stays open when the page beneath it is clicked, so that the page
        // beneath hears the releases passed to it.
        zq::writers::TemplateSpec transparent { .pageKind = popup, .id = kTransparentTemplate, .width = 200, .height = 100,
            .panels = { panel(zq::panel::TransparentPanel, 200, 100) } };
        transparent.windowFlags[1] = true;
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kHomeTemplate, .panels = { panel(zq::panel::Display, 640, 480), scene } },
            transparent,
            magnifier,
            { .pageKind = popup, .id = kOptionsTemplate, .width = 100, .height = 80, .panels = { panel(zq::panel::OptionsPanel, 100, 80), scene } },
            { .pageKind = popup, .id = kInsideTemplate, .width = 100, .height = 80, .panels = { panel(zq::panel::InsideAnXXXX, 100, 80), scene } },
            { .pageKind = popup, .id = kPiconTemplate, .width = 200, .height = 100, .panels = { panel(zq::panel::PiconPanel, 200, 100) } },
        };
        m_Title = new OptionTitle({ { 11, true }, { 12, false } });
        const std::vector<ProbeSpec> beneath = { { .id = 2, .rect = ZQCRect(10, 10, 190, 190) } };
        ASSERT_TRUE(Bring(library,
            { PageRecord(kHomeTemplate, { { .record = PanelRecord(1, beneath) } }), PageRecord(kTransparentTemplate),
                PageRecord(kMagnifierTemplate), PageRecord(kOptionsTemplate), PageRecord(kInsideTemplate),
                PageRecord(kPiconTemplate) },
            "LogErrors=1\n", {}, { "page" }, m_Title))
            << Log();
        m_Home = Page(Home);
        OpenFirstPage();
        TakeEvents();
    }

    ZQCPage* Open(PageId page, PageId owner = Home)
    {
        m_Real->SetCurrentPage(Page(owner));
        EXPECT_TRUE(m_Real->OpenPageById(page, 0, true)) << page << Log();
        // The message loop would open it at its first paint.
        if (ZQCPage* opened = Page(page)) {
            EXPECT_TRUE(opened->Open());
        }
        return Page(page);
    }

    ZQCPage* m_Home { nullptr };
    OptionTitle* m_Title { nullptr };
};

TEST_F(PlainPanelKinds, ATransparentPanelPassesOnlyReleasesThatFallThroughItsPicture)
{
    ZQCPage* upper = Open(Transparent);
    ASSERT_NE(upper, nullptr);
    auto& transparent = dynamic_cast<ZQCTransparentPanel&>(*upper->FindPanel(1));
    // An 80 x 60 picture at (40, 40) of the panel whose pixel (20, 20) is clear.
    SectionPicture picture(80, 60, 7, true);
    picture.At(20, 20) = zq::GetTransparentIndex();
    auto* shown = new PictureProbe(ProbeSpec { .id = 9, .rect = ZQCRect(40, 40, 120, 100) }, picture.Get());
    shown->Attach(&transparent, ProbeObject::Kind);
    EXPECT_TRUE(transparent.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(shown)));
    EXPECT_TRUE(transparent.Open());
    EXPECT_TRUE(shown->IsTransparent()) << "the first object draws without its clear colour";

    POINT corner {};
    ClientToScreen(upper->GetHwnd(), &corner);
    POINT home {};
    ClientToScreen(m_Frame, &home);
    const int dx = corner.x - home.x;
    const int dy = corner.y - home.y;
    struct Case {
        const char* name;
        ZQCPoint point;
        bool beneath;
    };
    const Case cases[] = {
        { "a clear pixel of the picture", ZQCPoint(61, 61), true },
        { "outside the picture", ZQCPoint(130, 90), true },
        { "the picture's left edge lies outside it", ZQCPoint(40, 70), true },
        { "an opaque pixel", ZQCPoint(70, 70), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZQCPoint below(c.point.m_X + dx, c.point.m_Y + dy);
        if (c.beneath) {
            (void)m_Home->OnMouseDown(below);
            TakeEvents();
            (void)transparent.OnMouseUp(c.point);
            const std::string up = "o2 up " + ProbeObject::PointText(below);
            EXPECT_EQ(TakeEvents(), std::vector<std::string> { up });
        } else {
            (void)transparent.OnMouseDown(c.point);
            TakeEvents();
            (void)transparent.OnMouseUp(c.point);
            EXPECT_EQ(TakeEvents(), std::vector<std::string> { "o9 up 70,70" });
        }
    }
    EXPECT_TRUE(transparent.GetObjects().Remove(shown));
    EXPECT_TRUE(m_Real->RemoveOpenPage(upper));
}

using PictureCloser = PressEndCloser<PictureProbe>;

TEST_F(PlainPanelKinds, ATransparentReleaseSurvivesTheEndOfThePressClosingItsPage)
{
    ZQCPage* upper = Open(Transparent);
    ASSERT_NE(upper, nullptr);
    auto& transparent = dynamic_cast<ZQCTransparentPanel&>(*upper->FindPanel(1));
    SectionPicture picture(80, 60, 7, true);
    picture.At(20, 20) = zq::GetTransparentIndex();
    auto* closer = new PictureCloser(ProbeSpec { .id = 9, .rect = ZQCRect(40, 40, 120, 100) }, picture.Get());
    closer->m_ClosePage = Transparent;
    closer->Attach(&transparent, ProbeObject::Kind);
    EXPECT_TRUE(transparent.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(closer)));
    EXPECT_TRUE(transparent.Open());

    // The press captures the object; the release on its clear pixel ends the capture before it
    // goes beneath, and the end of the press closes the transparent page.
    (void)upper->OnMouseDown(ZQCPoint(61, 61));
    TakeEvents();
    (void)upper->OnMouseUp(ZQCPoint(61, 61));
    EXPECT_EQ(Page(Transparent), nullptr) << "the end of the press closed the page";
    EXPECT_TRUE(TakeEvents().empty()) << "nothing beneath heard a release from a page that went";
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

TEST_F(PlainPanelKinds, APiconReleaseSurvivesTheEndOfThePressClosingItsPage)
{
    ZQCPage* upper = Open(Picon);
    ASSERT_NE(upper, nullptr);
    auto& picon = dynamic_cast<ZQCPiconPanel&>(*upper->FindPanel(1));
    SectionPicture picture(80, 60, 7, true);
    auto* closer = new PictureCloser(ProbeSpec { .id = 9, .rect = ZQCRect(40, 40, 120, 100) }, picture.Get());
    closer->m_ClosePage = Picon;
    closer->Attach(&picon, ProbeObject::Kind);
    EXPECT_TRUE(picon.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(closer)));

    // The release on an opaque pixel ends the capture first, and the end of the press closes the
    // picon page: the panel goes with it and does nothing more.
    (void)upper->OnMouseDown(ZQCPoint(62, 62));
    TakeEvents();
    (void)upper->OnMouseUp(ZQCPoint(62, 62));
    EXPECT_EQ(Page(Picon), nullptr) << "the end of the press closed the page";
    EXPECT_EQ(m_Real->CountOpenPages(), 1);
}

TEST_F(PlainPanelKinds, AnInsideAnXXXXPanelTellsWhenTheLastMagnifierCloses)
{
    ZQCPage* inside = Open(Inside);
    ASSERT_NE(inside, nullptr);
    auto& panel = dynamic_cast<ZQCInsideAnXXXX&>(*inside->FindPanel(1));
    EventCounter closes;
    ZQCBinding* binding = BindEventPost(&closes, zq::evt::on_xraywindowclose, static_cast<std::int16_t>(zq::panel::InsideAnXXXX.Get()), &panel);

    m_Real->FireEvent(zq::evt::on_close, 0);
    EXPECT_EQ(closes.m_Count, 0) << "no magnifier was open";
    ZQCPage* magnifier = Open(Magnifier);
    ASSERT_NE(magnifier, nullptr);
    EXPECT_TRUE(panel.IsMagnifierOpen()) << "the magnifier's on_open marked it";
    m_Real->FireEvent(zq::evt::on_close, 0);
    EXPECT_TRUE(panel.IsMagnifierOpen()) << "a close while the magnifier stays open changes nothing";
    EXPECT_EQ(closes.m_Count, 0);
    EXPECT_TRUE(m_Real->RemoveOpenPage(magnifier));
    m_Real->FireEvent(zq::evt::on_close, 0);
    EXPECT_FALSE(panel.IsMagnifierOpen());
    EXPECT_EQ(closes.m_Count, 1);
    m_Real->FireEvent(zq::evt::on_close, 0);
    EXPECT_EQ(closes.m_Count, 1) << "told once";

    // Over the panel's window, the magnifier stays open at the release of an AlwaysActive object
    // and closes at any other's, as a click off it.
    magnifier = Open(Magnifier, Inside);
    ASSERT_NE(magnifier, nullptr);
    struct Case {
        const char* name;
        int style;
        bool stays;
    };
    const Case cases[] = {
        { "an AlwaysActive object", static_cast<int>(ZQCDisplayObject::AlwaysActive), true },
        { "a plain object", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = new ProbeObject(ProbeSpec { .id = 4, .rect = ZQCRect(0, 0, 30, 30), .style = c.style });
        object->Attach(&panel, ProbeObject::Kind);
        EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
        panel.SetCaptureObject(object);
        (void)panel.OnMouseUp(ZQCPoint(5, 5));
        ASSERT_EQ(Page(Magnifier) != nullptr, c.stays);
        if (c.stays) {
            EXPECT_TRUE(Page(Magnifier)->ClosesWhenClickedOff()) << "it closes on a click off it again afterwards";
        }
        EXPECT_TRUE(panel.GetObjects().Remove(object));
    }
    Unbind(binding);
    EXPECT_TRUE(m_Real->RemoveOpenPage(inside));
}

TEST_F(PlainPanelKinds, AnOptionsPanelTiesTheTitlesOptionsToThePagesAndLetsThemGo)
{
    ZQCOptionSet& options = m_Title->m_Options;
    options.SetState(12, true);
    ZQCPage* page = Open(Options);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(options.GetSnapshot(), nullptr) << "a picture of the open pages was taken";
    EXPECT_EQ(options.GetUnderPage(), static_cast<ZQCEventObject*>(m_Home)) << "the topmost page before the options screen";
    EXPECT_EQ(options.GetOptionsPage(), static_cast<ZQCEventObject*>(page));
    EXPECT_TRUE(options.FindByNumber(12)->m_Saved) << "the states are remembered as they are, not restored";
    EXPECT_TRUE(options.GetState(12));

    // A press while a page over the window closes on a click off it reaches no object.
    auto& panel = dynamic_cast<ZQCOptionsPanel&>(*page->FindPanel(1));
    auto* probe = new ProbeObject(ProbeSpec { .id = 6, .rect = ZQCRect(0, 0, 30, 30) });
    probe->Attach(&panel, ProbeObject::Kind);
    EXPECT_TRUE(panel.GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(probe)));
    ASSERT_NE(Open(Magnifier, Options), nullptr);
    ASSERT_TRUE(panel.GetPageCloseIfClicked());
    TakeEvents();
    (void)panel.OnMouseDown(ZQCPoint(5, 5));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(m_Real->RemoveOpenPage(Page(Magnifier)));
    (void)panel.OnMouseDown(ZQCPoint(5, 5));
    EXPECT_EQ(TakeEvents(), std::vector<std::string> { "o6 down 5,5" });

    EXPECT_TRUE(m_Real->RemoveOpenPage(page));
    EXPECT_EQ(options.GetSnapshot(), nullptr) << "the picture went with the panel";
}

}
}
}
