// The sample's register page in the program's engine: the login panel makes a name the user table
// holds the current user without its welcome page, Enter acts on its character only, and an empty
// name or a panel without its OK button logs nobody in. The welcome itself is driven in the real
// program (tests/shell/RegisterProgramTest.cpp).
#include "actions/PageActions.h"
#include "engine/ZQCBinding.h"
#include "foundation/ZQCKeyMessage.h"
#include "media/MediaList.h"
#include "objects/ZQCEditBox.h"
#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCPage.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SampleTitleEngine.h"
#include "title/ZQCLoginPanel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int32_t kRegisterPage = 83;
constexpr std::int32_t kWelcomePage = 84;
constexpr std::int32_t kNameEntry = 2;
constexpr std::int32_t kOkButton = 3;
constexpr std::uint32_t kKeyDown = 0x100;
constexpr std::uint32_t kCharacter = 0x102;

// Counts the page-open actions of the welcome page that end; answers the dialog as declined, so
// that a welcome asked for by mistake cannot hold the test.
class WelcomeWatch : public ZQCEngineObject {
public:
    WelcomeWatch() { m_Binding = BindActionPost(this, zq::act::OPENPAGE, 0, nullptr); }
    ~WelcomeWatch() override { Unbind(m_Binding); }
    void PostNotify(ZQCBinding*, ZQCObject* source) override
    {
        auto* open = dynamic_cast<ZQCPageOpenAction*>(source);
        if (open == nullptr || open->m_PageId != kWelcomePage)
            return;
        ++m_Opened;
        zq::SetDialogResult(ZQCDialogPanel::kClosed);
    }

    int m_Opened { 0 };

private:
    ZQCBinding* m_Binding { nullptr };
};

class LoginPanel : public zqtest::SampleTitleEngine {
protected:
    void SetUp() override
    {
        SampleTitleEngine::SetUp();
        if (HasFatalFailure())
            return;
        ShowWindow(m_Frame, SW_SHOW);
        ASSERT_EQ(Title()->GetUserTableStatus(), 0);
        StopAllMedia(false);
        ZQCPageChangeAction change;
        change.SetParameters(kRegisterPage, 0, nullptr);
        ASSERT_TRUE(change.Fire());
        Run(200);
        ASSERT_NE(Panel(), nullptr) << m_Folder.Read("error.log");
    }
    void Run(std::uint32_t ms)
    {
        (void)zqtest::PumpUntil(m_Frame, [] { return false; }, ms);
    }
    ZQCPage* Page() const { return zq::AsPage(m_Real->FindOpenPage(kRegisterPage)); }
    ZQCLoginPanel* Panel() const
    {
        ZQCPage* page = Page();
        return page != nullptr ? dynamic_cast<ZQCLoginPanel*>(page->FindPanel(1)) : nullptr;
    }
    void Type(const char* name)
    {
        auto* entry = dynamic_cast<ZQCEditBox*>(Panel()->FindObjectById(kNameEntry));
        ASSERT_NE(entry, nullptr);
        entry->SetText(name, false, true);
    }
    // A key message through the page, as the frame window hands it on.
    void Key(std::uint32_t message, std::uint16_t code)
    {
        if (ZQCPage* page = Page())
            page->OnKey(ZQCKeyMessage(message, code, 0));
    }
    void Enter()
    {
        Key(kKeyDown, 13);
        Key(kCharacter, 13);
    }
    std::string User() const
    {
        const ZQCString& name = Title()->GetUserName();
        return name.GetText() != nullptr ? name.GetText() : "";
    }
    // Puts a user in the table, the current user then being nobody.
    void Register(const char* name)
    {
        Title()->LogIn(name);
        ASSERT_TRUE(Title()->SaveUser());
        ASSERT_TRUE(Title()->UserExists(name));
    }

    WelcomeWatch m_Welcome;
};

TEST_F(LoginPanel, OnlyTheCharacterOfEnterActsAndAnEmptyNameAsksNothing)
{
    Type("Ammonite");
    Key(kKeyDown, 13);
    EXPECT_EQ(m_Welcome.m_Opened, 0) << "the key-down of Enter does not act";
    EXPECT_EQ(User(), "");
    Type("");
    Enter();
    EXPECT_EQ(m_Welcome.m_Opened, 0) << "an empty name asks nothing";
    EXPECT_EQ(User(), "");
    EXPECT_NE(Panel(), nullptr);
}

TEST_F(LoginPanel, AKnownNameIsLoggedInWithoutTheWelcome)
{
    Register("Crinoid");
    Title()->LogIn("Somebody");
    Type("CRINOID");
    Enter();
    EXPECT_EQ(m_Welcome.m_Opened, 0);
    EXPECT_EQ(User(), "CRINOID");
}

TEST_F(LoginPanel, EnterWithoutAnOkButtonDoesNothing)
{
    ZQCLoginPanel* panel = Panel();
    ZQCDisplayObject* ok = panel->FindObjectById(kOkButton);
    ASSERT_NE(ok, nullptr);
    panel->ForgetObject(ok);
    ASSERT_TRUE(panel->GetObjects().Remove(ok));
    Type("Eurypterid");
    Enter();
    EXPECT_EQ(m_Welcome.m_Opened, 0);
    EXPECT_EQ(User(), "");
}

}
