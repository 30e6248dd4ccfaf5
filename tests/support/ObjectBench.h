// The display objects' test bench: the engine on a store of one base page whose template has one
// 400 x 300 Display panel (definition 1) in the frame window, the store's names 2 and 3 naming
// pictures that do not exist, objects placed on it by hand, the
// events they fire recorded through bindings, and the left mouse button's state as GetKeyState
// reports it.
#pragma once

#include "engine/ZQCBinding.h"
#include "engine/ZQCEventHandler.h"
#include "pages/ZQCPage.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/user/WindowInput.h"
#include "tests/support/PageBench.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {

// Notes the events an object fires, by keyword, in order; with a filter only those whose
// parameter equals it. It hears them before the object's own handlers run, and runs the hook,
// when one is set, after noting each: a hostile handler. A watched object that goes takes the
// recorder's bindings of it along: a marker among its handlers, which go with it, unbinds them, so
// an object made later at the same address is never heard in its place.
class EventRecorder : public ZQCEngineObject {
public:
    EventRecorder() = default;
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;
    ~EventRecorder() override
    {
        UnbindAll(this);
        for (const std::unique_ptr<Watched>& watched : m_Watched)
            if (watched->marker != nullptr)
                watched->marker->watched = nullptr;
    }

    // Null watches the events of every object.
    void Watch(ZQCEventObject* source, std::initializer_list<ZQCTypeId> events, std::int16_t filter = 0)
    {
        auto watched = std::make_unique<Watched>();
        if (source != nullptr) {
            if (!source->m_Handlers.Append(std::make_unique<Marker>(*watched))) {
                ADD_FAILURE() << "the recorder cannot mark the object it watches";
                return;
            }
        }
        for (const ZQCTypeId event : events)
            watched->bindings.push_back(BindEventPre(this, event, filter, source));
        m_Watched.push_back(std::move(watched));
    }
    void PreNotify(ZQCBinding* binding, ZQCObject*) override
    {
        m_Events.push_back(zq::EventKeywords[static_cast<std::size_t>(binding->GetId().Get())]);
        if (hook) {
            std::function<void()> run = std::move(hook);
            hook = nullptr;
            run();
        }
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_Events);
        return taken;
    }

    std::function<void()> hook;

private:
    struct Marker;
    // The bindings of one Watch and the marker on the watched object, null once it went.
    struct Watched {
        Marker* marker { nullptr };
        std::vector<ZQCBinding*> bindings;
    };
    // A handler of no event, which the object's handler list deletes with the object.
    struct Marker : ZQCEventHandler {
        explicit Marker(Watched& of)
            : watched(&of)
        {
            m_Event = ZQCTypeId(-1);
            of.marker = this;
        }
        ~Marker() override
        {
            if (watched == nullptr)
                return;
            for (ZQCBinding* binding : watched->bindings)
                Unbind(binding);
            watched->bindings.clear();
            watched->marker = nullptr;
        }
        // Null once the recorder went first.
        Watched* watched;
    };

    std::vector<std::string> m_Events;
    std::vector<std::unique_ptr<Watched>> m_Watched;
};

class ObjectBench : public PageBench {
protected:
    static constexpr int kTemplate = 7;

    void SetUp() override
    {
        PageBench::SetUp();
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = 1, .width = 400, .height = 300 } } } };
        for (const zq::writers::PanelDefinitionSpec& panel : LaterPanels())
            library.templates[0].panels.push_back(panel);
        ASSERT_TRUE(Bring(library, { PageRecord(kTemplate) }, Settings(), {}, StoreNames(), MakeTitle())) << Log();
        OpenFirstPage();
    }
    // The store's names and the settings; benches whose records name more files add theirs after
    // these.
    virtual std::vector<std::string> StoreNames() const { return { "page", "missing", "absent" }; }
    virtual std::string Settings() const { return "LogErrors=1\n"; }
    // The title object the engine is brought up with; null for a quiet one.
    virtual ZQCTitleAppBase* MakeTitle() const { return nullptr; }
    // Panels the page holds after its panel, made from their definitions; none unless a bench
    // asks for them.
    virtual std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const { return {}; }

    void TearDown() override
    {
        HoldLeftButton(false);
        PageBench::TearDown();
    }

    // Opens the page afresh, in a new main window when the last one closed with its page.
    void ReopenPage()
    {
        if (zq::PageWindowBase* page = m_Real->FindOpenPage(0)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        }
        if (!IsWindow(m_Frame)) {
            m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(m_Frame, nullptr);
            m_Real->SetMainWindow(m_Frame);
        }
        ASSERT_TRUE(m_Real->OpenPageById(0, 0, true)) << Log();
        OpenFirstPage();
        ASSERT_NE(Page(0), nullptr);
    }

    // Adds the object to the page's panel, which owns it from then on.
    void Place(ZQCDisplayObject* object, ZQCTypeId kind)
    {
        ZQCPanel* panel = PanelOf(1);
        ASSERT_NE(panel, nullptr);
        object->Attach(panel, kind);
        ASSERT_TRUE(panel->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
    }

    // A press at one content point and the release at another, through the page.
    void Click(const ZQCPoint& press, const ZQCPoint& release)
    {
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseDown(press);
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseUp(release);
    }
    void Click(const ZQCPoint& at) { Click(at, at); }
    void Move(const ZQCPoint& to)
    {
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseMove(to);
    }

    // The cursor over a content point of the panel, where timer ticks read it.
    void PointAt(const ZQCPoint& point)
    {
        if (Page(0) == nullptr)
            return;
        POINT at { point.m_X, point.m_Y + Page(0)->GetCaptionHeight() };
        ClientToScreen(m_Frame, &at);
        SetCursorPos(at.x, at.y);
    }
    // A press or release with the left button held or let go, and the cursor there, through the
    // page.
    void Press(const ZQCPoint& point)
    {
        HoldLeftButton(true);
        PointAt(point);
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseDown(point);
    }
    void Release(const ZQCPoint& point)
    {
        HoldLeftButton(false);
        PointAt(point);
        if (ZQCPage* page = Page(0))
            (void)page->OnMouseUp(point);
    }

    // Every engine timer of the object ticks once. A slot counts only while its timer runs on
    // the main window: one left behind by an object that went, whose timer went with an earlier
    // window, names an address that a new object may have taken.
    void Tick(ZQCEngineObject* object)
    {
        for (std::uint16_t slot = 0; slot < 15; ++slot) {
            if (IsRunningTimerOf(slot, object))
                m_Real->DispatchTimer(ZQCMessageInfo(slot, 0));
        }
    }
    int TimersOf(ZQCEngineObject* object)
    {
        int count = 0;
        for (std::uint16_t slot = 0; slot < 15; ++slot)
            count += IsRunningTimerOf(slot, object) ? 1 : 0;
        return count;
    }
    bool IsRunningTimerOf(std::uint16_t slot, ZQCEngineObject* object)
    {
        return m_Real->Timers().OwnerOf(slot) == object && plat::IsLiveTimer(m_Real->GetMainWindow(), slot, nullptr);
    }

    // The screen's pixel at a content point of the panel, which sits at the window's origin.
    BYTE ShownAt(const ZQCPoint& point)
    {
        POINT at { point.m_X, point.m_Y + Page(0)->GetCaptionHeight() };
        ClientToScreen(m_Frame, &at);
        return plat::GetScreen().Row(at.y)[at.x];
    }

};

}
