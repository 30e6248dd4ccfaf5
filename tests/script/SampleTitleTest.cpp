// The sample title that the build generates beside the program, opened by the engine the way the
// program opens it: its settings choose the language, its version record passes the program's
// check, its template library's scripts read, and every page opens with its template's panels,
// which may come from records.
#include "actions/ZQCCommandAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ErrorReporting.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCDigitControl.h"
#include "foundation/Language.h"
#include "pages/PageKinds.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace zqtest {
namespace {

class QuietTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
};

// The sample's pages play sounds as they open; the action kinds are a floor above, so this one
// reads the PLAYWAVE record (seven BE16 fields) and plays nothing.
class SilentWaveAction : public ZQCAction {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject*) override
    {
        return reader.ReadField([&] {
            std::int32_t field = 0;
            for (int i = 0; i < 7; ++i)
                reader.ReadInt16(field);
        });
    }
    ZQCBool Execute() override { return true; }
    static std::unique_ptr<ZQCAction> Create() { return std::make_unique<SilentWaveAction>(); }
    static std::unique_ptr<ZQCAction> Copy(const ZQCAction&) { return std::make_unique<SilentWaveAction>(); }
};

// The sample's pages carry their words in name objects, whose styles the title's own object reads,
// a floor above; this one reads the name record and draws nothing.
class UnstyledName : public ZQCNameDisplayControl {
public:
    ZQCBool Open() override { return true; }
    ZQCBool Paint(ZQCSlate*, const ZQCRect&) override { return true; }
};

class SampleTitle : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(zq::Kinds().RegisterAction(zq::act::PLAYWAVE, zq::ActionKind { SilentWaveAction::Create, SilentWaveAction::Copy }));
        // The meadow shows its pictures through bitmap objects, and each page its words through a
        // name object.
        ASSERT_TRUE(zq::Kinds().RegisterDisplayObject(zq::obj::Bitmap, zq::MakeKind<ZQCDisplayObject, ZQCBitmap>));
        ASSERT_TRUE(zq::Kinds().RegisterDisplayObject(zq::obj::Name, zq::MakeKind<ZQCDisplayObject, UnstyledName>));
        delete m_Engine;
        m_Engine = nullptr;
        SetMainStarted();
        ASSERT_TRUE(m_Folder.InstallSample());
        ReadStartupSettings();
        SelectLanguage();

        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
        m_Real->Store().SetNamesFromStore(true);
        m_Real->SetTitleObject(new QuietTitle);
    }
    void TearDown() override
    {
        delete m_Real;
        m_Real = nullptr;
        EngineTest::TearDown();
    }

    zq::test::ProgramFolder m_Folder;
    ZQCEngine* m_Real { nullptr };
};

TEST_F(SampleTitle, EngineOpensEveryPageWithItsTemplatesPanels)
{
    ASSERT_TRUE(m_Real->Initialise()) << m_Folder.Read("error.log");
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "the version record passes the program's check";
    ZQCPage* first = zq::AsPage(m_Real->GetFirstOpenPage());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPageId(), 1);
    EXPECT_EQ(first->GetPageContents()->GetName(), ZQCStringRef("\\meadow\\")) << "a page's name is its folder";

    // The burrow's panel runs Commands.
    ASSERT_TRUE(zq::Kinds().RegisterAction(zq::act::Command, zq::KeywordActionKind<ZQCCommandAction>()));
    const std::array<int, 4> panelCounts { 3, 3, 3, 2 };
    for (std::int32_t page = 1; page <= 4; ++page) {
        ASSERT_TRUE(m_Real->OpenPageById(page, 0, true)) << "page " << page;
        ZQCPage* window = zq::AsPage(m_Real->FindOpenPage(page));
        ASSERT_NE(window, nullptr) << "page " << page;
        EXPECT_NE(dynamic_cast<ZQCBasePage*>(window), nullptr) << "page " << page;
        ZQCPanelList& panels = window->GetPageContents()->GetPanels();
        ASSERT_EQ(panels.GetCount(), panelCounts[static_cast<std::size_t>(page - 1)]) << "page " << page;
        const ZQCRect& background = panels.First()->GetRect();
        EXPECT_EQ((std::array<int, 4> { background.m_Left, background.m_Top, background.m_Right, background.m_Bottom }),
            (std::array<int, 4> { 0, 0, 640, 480 }))
            << "page " << page << ": the first panel fills the page";
    }
}

}
}
