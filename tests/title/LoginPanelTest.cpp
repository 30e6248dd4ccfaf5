// The sample's register page in the program's engine: the login panel makes a name the user table
// holds the current user without its welcome page, Enter acts on its character only, the name
// entry takes 20 characters, and an empty name or a panel without its OK button logs nobody in. While the welcome (a dialog page) waits in
// its own message loop, a second Enter or click of OK asks nothing more, and a login page closed
// meanwhile logs nobody in and is not reached again. The welcome in the real program is driven in
// tests/shell/RegisterProgramTest.cpp.
#include "actions/PageActions.h"
#include "engine/ZQCBinding.h"
#include "foundation/ZQCKeyMessage.h"
#include "media/MediaList.h"
#include "objects/ZQCEditBox.h"
#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCPage.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SampleTitleEngine.h"
#include "tests/support/StepWindow.h"
#include "title/ZQCLoginPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t kRegisterPage = 83;
constexpr std::int32_t kWelcomePage = 84;
constexpr std::int32_t kNameEntry = 2;
constexpr std::int32_t kOkButton = 3;
// The welcome's acorn goes on (the dialog's default) and its moon declines.
constexpr std::int32_t kWelcomeAcorn = 2;
constexpr std::int32_t kWelcomeMoon = 3;
// A page of the sample that is not the register.
constexpr std::int32_t kOtherPage = 85;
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

// Closes the login page, at once, when the object it watches is clicked: a title's handler that
// leaves the register from a button.
class LoginCloser : public ZQCEngineObject {
public:
    explicit LoginCloser(const ZQCObject* button) { m_Binding = BindEventPost(this, zq::evt::on_click, 0, button); }
    ~LoginCloser() override { Unbind(m_Binding); }
    void PostNotify(ZQCBinding*, ZQCObject*) override
    {
        ZQCEngine* engine = GetEngine();
        if (zq::PageWindowBase* login = engine != nullptr ? engine->FindOpenPage(kRegisterPage) : nullptr) {
            EXPECT_TRUE(engine->RemoveOpenPage(login));
        }
    }

private:
    ZQCBinding* m_Binding { nullptr };
};

class RegisterPage : public zqtest::SampleTitleEngine {
protected:
    void SetUp() override
    {
        SampleTitleEngine::SetUp();
        if (HasFatalFailure())
            return;
        ShowWindow(m_Frame, SW_SHOW);
        ASSERT_EQ(Title()->GetUserTableStatus(), 0);
        (void)StopAllMedia(false);
        ZQCPageChangeAction change;
        (void)change.SetParameters(kRegisterPage, 0, nullptr);
        ASSERT_TRUE(change.Fire());
        Run(200);
        ASSERT_NE(Panel(), nullptr) << m_Folder.Read("error.log");
    }
    void Run(std::uint32_t ms)
    {
        (void)zqtest::PumpUntil(m_Frame, [] { return false; }, ms);
    }
    ZQCPage* Page(std::int32_t pageId = kRegisterPage) const { return zq::AsPage(m_Real->FindOpenPage(pageId)); }
    ZQCLoginPanel* Panel() const
    {
        ZQCPage* page = Page();
        return page != nullptr ? dynamic_cast<ZQCLoginPanel*>(page->FindPanel(1)) : nullptr;
    }
    void Type(const char* name)
    {
        auto* entry = dynamic_cast<ZQCEditBox*>(Panel()->FindObjectById(kNameEntry));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->SetText(name, false, true));
    }
    // A key message through the page, as the frame window hands it on.
    void Key(std::uint32_t message, std::uint16_t code, std::int32_t pageId = kRegisterPage)
    {
        if (ZQCPage* page = Page(pageId))
            (void)page->OnKey(ZQCKeyMessage(message, code, 0));
    }
    void Enter(std::int32_t pageId = kRegisterPage)
    {
        Key(kKeyDown, 13, pageId);
        Key(kCharacter, 13, pageId);
    }
    // The object of the page's first panel, or null.
    ZQCDisplayObject* Object(std::int32_t pageId, std::int32_t objectId) const
    {
        ZQCPage* page = Page(pageId);
        ZQCPanel* panel = page != nullptr ? page->FindPanel(1) : nullptr;
        return panel != nullptr ? panel->FindObjectById(objectId) : nullptr;
    }
    // A press and release at the centre of the object, in window coordinates as the window routes
    // them; the release only while the page is still open.
    void Click(std::int32_t pageId, std::int32_t objectId)
    {
        ZQCPage* page = Page(pageId);
        ZQCPanel* panel = page != nullptr ? page->FindPanel(1) : nullptr;
        ZQCDisplayObject* object = panel != nullptr ? panel->FindObjectById(objectId) : nullptr;
        ASSERT_NE(object, nullptr) << "object " << objectId << " of page " << pageId;
        const ZQCRect area = object->GetRect();
        const ZQCRect frame = panel->GetRect();
        const ZQCSize scroll = panel->GetScrollPosition();
        const ZQCPoint point(static_cast<std::int16_t>((area.m_Left + area.m_Right) / 2 - scroll.m_Width + frame.m_Left),
            static_cast<std::int16_t>((area.m_Top + area.m_Bottom) / 2 - scroll.m_Height + frame.m_Top + page->GetCaptionHeight()));
        (void)page->OnMouseDown(point);
        if ((page = Page(pageId)) != nullptr)
            (void)page->OnMouseUp(point);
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
};

class LoginPanel : public RegisterPage {
protected:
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

// The name entry takes the 20 characters of a user's name and no more: typing past them is
// refused, a character taken away makes room for one, and the name logged in is the one shown.
TEST_F(LoginPanel, TheNameEntryTakesTwentyCharacters)
{
    Type("");
    for (const char c : std::string("Archaeopteryx lithographica"))
        Key(kCharacter, static_cast<std::uint16_t>(c));
    auto* entry = dynamic_cast<ZQCEditBox*>(Object(kRegisterPage, kNameEntry));
    ASSERT_NE(entry, nullptr);
    ASSERT_STREQ(entry->GetText().GetText(), "Archaeopteryx lithog");
    Key(kCharacter, 8);
    Key(kCharacter, 'i');
    Key(kCharacter, 'a');
    ASSERT_STREQ(entry->GetText().GetText(), "Archaeopteryx lithoi");
    Register("Archaeopteryx lithoi");
    Title()->LogIn("Somebody");
    Enter();
    EXPECT_EQ(m_Welcome.m_Opened, 0);
    EXPECT_EQ(User(), "Archaeopteryx lithoi");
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


// The welcome asked for by Enter on the login page, with the test's step run from inside the
// welcome's own message loop.
class LoginWelcome : public RegisterPage {
protected:
    void SetUp() override
    {
        RegisterPage::SetUp();
        m_Driver.emplace();
    }
    void TearDown() override
    {
        m_Driver.reset();
        m_Closer.reset();
        RegisterPage::TearDown();
    }

    // Types the name and presses Enter on the login page. Once the welcome's window shows, the step
    // runs inside its loop, again for as long as it answers false; a welcome left unanswered is
    // declined after a while, so that a fault cannot hold the test.
    void EnterWith(const char* name, std::function<bool()> step)
    {
        Type(name);
        m_Driver->Post([this, step, tries = 0, done = false]() mutable {
            if (++tries > 2000) {
                ADD_FAILURE() << "the welcome was left waiting";
                zq::SetDialogResult(ZQCDialogPanel::kClosed);
                return true;
            }
            if (!done) {
                // The welcome may wait behind a sound that is playing: the clock moves on meanwhile.
                ZQCPage* welcome = Page(kWelcomePage);
                if (welcome == nullptr || !IsWindowVisible(welcome->GetHwnd())) {
                    plat::AdvanceClock(10);
                    return false;
                }
                m_Welcomes = std::max(m_Welcomes, CountOpen(kWelcomePage));
                done = step();
                m_Welcomes = std::max(m_Welcomes, CountOpen(kWelcomePage));
            }
            return done && zq::GetDialogResult() != ZQCDialogPanel::kOpen;
        });
        Enter();
        m_Driver->Clear();
        Run(200);
    }
    // Back on an open register with no welcome, nobody's handler bound.
    void Reset()
    {
        m_Closer.reset();
        if (zq::PageWindowBase* welcome = m_Real->FindOpenPage(kWelcomePage)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(welcome));
        }
        if (Panel() == nullptr) {
            // Without a base page left there is no window to change the page in.
            if (m_Real->GetFirstOpenPage() == nullptr) {
                ASSERT_TRUE(m_Real->OpenPageById(kRegisterPage, 0, true)) << m_Folder.Read("error.log");
            } else {
                ZQCPageChangeAction change;
                (void)change.SetParameters(kRegisterPage, 0, nullptr);
                ASSERT_TRUE(change.Fire());
            }
            Run(200);
        }
        ASSERT_NE(Panel(), nullptr) << m_Folder.Read("error.log");
    }

    int CountOpen(std::int32_t pageId)
    {
        int count = 0;
        ZQCPageList& pages = m_Real->GetOpenPages();
        for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page))
            count += page->GetPageId() == pageId ? 1 : 0;
        return count;
    }

    // The most welcome windows open at once while the step ran: a welcome asked for inside the
    // first would be a second window.
    int m_Welcomes { 0 };
    std::optional<zqtest::StepWindow> m_Driver;
    std::unique_ptr<LoginCloser> m_Closer;
};

TEST_F(LoginWelcome, TheLoginGoesOnOnceAndOnlyWhileItsPageIsOpen)
{
    struct Case {
        const char* name;
        // Typed into the login page: a name the user table does not hold.
        const char* user;
        // Before Enter: a handler of the login page's own.
        std::function<void()> arrange;
        // Inside the welcome's loop; true once done.
        std::function<bool()> during;
        int welcomes;
        bool loggedIn;
        // Left out where the login's own close decides.
        std::optional<bool> loginPageOpen;
    };
    const auto answer = [this](std::int32_t button) {
        return [this, button] {
            Click(kWelcomePage, button);
            return true;
        };
    };
    const Case cases[] = {
        { "the welcome's acorn goes on", "Trilobite", nullptr, answer(kWelcomeAcorn), 1, true, std::nullopt },
        { "the welcome's moon declines", "Graptolite", nullptr, answer(kWelcomeMoon), 1, false, true },
        { "Enter on the welcome chooses its default", "Nautilus", nullptr,
            [this] {
                Enter(kWelcomePage);
                return true;
            },
            1, true, std::nullopt },
        { "a second Enter on the login page asks nothing more", "Orthocone", nullptr,
            [this] {
                Enter();
                Enter();
                Click(kWelcomePage, kWelcomeAcorn);
                return true;
            },
            1, true, std::nullopt },
        // A click on the page beneath closes the welcome as a click off it, which declines.
        { "a second click of the login's OK asks nothing more", "Brachiopod", nullptr,
            [this] {
                Click(kRegisterPage, kOkButton);
                if (Page(kWelcomePage) != nullptr)
                    Click(kWelcomePage, kWelcomeAcorn);
                return true;
            },
            1, false, true },
        { "a page change inside the welcome closes the login page", "Pterygotus", nullptr,
            [this, changed = false]() mutable {
                if (!changed) {
                    ZQCPageChangeAction change;
                    (void)change.SetParameters(kOtherPage, 0, nullptr);
                    changed = static_cast<bool>(change.Fire());
                    EXPECT_TRUE(changed);
                    return !changed;
                }
                if (Page() != nullptr)
                    return false;
                if (Page(kWelcomePage) != nullptr)
                    Click(kWelcomePage, kWelcomeAcorn);
                return true;
            },
            1, false, false },
        // The last two leave no page open; the register opens again as the first page.
        { "the welcome's acorn has a handler that closes the login page", "Eurypterus", nullptr,
            [this] {
                m_Closer = std::make_unique<LoginCloser>(Object(kWelcomePage, kWelcomeAcorn));
                Click(kWelcomePage, kWelcomeAcorn);
                return true;
            },
            1, false, false },
        { "the login's OK has a handler that closes the login page", "Calymene",
            [this] { m_Closer = std::make_unique<LoginCloser>(Object(kRegisterPage, kOkButton)); },
            [] { return true; }, 0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Title()->UserExists(c.user));
        m_Welcomes = 0;
        if (c.arrange)
            c.arrange();
        EnterWith(c.user, c.during);
        EXPECT_EQ(m_Welcomes, c.welcomes);
        EXPECT_EQ(User() == c.user, c.loggedIn) << "the current user is \"" << User() << '"';
        if (c.loginPageOpen) {
            EXPECT_EQ(Panel() != nullptr, *c.loginPageOpen);
        }
        EXPECT_EQ(Page(kWelcomePage), nullptr) << "the welcome closed";
        EXPECT_EQ(m_Folder.Read("error.log"), "<missing>") << "nothing was reported";
        Reset();
        if (HasFatalFailure())
            return;
    }
}

}
