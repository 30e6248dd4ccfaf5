// The picture buttons on a page: the record, the pictures shown while pressed, dragged out and
// back, released anywhere, disabled or transparent; the state button's toggling, the repeat
// button's ticks on the clock, the roll-over picture, a missing picture reported once per load,
// the toggle button's pictures placed by its option, the site icon's shared pictures, and an open
// that is not begun again from inside itself.
#include "engine/ZQCOptionSet.h"
#include "foundation/EngineHooks.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "objects/ObjectsState.h"
#include "objects/ZQCButton.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SectionPicture.h"
#include "tests/support/SpriteScene.h"
#include "tools/writers/PictureWriters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {
namespace {

// Each picture here is filled with one of these byte values (30, 31, 32 and 33 in order), so the
// value ShownAt reads at a point tells which picture was drawn there last. A new picture kind
// needs a value of its own, or two looks could not be told apart.
enum Colour : BYTE { Normal = 30, Highlight, DisabledLook, Rollover };

// Release takes the bitmap out of the SectionPicture, a temporary that ends with this statement,
// and hands it to the button field that receives it. The site icon test uses Get instead, because
// there the pictures must stay with the test.
ZQCDibBitmap Picture(int width, int height, BYTE colour) { return SectionPicture(width, height, colour).Release(); }

// A button of the kind at (20, 20, 40, 30) with pictures of one colour each, as Open would have
// loaded them.
template <class Kind>
class Pictured : public Kind {
public:
    // The fields are reached through this-> because the base class depends on the template
    // parameter; without it the compiler would not look for them in Kind.
    Pictured()
    {
        // The rectangle is 40 - 20 = 20 wide and 30 - 20 = 10 high, the exact size of the
        // pictures, so a page point less (20, 20) is a place in the picture.
        this->m_Rect = ZQCRect(20, 20, 40, 30);
        this->m_NormalBitmap = Picture(20, 10, Normal);
        this->m_HighlightBitmap = Picture(20, 10, Highlight);
    }
    // Kept out of the constructor so that a test asks for the disabled look itself; the other
    // tests run with that field as the button's own constructor left it.
    void GiveDisabledPicture() { this->m_DisabledBitmap = Picture(20, 10, DisabledLook); }
    void MakeTransparent() { this->m_DrawTransparent = true; }
    // The normal picture's left half becomes the template library's transparent colour.
    void ClearLeftHalf()
    {
        // The pixels are one byte each and a row is 20 bytes, already a multiple of four, so rows
        // have no padding: x 4 in row 3 is byte 64. Every row gets the same change, so it does not
        // matter whether the rows are stored from the top or the bottom.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                static_cast<BYTE*>(this->m_NormalBitmap.m_Bits)[y * 20 + x] = zq::GetTransparentIndex();
    }
    // Goes through the numbered property instead of a field. As a member of a template it is
    // compiled just for the kinds that call it, here the state button.
    void SetToggle(bool toggle) { this->SetBoolProperty(102, toggle); }
};

// Ten across and five down in the button's rectangle, so it lands on the picture's opaque right
// half even after ClearLeftHalf.
const ZQCPoint kInside(30, 25);
// Beyond the button's right and bottom edges, for moves and releases that must count as off the
// button.
const ZQCPoint kOutside(200, 200);

class Buttons : public ObjectBench {
protected:
    // The kind is given twice: as a class, which decides the code that runs, and as the type id
    // handed to Place. The two must match. After ReopenPage the tests place a new button and do
    // not use the old pointer again.
    template <class Kind>
    Pictured<Kind>* PlaceButton(ZQCTypeId kind)
    {
        auto* button = new Pictured<Kind>;
        Place(button, kind);
        // Both events are watched for every kind, so an on_clickoff from a button that should send
        // on_click alone shows up in the list Take returns.
        m_Events.Watch(button, { zq::evt::on_click, zq::evt::on_clickoff });
        return button;
    }

    EventRecorder m_Events;
};

TEST_F(Buttons, TheRecordNamesThreePicturesAndTheTwoFlags)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(1, 1, 5, 5) });
    // Six 16-bit fields follow the base record: three picture names, two flags and the repeat
    // button's own last one. The plain button's records further down stop after five.
    record.Be16(0).Be16(0).Be16(0).Be16(1).Be16(1).Be16(250);
    const std::vector<std::uint8_t> bytes = record.Get();
    ZQCRepeatButton button;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(button.ReadFromStore(reader, nullptr, zq::obj::RepeatButton));
    // The position must be exactly the end: a field left unread would leave the reader short of
    // it.
    EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_TRUE(button.IsTransparent()) << "the button's own flag";
    // Runs from one byte short down to eleven short, so every cut falls inside the twelve bytes of
    // the button's own fields. The odd cuts split a 16-bit field in half.
    for (std::size_t cut = bytes.size() - 1; cut > bytes.size() - 12; --cut) {
        // A new button for each cut, so that no value from an earlier read can hide a refusal that
        // did not come.
        ZQCRepeatButton shorter;
        ZQCBinaryReader cutReader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(cutReader, nullptr, zq::obj::RepeatButton)) << "cut at " << cut;
    }
}

TEST_F(Buttons, APressShowsTheHighlightAndTheReleaseInsideFiresOnce)
{
    auto* button = PlaceButton<ZQCButton>(zq::obj::BUTTON);
    (void)Page(0)->OnMouseDown(kInside);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(ShownAt(kInside), Highlight);
    (void)Page(0)->OnMouseUp(kInside);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(ShownAt(kInside), Normal);
    // The list must match whole, so a second on_click or a stray on_clickoff fails here too.
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click" }));
}

// A page whose second panel, after the buttons' panel, lies over the right half of the button.
class CoveredButtons : public Buttons {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        // The panel spans x 30 to 70 and y 10 to 50, so it hides the button's columns from 30 on
        // and leaves 20 to 29 in view.
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 40, .height = 40, .x = 30, .y = 10 } };
    }
};

// The kinds that draw a pressed picture straight onto the window as the press comes, and the
// picture of their new state as it ends: the later panel over the button stays over both, as a
// repaint of the page draws it.
TEST_F(CoveredButtons, PicturesDrawnAtOnceStayBeneathALaterPanel)
{
    struct Case {
        const char* name;
        // A function, because the button's class is a template argument fixed at compile time;
        // each case wraps its own PlaceButton call and returns the common base pointer.
        std::function<ZQCButton*()> place;
        BYTE afterRelease;
    };
    const Case cases[] = {
        { "a toggling state button", [&] {
             // With its toggle flag on, the state button is selected by the click, so its release
             // leaves the highlight where the other two kinds go back to the normal picture.
             auto* button = PlaceButton<ZQCStateButton>(zq::obj::StateButton);
             button->SetToggle(true);
             return button;
         }, Highlight },
        { "a repeat button", [&] { return PlaceButton<ZQCRepeatButton>(zq::obj::RepeatButton); }, Normal },
        { "a small navigation button", [&] { return PlaceButton<ZQCSmallNavButton>(zq::obj::SmallNavButton); }, Normal },
    };
    // Both points lie in the button's rectangle. The press goes to this one, where the later panel
    // does not cover the button.
    const ZQCPoint uncovered(22, 25);
    const ZQCPoint covered(35, 25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fatal failure inside a helper ends just the helper; this wrapper ends the test as
        // well, so it does not go on with a page that did not open.
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        ASSERT_NE(c.place(), nullptr);
        // Marks the whole window as needing a repaint, so the Paint that follows draws both panels
        // and gives the later checks a known start.
        InvalidateRect(m_Frame, nullptr, FALSE);
        ASSERT_TRUE(Page(0)->Paint(nullptr));
        // The covering panel's colour is read from the window and not written down. The assertion
        // after it makes sure the panel really was drawn over the button; otherwise the later
        // comparisons would prove nothing.
        const BYTE cover = ShownAt(covered);
        ASSERT_NE(cover, Normal);
        ASSERT_EQ(ShownAt(uncovered), Normal);
        Press(uncovered);
        // The test asks for no paint of its own after the press, so that the picture drawn at once
        // is what is read at both points.
        EXPECT_EQ(ShownAt(uncovered), Highlight);
        EXPECT_EQ(ShownAt(covered), cover) << "pressed";
        Release(uncovered);
        EXPECT_EQ(ShownAt(uncovered), c.afterRelease);
        EXPECT_EQ(ShownAt(covered), cover) << "released";
    }
}

TEST_F(Buttons, APressReleasedAnywhereElseEndsPressedAndFiresNothing)
{
    struct Case {
        const char* name;
        bool moveOutFirst;
        bool moveBackIn;
        ZQCPoint release;
        std::vector<std::string> events;
    };
    // In the first row the release itself must end the pressed look, since no move came before it.
    // In the second the move out has already done so, and the release must add nothing. In the
    // third the press is taken up again and ends in a click.
    const Case cases[] = {
        { "released outside with no move between", false, false, kOutside, {} },
        { "dragged out and released outside", true, false, kOutside, {} },
        { "dragged out, back in and released inside", true, true, kInside, { "on_click" } },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        auto* button = PlaceButton<ZQCButton>(zq::obj::BUTTON);
        (void)Page(0)->OnMouseDown(kInside);
        if (c.moveOutFirst) {
            Move(kOutside);
            EXPECT_FALSE(button->IsPressed()) << c.name;
            EXPECT_EQ(ShownAt(kInside), Normal) << c.name;
        }
        if (c.moveBackIn) {
            // No second mouse-down is sent: the press is still under way while the mouse is out,
            // so coming back is enough to show the highlight again.
            Move(kInside);
            EXPECT_EQ(ShownAt(kInside), Highlight) << c.name;
        }
        (void)Page(0)->OnMouseUp(c.release);
        EXPECT_FALSE(button->IsPressed()) << c.name;
        EXPECT_EQ(ShownAt(kInside), Normal) << c.name << ": the normal picture is back";
        EXPECT_EQ(m_Events.Take(), c.events) << c.name;
        // The capture must be gone however the press ended, or later mouse calls would still go to
        // this button.
        EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr) << c.name;
    }
}

TEST_F(Buttons, DisabledAndTransparentButtonsIgnorePressesOffTheirPicture)
{
    auto* disabled = PlaceButton<ZQCButton>(zq::obj::BUTTON);
    disabled->GiveDisabledPicture();
    disabled->Disable(true);
    // The look changes as soon as Disable is called; the press after it goes straight to the
    // button, so the button's own check is what refuses it.
    EXPECT_EQ(ShownAt(kInside), DisabledLook);
    (void)disabled->OnMouseDown(kInside);
    EXPECT_FALSE(disabled->IsPressed()) << "a disabled button takes no press";

    ASSERT_NO_FATAL_FAILURE(ReopenPage());
    auto* transparent = PlaceButton<ZQCButton>(zq::obj::BUTTON);
    transparent->MakeTransparent();
    transparent->ClearLeftHalf();
    // Worked out from the button's corner: (25, 25) tests column 4, row 4, in the cleared left
    // half; (35, 20) tests row -1, above the picture; (35, 25) tests column 14, row 4, which is
    // opaque.
    struct Case {
        const char* name;
        ZQCPoint point;
        bool pressed;
    };
    // The pixel tested is one up and one left of the point.
    const Case cases[] = {
        { "on a transparent pixel", ZQCPoint(25, 25), false },
        { "on the top edge, off the picture", ZQCPoint(35, 20), false },
        { "on an opaque pixel", ZQCPoint(35, 25), true },
    };
    for (const Case& c : cases) {
        (void)transparent->OnMouseDown(c.point);
        EXPECT_EQ(static_cast<bool>(transparent->IsPressed()), c.pressed) << c.name;
        // Ends whatever press the case began, so a press taken by mistake fails its own row and
        // does not carry over into the next one.
        transparent->OnPressEnded(c.point);
    }
}

TEST_F(Buttons, AStateButtonTogglesOnlyWithItsFlag)
{
    auto* toggling = PlaceButton<ZQCStateButton>(zq::obj::StateButton);
    toggling->SetToggle(true);
    // An odd number of clicks: on, off and on again, which leaves the button selected for the
    // checks that follow.
    for (int i = 0; i < 3; ++i)
        Click(kInside);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_clickoff", "on_click" }));
    EXPECT_TRUE(toggling->TestState(ZQCDisplayObject::Selected));
    EXPECT_EQ(ShownAt(kInside), Highlight) << "the selected look stays";
    // Pressed inside and let go outside. The button was selected before, so both the state and the
    // highlight must come through the abandoned press as they were.
    Click(kInside, kOutside);
    EXPECT_TRUE(toggling->TestState(ZQCDisplayObject::Selected)) << "a release outside changes nothing";
    EXPECT_EQ(ShownAt(kInside), Highlight);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>());

    ASSERT_NO_FATAL_FAILURE(ReopenPage());
    // The same kind without SetToggle: two clicks send on_click twice, with no on_clickoff between
    // them, and the button is not left selected.
    auto* plain = PlaceButton<ZQCStateButton>(zq::obj::StateButton);
    Click(kInside);
    Click(kInside);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_click" }));
    EXPECT_FALSE(plain->TestState(ZQCDisplayObject::Selected));
    (void)Page(0)->OnMouseDown(kInside);
    EXPECT_EQ(ShownAt(kInside), Highlight);
    (void)Page(0)->OnMouseUp(kOutside);
    EXPECT_EQ(ShownAt(kInside), Normal) << "the press's highlight goes when the release falls outside";
}

TEST_F(Buttons, ARepeatButtonFiresAtThePressAndOnEveryTickWhileHeld)
{
    auto* button = PlaceButton<ZQCRepeatButton>(zq::obj::RepeatButton);
    // A second recorder on the same button, given the plain button's kind as the event's
    // parameter. It must catch the same three clicks as m_Events.
    EventRecorder asPlainButton;
    asPlainButton.Watch(button, { zq::evt::on_click }, static_cast<std::int16_t>(zq::obj::BUTTON.Get()));
    // Must come before the press: a tick looks at whether the mouse button is held and ends the
    // repeat if it is not.
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    EXPECT_EQ(TimersOf(button), 1);
    // The ticks are sent by hand, so the count does not depend on real time: one click from the
    // press and one from each of two ticks make three.
    Tick(button);
    Tick(button);
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click", "on_click", "on_click" }));
    EXPECT_EQ(asPlainButton.Take().size(), 3u) << "the parameter is the plain button's kind";

    Move(kOutside);
    EXPECT_EQ(TimersOf(button), 0) << "moving out stops it";
    // Coming back starts the timer but sends no click at once, unlike the press; the next click
    // would come with a tick.
    Move(kInside);
    EXPECT_EQ(TimersOf(button), 1) << "moving back restarts it";
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>()) << "without a click of its own";

    // The mouse button goes up without an OnMouseUp reaching the page, so the tick is the button's
    // first chance to notice. It must stop the timer and send no click.
    HoldLeftButton(false);
    Tick(button);
    EXPECT_EQ(TimersOf(button), 0) << "a tick with the button up ends the repeat";
    EXPECT_EQ(m_Events.Take(), std::vector<std::string>());

    // The repeat ended above, so this is a new press from the start; this time it is ended by a
    // release outside the button.
    HoldLeftButton(true);
    (void)Page(0)->OnMouseDown(kInside);
    (void)Page(0)->OnMouseUp(kOutside);
    EXPECT_EQ(TimersOf(button), 0) << "a release anywhere stops it";
    EXPECT_EQ(ShownAt(kInside), Normal);
}

// The capture can go before the release comes: another window is activated, a page change
// releases it, or a repeat tick finds the mouse button already up. The button that held it ends
// its press there, as a Win32 button does when it loses the capture, and a release elsewhere
// afterwards finds nothing pressed.
TEST_F(Buttons, AButtonThatLosesTheCaptureEndsItsPress)
{
    // The two ways the capture goes early: taken away from outside, or given up by the repeat
    // button itself when a tick finds the mouse button up.
    enum class Loss { Released, TickFindsButtonUp };
    struct Case {
        const char* name;
        ZQCTypeId kind;
        Loss loss;
    };
    const Case cases[] = {
        { "plain button, capture taken away", zq::obj::BUTTON, Loss::Released },
        { "state button, capture taken away", zq::obj::StateButton, Loss::Released },
        { "small navigation button, capture taken away", zq::obj::SmallNavButton, Loss::Released },
        { "repeat button, capture taken away", zq::obj::RepeatButton, Loss::Released },
        { "repeat button, a tick finds the mouse button up", zq::obj::RepeatButton, Loss::TickFindsButtonUp },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        ZQCButton* button = nullptr;
        // PlaceButton needs the class at compile time while the case holds a type id known at run
        // time, so each id is matched to its class here. A new kind in the table needs a branch,
        // or it falls through to the plain button.
        if (c.kind == zq::obj::StateButton)
            button = PlaceButton<ZQCStateButton>(c.kind);
        else if (c.kind == zq::obj::SmallNavButton)
            button = PlaceButton<ZQCSmallNavButton>(c.kind);
        else if (c.kind == zq::obj::RepeatButton)
            button = PlaceButton<ZQCRepeatButton>(c.kind);
        else
            button = PlaceButton<ZQCButton>(c.kind);
        // Held for every kind so that all cases start alike; the repeat button would otherwise
        // stop at its first tick.
        HoldLeftButton(true);
        (void)Page(0)->OnMouseDown(kInside);
        // The highlight must be up first, or finding the normal picture afterwards would say
        // nothing about the press having ended.
        ASSERT_EQ(ShownAt(kInside), Highlight) << c.name;
        // Throws away the click the repeat button sends at the press, so that the last check sees
        // just what comes after the capture is lost.
        m_Events.Take();
        if (c.loss == Loss::Released) {
            m_Real->ReleaseCaptureObject();
        } else {
            HoldLeftButton(false);
            Tick(button);
        }
        EXPECT_EQ(PanelOf(1)->GetCaptureObject(), nullptr) << c.name;
        EXPECT_FALSE(button->IsPressed()) << c.name;
        EXPECT_EQ(ShownAt(kInside), Normal) << c.name << ": the normal picture is back";
        EXPECT_EQ(TimersOf(button), 0) << c.name;
        // The late release: the mouse button comes up outside after the press has already ended,
        // and it must change no picture and send no event.
        HoldLeftButton(false);
        (void)Page(0)->OnMouseUp(kOutside);
        EXPECT_EQ(ShownAt(kInside), Normal) << c.name;
        EXPECT_EQ(m_Events.Take(), std::vector<std::string>()) << c.name;
    }
}

TEST_F(Buttons, ARolloverButtonDrawsItsFourthPictureWhileTheMouseIsOver)
{
    class WithRollover : public Pictured<ZQCRolloverButton> {
    public:
        // Pictured sets the normal and highlight pictures and can add the disabled one; the
        // roll-over picture belongs to this kind, so it is set here.
        WithRollover() { m_RolloverBitmap = Picture(20, 10, Rollover); }
    };
    for (const bool hasPicture : { true, false }) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        Place(hasPicture ? new WithRollover : new Pictured<ZQCRolloverButton>, zq::obj::RolloverButton);
        // Draws the normal picture first, so that the case without a roll-over picture has
        // something to find unchanged when the mouse comes over.
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        Move(kInside);
        EXPECT_EQ(ShownAt(kInside), hasPicture ? Rollover : Normal) << (hasPicture ? "over it" : "no roll-over picture draws nothing");
        (void)PanelOf(1)->OnMouseLeave();
        EXPECT_EQ(ShownAt(kInside), Normal);
    }
}

TEST_F(Buttons, AMissingPictureIsReportedOncePerLoad)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(20, 20, 40, 30) });
    // Names 2 and 3 of the store: files that do not exist.
    record.Be16(2).Be16(3).Be16(0).Be16(0).Be16(0);
    const std::vector<std::uint8_t> bytes = record.Get();
    ASSERT_NO_FATAL_FAILURE(ReopenPage());
    // A plain ZQCButton and not a Pictured one: its picture fields must start empty so that Open
    // has something to load. The list takes ownership below, and this pointer is kept just to
    // reach the button.
    auto* button = new ZQCButton;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(button->ReadFromStore(reader, PanelOf(1), zq::obj::BUTTON));
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(button)));
    // The files are reported by the open alone, and the button opens without its pictures once the
    // user goes on (the box nobody answers takes Ignore).
    EXPECT_TRUE(button->Open());
    // The log as it stands after one open. The later checks compare with it, so they need not know
    // how many lines a report takes.
    const std::string first = Log();
    EXPECT_NE(first.find("[1001]: Cannot find file"), std::string::npos) << first;
    EXPECT_EQ(first.find("[1094]"), std::string::npos) << first;
    // Painting, moving and clicking each use the pictures and could each set off a load; three
    // rounds would show a report repeated by any of them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
        Move(kInside);
        Click(kInside);
    }
    EXPECT_EQ(Log(), first) << "paints and mouse calls do not load again";
    (void)button->Close();
    EXPECT_TRUE(button->Open());
    EXPECT_GT(Log().size(), first.size()) << "the next load of the resources tries again";
}

// The engine's hooks with a refresh that also runs the test's deed, as a pointer update run inside
// the report that asked for it would; the engine's own hooks come back at the end.
class RefreshDeed : public zq::EngineHooks {
public:
    // The hooks in place are saved before this object is installed. The other way round it would
    // save itself, and RequestRefresh would call itself without end.
    explicit RefreshDeed(std::function<void()> deed)
        : m_Engine(zq::GetEngineHooks())
        , m_Deed(std::move(deed))
    {
        zq::InstallEngineHooks(this);
    }
    // Puts the saved hooks back, so the object must not outlive anything the deed refers to; the
    // test keeps it in a block of its own for that.
    ~RefreshDeed() override { zq::InstallEngineHooks(m_Engine); }
    // A copy would put the engine's hooks back when it was destroyed, while the first object was
    // still meant to be in place.
    RefreshDeed(const RefreshDeed&) = delete;
    RefreshDeed& operator=(const RefreshDeed&) = delete;

    void RequestRefresh() override
    {
        // The engine's own refresh runs first and the deed second, both before the caller gets
        // control back, so the deed runs in the middle of whatever asked for the refresh.
        m_Engine->RequestRefresh();
        m_Deed();
    }
    // From here on the calls are passed through unchanged, so a refresh is the one thing that
    // differs while this object is installed.
    HWND GetMainWindow() override { return m_Engine->GetMainWindow(); }
    HPALETTE GetCurrentPalette() override { return m_Engine->GetCurrentPalette(); }
    void ForEachOpenPageWindow(void (*visit)(HWND, void*), void* context) override { m_Engine->ForEachOpenPageWindow(visit, context); }
    HWND GetFirstOpenPageWindow() override { return m_Engine->GetFirstOpenPageWindow(); }
    void SetTemplateDirectory(const char* directory) override { m_Engine->SetTemplateDirectory(directory); }

private:
    // Borrowed, not owned: it is put back at the end and not deleted.
    zq::EngineHooks* m_Engine;
    std::function<void()> m_Deed;
};

// Buttons whose two pictures are stored without compression, which these settings do not allow:
// every load of one reports it.
class UncompressedButtons : public Buttons {
protected:
    // Names are counted from 1, so the record's 2 and 3 stand for "plain" and "plainer".
    std::vector<std::string> StoreNames() const override { return { "page", "plain", "plainer" }; }
};

// The button's mouse move, reached from inside the report of its first picture, finds the button
// without pictures and would open it again; the open under way goes on alone. (The deed goes
// three deep at most, so that a fault shows as more reports rather than a stack that runs out.)
TEST_F(UncompressedButtons, AButtonReachedFromInsideItsOwnOpenIsNotOpenedAgain)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .rect = ZQCRect(20, 20, 40, 30) });
    record.Be16(2).Be16(3).Be16(0).Be16(0).Be16(0);
    const std::vector<std::uint8_t> bytes = record.Get();
    auto* button = new ZQCButton;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(button->ReadFromStore(reader, PanelOf(1), zq::obj::BUTTON));
    ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(button)));
    // One byte for each of 20 by 10 pixels gives the 200 bytes; BI_RGB marks them as uncompressed,
    // which is what sets off the report.
    const zq::writers::Bytes plain = zq::writers::BmpFile(PackedDib(20, 10, BI_RGB, std::vector<BYTE>(200, Normal)).bytes);
    // The button works out each path itself, so the files are written where its own load will look
    // for them.
    for (const char* name : { "plain", "plainer" })
        m_Folder.WriteOnDriveC(std::string(button->ResolveImageFileName(ZQCStringRef(name), false).GetText()) + ".dib",
            std::string(plain.begin(), plain.end()));

    // Counts how deep the deed is nested and not how often it ran: it is back at 0 after the first
    // picture's report, so the deed runs again for the second.
    int depth = 0;
    {
        const RefreshDeed deed([&] {
            if (depth == 3)
                return;
            ++depth;
            Move(kInside);
            --depth;
        });
        EXPECT_TRUE(button->Open());
    }
    EXPECT_FALSE(button->GetNormalBitmap().IsNull());
    EXPECT_FALSE(button->GetHighlightBitmap().IsNull());
    const std::string log = Log();
    std::size_t reports = 0;
    // Each search starts one character past the last match, so every report in the log is counted
    // once.
    for (std::size_t at = log.find("No compression used on bitmap"); at != std::string::npos; at = log.find("No compression used on bitmap", at + 1))
        ++reports;
    // Two pictures give two reports. An open begun again from inside would load the first picture
    // once more and add a report.
    EXPECT_EQ(reports, 2u) << "one report a picture:\n" << log;
    Move(kInside);
    EXPECT_EQ(Log(), log) << "the open button loads nothing more";
}

TEST_F(Buttons, AToggleButtonShowsItsOptionAndSwitchesItOnAClick)
{
    // Names 2 and 3 of the store, in the library's folder: the first picture 20 wide, the second 18.
    m_Folder.Write("missing.dib", SolidBmp(20, 10, Normal));
    // The widths differ so that a width tells which file a field holds; which of the two is the
    // normal picture is what the option decides.
    m_Folder.Write("absent.dib", SolidBmp(18, 10, Highlight));
    struct Case {
        const char* name;
        int id;
        bool startsOn;
        int normalWidthBefore;
        bool onAfter;
        int normalWidthAfter;
    };
    // In the first row the option is on and the normal picture is the 20 wide one; the click turns
    // it off and the 18 wide one takes its place. The second row goes the other way. In the third
    // the button's option is not in the title, so nothing is swapped.
    const Case cases[] = {
        { "option on: the stored order", 3, true, 20, false, 18 },
        { "option off: swapped", 3, false, 18, true, 20 },
        { "an option the title lacks: the stored order, kept", 4, false, 20, false, 20 },
    };
    for (const Case& c : cases) {
        // The title always has option 3 alone. It is set before the button opens, because the open
        // looks up the option to place the pictures.
        auto* title = new OptionTitle({ { 3, c.startsOn } });
        m_Real->SetTitleObject(title);
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        zq::writers::BigEndianBytes record;
        // The record's id is the number of the option the button stands for.
        AppendBaseRecord(record, { .id = c.id, .rect = ZQCRect(20, 20, 40, 30) });
        record.Be16(2).Be16(3).Be16(0).Be16(0).Be16(0);
        const std::vector<std::uint8_t> bytes = record.Get();
        auto* button = new ZQCToggleButton;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ASSERT_TRUE(button->ReadFromStore(reader, PanelOf(1), zq::obj::togglebutton)) << c.name;
        ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(button))) << c.name;
        m_Events.Watch(button, { zq::evt::on_click });
        ASSERT_TRUE(button->Open()) << c.name << Log();
        EXPECT_EQ(GetBitmapWidth(button->GetNormalBitmap()), c.normalWidthBefore) << c.name;
        // The widths add up to 20 + 18 = 38, so this is the other picture's width: 18 beside 20,
        // and 20 beside 18.
        EXPECT_EQ(GetBitmapWidth(button->GetHighlightBitmap()), 38 - c.normalWidthBefore) << c.name;

        Click(kInside, kOutside);
        EXPECT_EQ(static_cast<bool>(title->m_Options.GetState(3)), c.startsOn) << c.name << ": a release outside switches nothing";
        Click(kInside);
        // Option 3 is read in every row. For the button with id 4 this shows that its click did
        // not switch some other option.
        EXPECT_EQ(static_cast<bool>(title->m_Options.GetState(3)), c.onAfter) << c.name;
        EXPECT_EQ(GetBitmapWidth(button->GetNormalBitmap()), c.normalWidthAfter) << c.name;
        EXPECT_EQ(m_Events.Take(), std::vector<std::string>({ "on_click" })) << c.name << ": then it fires as every button does";
        (void)button->Close();
        EXPECT_TRUE(button->GetNormalBitmap().IsNull() && button->GetHighlightBitmap().IsNull()) << c.name << ": each picture deleted once";
    }
}

TEST_F(Buttons, SiteIconsShareTwoPicturesThatOutliveThem)
{
    // The two pictures differ in size, 7 by 6 and 5 by 5, so the icon's rectangle tells which one
    // it is using.
    SectionPicture on(7, 6, Highlight);
    SectionPicture off(5, 5, Normal);
    // Set before any icon is made, since a new icon already takes its size from the off picture.
    ZQCSiteIcon::SetSharedBitmaps(on.Get(), off.Get());
    {
        ZQCSiteIcon first;
        ZQCSiteIcon second;
        EXPECT_FALSE(first.IsVisible());
        EXPECT_TRUE(first.IsTransparent());
        EXPECT_EQ(first.GetRect().Width(), 5);
        // Turning the icon on changes its rectangle to the size of the on picture, not just the
        // picture it would draw.
        first.SetState(true);
        EXPECT_EQ(first.GetRect().Width(), 7);
        EXPECT_EQ(first.GetRect().Height(), 6);
        EXPECT_TRUE(first.Open());
        EXPECT_TRUE(first.Close());
    }
    // GetObjectType gives 0 for a handle that is no longer a GDI object, so any other value means
    // the bitmap is still there after both icons are gone.
    EXPECT_NE(GetObjectType(on.Get().m_Bitmap), 0u) << "the shared pictures are not deleted with the icons";
    EXPECT_NE(GetObjectType(off.Get().m_Bitmap), 0u);
    // The shared pictures are static and would outlast this test, while on and off end with it;
    // empty ones are put in their place first.
    ZQCSiteIcon::SetSharedBitmaps(ZQCDibBitmap(), ZQCDibBitmap());
}

}
}
