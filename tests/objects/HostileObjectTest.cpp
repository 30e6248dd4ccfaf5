// Objects of this floor whose handlers destroy them or close their page, on every event an object
// receives: presses, releases, roll-overs, moves, timer ticks and paints reach them through the
// page, the panel and the engine, and the control's own calls into its actions and the group's
// clicks of its members run such handlers too. Each row must leave nothing dangling
// (AddressSanitizer watches) and the object or the page gone.
#include "engine/ZQCAction.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCControl.h"
#include "objects/ZQCButton.h"
#include "objects/ZQCGroupControl.h"
#include "objects/ZQCNormalHotspot.h"
#include "objects/ZQCRepeatingButton.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/SectionPicture.h"

#include <functional>
#include <memory>
#include <string>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace hostile_object_tests {
namespace {

enum class Event { Press, Release, RollOn, RollOff, Move, Timer, Paint, PageOpened };
enum class Deed { DestroyItself, CloseItsPage };

const char* NameOf(Event event)
{
    switch (event) {
    case Event::Press: return "press";
    case Event::Release: return "release";
    case Event::RollOn: return "roll-on";
    case Event::RollOff: return "roll-off";
    case Event::Move: return "move";
    case Event::Timer: return "timer";
    case Event::Paint: return "paint";
    case Event::PageOpened: return "page opened";
    }
    return "";
}

// The hostile hook: run once by the event the row names; set by the fixture.
using Hook = std::function<void(ZQCDisplayObject&)>;

// A kind of this floor whose entry for the row's event runs the hook in place of its own work,
// as a handler that destroys the object or closes its page would.
template <class Kind>
class Hostile : public Kind {
public:
    Hostile(Event event, Hook& hook) : m_Event(event), m_Hook(hook) { }

    ZQCBool OnMouseDown(const ZQCPoint& point) override { return Strike(Event::Press) || Kind::OnMouseDown(point); }
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override { return Strike(Event::Release) || Kind::OnMouseUp(point, flag); }
    ZQCBool OnRollOn() override { return Strike(Event::RollOn) || Kind::OnRollOn(); }
    ZQCBool OnRollOff() override { return Strike(Event::RollOff) || Kind::OnRollOff(); }
    ZQCBool OnMouseMove(const ZQCPoint& point) override { return Strike(Event::Move) || Kind::OnMouseMove(point); }
    void OnTimer(const ZQCMessageInfo& message) override
    {
        if (!Strike(Event::Timer))
            Kind::OnTimer(message);
    }
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override { return Strike(Event::Paint) || Kind::Paint(slate, update); }

private:
    // True when the hook ran: the object may be gone.
    bool Strike(Event event)
    {
        if (event != m_Event || !m_Hook)
            return false;
        Hook hook = std::move(m_Hook);
        m_Hook = nullptr;
        hook(*this);
        return true;
    }

    Event m_Event;
    Hook& m_Hook;
};

// A media action of a control whose calls that may run handlers run the hook instead.
class HostileMedia : public ZQCAction {
public:
    explicit HostileMedia(Hook& hook, ZQCDisplayObject& owner) : m_Hook(hook), m_Owner(owner) { }
    ZQCBool Execute() override { return Strike(); }
    ZQCBool Queue(ZQCBool) override { return Strike(); }
    ZQCBool Resume() override { return Strike(); }
    ZQCBool PassDeviceMessage(std::intptr_t) override { return Strike(); }
    // The handler comes last, as a subscriber to the action's end would.
    void SetDone(ZQCBool done) override
    {
        ZQCAction::SetDone(done);
        if (done)
            (void)Strike();
    }
    std::int32_t GetPosition() override { return position; }
    std::int32_t GetLength() override { return 10; }
    ZQCBool IsRunning() override { return running; }
    ZQCBool IsPaused() override { return paused; }

    std::int32_t position { 0 };
    bool running { false };
    bool paused { false };

private:
    ZQCBool Strike()
    {
        if (m_Hook) {
            Hook hook = std::move(m_Hook);
            m_Hook = nullptr;
            hook(m_Owner);
        }
        return true;
    }

    Hook& m_Hook;
    ZQCDisplayObject& m_Owner;
};

// A control at (100, 100, 140, 120) with its first part at (2, 2, 10, 10) and its second at
// (20, 2, 28, 10), driving hostile actions.
class ActionControl : public ZQCControl {
public:
    explicit ActionControl(Hook& hook)
    {
        m_Rect = ZQCRect(100, 100, 140, 120);
        m_PlayRect = ZQCRect(2, 2, 10, 10);
        m_StopRect = ZQCRect(20, 2, 28, 10);
        play = new HostileMedia(hook, *this);
        m_PlayAction.reset(play);
        m_StopAction.reset(new HostileMedia(hook, *this));
        m_RewindAction.reset(new HostileMedia(hook, *this));
    }
    void StartAutomatically() { m_AutoStart = true; }
    void SetRewindAtEnd() { m_RewindAtEnd = true; }

    HostileMedia* play;
};

class HostileObjects : public ObjectBench {
protected:
    // The page as the store has it, opened afresh for each row.
    void FreshPage()
    {
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        // Neighbours drawn before and after the object under test, and one to roll onto.
        const ProbeSpec neighbours[] = { { .id = 1, .rect = ZQCRect(0, 0, 300, 200) },
            { .id = 2, .rect = ZQCRect(90, 90, 95, 95), .zOrder = 10 }, { .id = 3, .rect = ZQCRect(300, 250, 350, 280) } };
        for (const ProbeSpec& spec : neighbours)
            ASSERT_NO_FATAL_FAILURE(Place(new ProbeObject(spec)));
    }

    // Adds the object to the page's panel, which owns it from then on.
    void Place(ZQCDisplayObject* object) { ObjectBench::Place(object, object->GetKind()); }

    Hook DeedOf(Deed deed)
    {
        if (deed == Deed::DestroyItself)
            return [](ZQCDisplayObject& object) { (void)object.GetOwner()->GetObjects().Remove(&object); };
        return [this](ZQCDisplayObject&) { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); };
    }

    // Sends the event to the object at (110, 105) of the page's panel.
    void Send(Event event, ZQCDisplayObject* object)
    {
        ZQCPage* page = Page(0);
        ASSERT_NE(page, nullptr);
        const ZQCPoint on(104, 105);
        switch (event) {
        case Event::Press:
            (void)page->OnMouseDown(on);
            break;
        case Event::Release:
            (void)page->OnMouseDown(on);
            if (Page(0) != nullptr)
                (void)Page(0)->OnMouseUp(on);
            break;
        case Event::RollOn:
            (void)page->OnMouseMove(on);
            break;
        case Event::RollOff:
            (void)page->OnMouseMove(on);
            if (Page(0) != nullptr)
                (void)Page(0)->OnMouseMove(ZQCPoint(310, 260));
            break;
        case Event::Move:
            (void)page->OnMouseMove(on);
            if (Page(0) != nullptr)
                (void)Page(0)->OnMouseMove(ZQCPoint(106, 106));
            break;
        case Event::Timer: {
            std::int32_t slot = -1;
            ASSERT_TRUE(m_Real->AddTimer(object, &slot, 10));
            m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(slot), 0));
            // An object that went stopped its timer: a second tick reaches nothing freed. (A
            // closed base page takes the main window and its timers along.)
            if (IsWindow(m_Frame))
                m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(slot), 0));
            break;
        }
        case Event::Paint:
            EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
            break;
        case Event::PageOpened:
            (void)PanelOf(1)->Open();
            break;
        }
    }

    // The page, or the object on it, is gone after the row.
    void ExpectGone(Deed deed, const std::string& name)
    {
        if (deed == Deed::CloseItsPage) {
            EXPECT_EQ(Page(0), nullptr) << name;
            return;
        }
        ASSERT_NE(PanelOf(1), nullptr) << name;
        EXPECT_EQ(PanelOf(1)->GetObjects().GetCount(), 3) << name << ": only the neighbours are left";
    }

    Hook m_Hook;
};

TEST_F(HostileObjects, AnObjectGoneInItsOwnEventLeavesNothingDangling)
{
    const Event events[] = { Event::Press, Event::Release, Event::RollOn, Event::RollOff, Event::Move, Event::Timer, Event::Paint };
    for (const Deed deed : { Deed::DestroyItself, Deed::CloseItsPage }) {
        for (const Event event : events) {
            for (const char* kind : { "base object", "bitmap", "control" }) {
                const std::string name = std::string(kind) + ", " + NameOf(event)
                    + (deed == Deed::DestroyItself ? ", destroys itself" : ", closes its page");
                ASSERT_NO_FATAL_FAILURE(FreshPage());
                m_Hook = DeedOf(deed);
                ZQCDisplayObject* object = nullptr;
                if (kind == std::string("control"))
                    object = new Hostile<ZQCControl>(event, m_Hook);
                else if (kind == std::string("bitmap"))
                    object = new Hostile<ZQCBitmap>(event, m_Hook);
                else
                    object = new Hostile<ZQCDisplayObject>(event, m_Hook);
                object->GetRect() = ZQCRect(100, 100, 140, 120);
                ASSERT_NO_FATAL_FAILURE(Place(object));
                ASSERT_NO_FATAL_FAILURE(Send(event, object)) << name;
                EXPECT_FALSE(m_Hook) << name << ": the handler ran";
                ExpectGone(deed, name);
            }
        }
    }
}

TEST_F(HostileObjects, AControlWhoseActionsEndItStopsWorkingOnItself)
{
    struct Case {
        const char* name;
        Event event;
        bool running, paused;
        std::int32_t position;
        bool onStop;
        bool autoStart, rewindAtEnd;
    };
    const Case cases[] = {
        { "a release that queues the play action", Event::Release, false, false, 0, false, false, false },
        { "a release that pauses through the stop action", Event::Release, true, false, 5, false, false, false },
        { "a release that resumes", Event::Release, false, true, 5, false, false, false },
        { "a release that rewinds", Event::Release, false, false, 5, true, false, false },
        { "a tick that hands the play action its step", Event::Timer, true, false, 5, false, false, false },
        { "a tick that finds the end", Event::Timer, false, false, 10, false, false, true },
        { "an autostart when the page opens", Event::PageOpened, false, false, 0, false, true, false },
    };
    for (const Deed deed : { Deed::DestroyItself, Deed::CloseItsPage }) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (deed == Deed::DestroyItself ? ", destroys it" : ", closes its page");
            ASSERT_NO_FATAL_FAILURE(FreshPage());
            m_Hook = DeedOf(deed);
            auto* control = new ActionControl(m_Hook);
            control->play->running = c.running;
            control->play->paused = c.paused;
            control->play->position = c.position;
            if (c.autoStart)
                control->StartAutomatically();
            if (c.rewindAtEnd)
                control->SetRewindAtEnd();
            ASSERT_NO_FATAL_FAILURE(Place(control));
            if (c.onStop) {
                ZQCPage* page = Page(0);
                (void)page->OnMouseDown(ZQCPoint(124, 105));
                if (Page(0) != nullptr)
                    (void)Page(0)->OnMouseUp(ZQCPoint(124, 105));
            } else {
                ASSERT_NO_FATAL_FAILURE(Send(c.event, control));
            }
            EXPECT_FALSE(m_Hook) << name << ": an action ran the handler";
            ExpectGone(deed, name);
        }
    }
}

// A hostile button kind with a normal and a highlight picture, as Open would have loaded them.
template <class Kind>
class PicturedHostile : public Hostile<Kind> {
public:
    PicturedHostile(Event event, Hook& hook) : Hostile<Kind>(event, hook)
    {
        this->m_NormalBitmap = SectionPicture(40, 20, 30).Release();
        this->m_HighlightBitmap = SectionPicture(40, 20, 31).Release();
    }
};

// A button pressed when the capture is taken from it repaints itself unpressed; a paint handler
// that ends it, or its page, there leaves the capture's release with nothing freed to touch.
TEST_F(HostileObjects, AButtonEndedWhileItsLostCaptureRepaintsItLeavesNothingDangling)
{
    for (const Deed deed : { Deed::DestroyItself, Deed::CloseItsPage }) {
        for (const char* kind : { "button", "state button", "small navigation button" }) {
            const std::string name = std::string(kind) + (deed == Deed::DestroyItself ? ", destroys itself" : ", closes its page");
            ASSERT_NO_FATAL_FAILURE(FreshPage());
            Hook armed;
            ZQCDisplayObject* object = nullptr;
            if (kind == std::string("state button"))
                object = new PicturedHostile<ZQCStateButton>(Event::Paint, armed);
            else if (kind == std::string("small navigation button"))
                object = new PicturedHostile<ZQCSmallNavButton>(Event::Paint, armed);
            else
                object = new PicturedHostile<ZQCButton>(Event::Paint, armed);
            object->GetRect() = ZQCRect(100, 100, 140, 120);
            ASSERT_NO_FATAL_FAILURE(Place(object));
            (void)Page(0)->OnMouseDown(ZQCPoint(104, 105));
            armed = DeedOf(deed);
            m_Real->ReleaseCaptureObject();
            EXPECT_FALSE(armed) << name << ": the repaint ran the handler";
            if (Page(0) != nullptr)
                (void)Page(0)->OnMouseUp(ZQCPoint(310, 260));
            ExpectGone(deed, name);
        }
    }
}

// Buttons and hotspots whose own handlers end them on each event they fire: the click of a
// release, the press and the ticks of the repeating kinds, and the roll-overs.
TEST_F(HostileObjects, AButtonOrHotspotEndedByItsOwnHandlerLeavesNothingDangling)
{
    enum class Step { Press, Release, HeldTick, RollOn, RollOff, RollTick };
    struct Case {
        const char* name;
        ZQCDisplayObject* (*make)();
        ZQCTypeId kind;
        Step step;
        ZQCTypeId event;
    };
    const Case cases[] = {
        { "button click", [] () -> ZQCDisplayObject* { return new ZQCButton; }, zq::obj::BUTTON, Step::Release, zq::evt::on_click },
        { "state button click", [] () -> ZQCDisplayObject* { return new ZQCStateButton; }, zq::obj::StateButton, Step::Release,
            zq::evt::on_click },
        { "state button click-off", [] () -> ZQCDisplayObject* {
              auto* button = new ZQCStateButton;
              button->SetBoolProperty(102, true);
              button->SetStateBits(ZQCDisplayObject::Selected);
              return button;
          }, zq::obj::StateButton, Step::Release, zq::evt::on_clickoff },
        { "toggle button click", [] () -> ZQCDisplayObject* { return new ZQCToggleButton; }, zq::obj::togglebutton, Step::Release,
            zq::evt::on_click },
        { "repeat button press", [] () -> ZQCDisplayObject* { return new ZQCRepeatButton; }, zq::obj::RepeatButton, Step::Press,
            zq::evt::on_click },
        { "repeat button tick", [] () -> ZQCDisplayObject* { return new ZQCRepeatButton; }, zq::obj::RepeatButton, Step::HeldTick,
            zq::evt::on_click },
        { "repeating button tick", [] () -> ZQCDisplayObject* { return new ZQCRepeatingButton; }, zq::obj::RepeatingButton,
            Step::HeldTick, zq::evt::on_click },
        { "repeating scroll button press", [] () -> ZQCDisplayObject* { return new ZQCRepeatingScrollButton; },
            zq::obj::RepeatingScrollButton, Step::Press, zq::evt::on_click },
        { "repeating scroll button tick", [] () -> ZQCDisplayObject* { return new ZQCRepeatingScrollButton; },
            zq::obj::RepeatingScrollButton, Step::HeldTick, zq::evt::on_click },
        { "small navigation button click", [] () -> ZQCDisplayObject* { return new ZQCSmallNavButton; }, zq::obj::SmallNavButton,
            Step::Release, zq::evt::on_click },
        { "hotspot click", [] () -> ZQCDisplayObject* { return new ZQCNormalHotspot; }, zq::obj::NormalHotspot, Step::Release,
            zq::evt::on_click },
        { "plain hotspot click", [] () -> ZQCDisplayObject* { return new ZQCHotspot; }, zq::obj::Hotspot, Step::Release, zq::evt::on_click },
        { "roll-over hotspot roll-on", [] () -> ZQCDisplayObject* { return new ZQCRollOverHotspot; }, zq::obj::RollOverHotspot,
            Step::RollOn, zq::evt::on_rollon },
        { "roll-over hotspot roll-off", [] () -> ZQCDisplayObject* { return new ZQCRollOverHotspot; }, zq::obj::RollOverHotspot,
            Step::RollOff, zq::evt::on_rolloff },
        { "repeating hotspot press", [] () -> ZQCDisplayObject* { return new ZQCRepeatingHotspot; }, zq::obj::RepeatingHotspot,
            Step::Press, zq::evt::on_click },
        { "repeating hotspot tick", [] () -> ZQCDisplayObject* { return new ZQCRepeatingHotspot; }, zq::obj::RepeatingHotspot,
            Step::HeldTick, zq::evt::on_click },
        { "repeating hotspot finish", [] () -> ZQCDisplayObject* { return new ZQCRepeatingHotspot; }, zq::obj::RepeatingHotspot,
            Step::Release, zq::evt::on_finish },
        { "roll-repeat hotspot tick", [] () -> ZQCDisplayObject* { return new ZQCRollRepeatHotspot; }, zq::obj::RollRepeatHotspot,
            Step::RollTick, zq::evt::on_rollon },
        { "roll-repeat hotspot roll-off", [] () -> ZQCDisplayObject* { return new ZQCRollRepeatHotspot; }, zq::obj::RollRepeatHotspot,
            Step::RollOff, zq::evt::on_rolloff },
        { "navigator hotspot tick", [] () -> ZQCDisplayObject* { return new ZQCNavRollOverHotspot; }, zq::obj::NavRollOverHotspot,
            Step::RollTick, zq::evt::on_rollon },
    };
    const ZQCPoint on(104, 105);
    for (const Deed deed : { Deed::DestroyItself, Deed::CloseItsPage }) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (deed == Deed::DestroyItself ? ", destroys itself" : ", closes its page");
            ASSERT_NO_FATAL_FAILURE(FreshPage());
            ZQCDisplayObject* object = c.make();
            object->GetRect() = ZQCRect(100, 100, 140, 120);
            ASSERT_NO_FATAL_FAILURE(ObjectBench::Place(object, c.kind));
            EventRecorder handler;
            handler.Watch(object, { c.event });
            const Hook deedOf = DeedOf(deed);
            const auto arm = [&] { handler.hook = [deedOf, object] { deedOf(*object); }; };
            HoldLeftButton(c.step == Step::HeldTick);
            switch (c.step) {
            case Step::Press:
                arm();
                (void)Page(0)->OnMouseDown(on);
                break;
            case Step::Release:
                arm();
                Click(on);
                break;
            case Step::HeldTick:
                (void)Page(0)->OnMouseDown(on);
                arm();
                Tick(object);
                break;
            case Step::RollOn:
                arm();
                Move(on);
                break;
            case Step::RollOff:
                Move(on);
                arm();
                Move(ZQCPoint(310, 260));
                break;
            case Step::RollTick:
                Move(on);
                arm();
                Tick(object);
                break;
            }
            EXPECT_FALSE(handler.hook) << name << ": the handler ran";
            // Whatever is left of the press ends; a second tick reaches nothing freed.
            if (Page(0) != nullptr)
                (void)Page(0)->OnMouseUp(ZQCPoint(310, 260));
            for (std::uint16_t slot = 0; slot < 15 && IsWindow(m_Frame); ++slot)
                m_Real->DispatchTimer(ZQCMessageInfo(slot, 0));
            ExpectGone(deed, name);
        }
    }
}

// A group whose member's click ends the group or its page in the middle of the group's release:
// the member's on_click, its press, its repaint, the old selection's release that turns it off,
// and the on_click of a cleared selection clicked again.
TEST_F(HostileObjects, AGroupEndedInItsMembersClickLeavesNothingDangling)
{
    enum class Strike { OnClick, Press, Repaint, OldSelectionRelease, ClearedSelectionOnClick };
    struct Case {
        const char* name;
        Strike strike;
    };
    const Case cases[] = {
        { "a member's on_click", Strike::OnClick },
        { "a member's press", Strike::Press },
        { "a member's repaint", Strike::Repaint },
        { "the old selection's release", Strike::OldSelectionRelease },
        { "a cleared selection's on_click", Strike::ClearedSelectionOnClick },
    };
    const ZQCPoint onFirst(104, 105);
    const ZQCPoint onSecond(155, 105);
    for (const Deed deed : { Deed::DestroyItself, Deed::CloseItsPage }) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (deed == Deed::DestroyItself ? ", destroys the group" : ", closes its page");
            ASSERT_NO_FATAL_FAILURE(FreshPage());
            auto* group = new ZQCGroupControl;
            group->GetRect() = ZQCRect(100, 100, 180, 120);
            ASSERT_NO_FATAL_FAILURE(ObjectBench::Place(group, zq::obj::GroupControl));
            Hook armed;
            const Event event = c.strike == Strike::Press ? Event::Press : c.strike == Strike::Repaint ? Event::Paint : Event::Release;
            ZQCDisplayObject* first = new PicturedHostile<ZQCRadioButton>(event, armed);
            first->GetRect() = ZQCRect(100, 100, 120, 110);
            ZQCDisplayObject* second = new ZQCRadioButton;
            second->GetRect() = ZQCRect(150, 100, 170, 110);
            for (ZQCDisplayObject* member : { first, second }) {
                member->Attach(PanelOf(1), zq::obj::RadioButton);
                ASSERT_TRUE(group->GetMembers().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(member)));
            }
            const Hook deedOf = deed == Deed::CloseItsPage ? DeedOf(deed) : [group](ZQCDisplayObject&) {
                EXPECT_TRUE(group->GetOwner()->GetObjects().Remove(group));
            };
            EventRecorder handler;
            handler.Watch(first, { zq::evt::on_click });
            switch (c.strike) {
            case Strike::OnClick:
                handler.hook = [deedOf, first] { deedOf(*first); };
                Click(onFirst);
                break;
            case Strike::Press:
            case Strike::Repaint:
                armed = deedOf;
                Click(onFirst);
                break;
            case Strike::OldSelectionRelease:
                Click(onFirst);
                armed = deedOf;
                Click(onSecond);
                break;
            case Strike::ClearedSelectionOnClick:
                Click(onFirst);
                (void)group->ClearSelection();
                handler.hook = [deedOf, first] { deedOf(*first); };
                Click(onFirst);
                break;
            }
            EXPECT_FALSE(armed || handler.hook) << name << ": the handler ran";
            ExpectGone(deed, name);
        }
    }
}

}
}
}
