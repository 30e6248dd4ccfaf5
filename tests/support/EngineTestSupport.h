// The engine's test bench: the type tables, an engine whose page side a test sets, a frame window
// that steps the scheduler on WM_USER as the program's does, a traced action kind, and a builder
// of stored action and handler lists. The engine's test program registers no kinds but this one.
#pragma once

#include "engine/DeferredFrees.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCIdleScheduler.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {

// What ran, in order, as short texts ("run 3", "before on_click", ...).
inline std::vector<std::string> g_Trace;

// An action kind for tests, served for the "NULL" id. Its stored parameter is a BE16 tag (a
// negative tag fails the read); Execute records "run <tag>" and calls the test's hook.
class TraceAction : public ZQCAction {
public:
    static constexpr ZQCTypeId Kind = zq::act::NullAction;

    TraceAction() { (void)SetId(Kind); }
    explicit TraceAction(int tag, bool blocking = false) : TraceAction()
    {
        m_Tag = tag;
        if (!blocking)
            ClearBlockingIfIdle();
    }

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override
    {
        SetOwner(owner);
        return reader.ReadField([&] { reader.ReadInt16(m_Tag); }) && m_Tag >= 0;
    }
    ZQCBool Execute() override
    {
        g_Trace.push_back("run " + std::to_string(m_Tag));
        m_Started = true;
        if (s_OnExecute)
            s_OnExecute(*this);
        return m_Succeeds;
    }
    // Plays on after Execute while m_Playing is set, as a media action whose resource plays.
    ZQCBool IsRunning() override { return ZQCAction::IsRunning() || (m_Started && m_Playing); }
    // Acts at once instead of scheduling a copy, as a link action does, and answers false; the
    // test's hook may destroy this action's owner, and with it the action.
    ZQCBool Fire() override
    {
        if (!m_ActsAtOnce)
            return ZQCAction::Fire();
        g_Trace.push_back("act " + std::to_string(m_Tag));
        if (s_OnActAtOnce)
            s_OnActAtOnce(*this);
        return false;
    }
    ZQCBool AcceptsRequest(ZQCTypeId actionId, ZQCTypeId) override { return m_WaitsFor != 0 && actionId.Get() == m_WaitsFor; }
    // Ends a playing action, as its media end would.
    void Finish()
    {
        m_Playing = false;
        (void)Complete();
    }

    static std::unique_ptr<ZQCAction> Create() { return std::make_unique<TraceAction>(); }
    static std::unique_ptr<ZQCAction> Copy(const ZQCAction& source)
    {
        const auto& from = static_cast<const TraceAction&>(source);
        if (s_TraceCopies)
            g_Trace.push_back("copy " + std::to_string(from.m_Tag));
        auto copy = std::make_unique<TraceAction>();
        copy->CopyBaseFrom(from);
        copy->m_Tag = from.m_Tag;
        copy->m_Playing = from.m_Playing;
        copy->m_Succeeds = from.m_Succeeds;
        copy->m_WaitsFor = from.m_WaitsFor;
        copy->m_ActsAtOnce = from.m_ActsAtOnce;
        return copy;
    }

    std::int32_t m_Tag { 0 };
    bool m_Playing { false };
    bool m_Started { false };
    bool m_Succeeds { true };
    int m_WaitsFor { 0 };
    bool m_ActsAtOnce { false };
    // Called by every Execute, and by Fire of an action that acts at once; set by a test, cleared
    // by the fixture. With s_TraceCopies each copy (which Fire makes) records "copy <tag>".
    static inline std::function<void(TraceAction&)> s_OnExecute;
    static inline std::function<void(TraceAction&)> s_OnActAtOnce;
    static inline bool s_TraceCopies = false;
};

// Records the ends of the traced actions it is bound to: "done <tag>" and the action told.
class EndRecorder : public ZQCEngineObject {
public:
    void PostNotify(ZQCBinding*, ZQCObject* source) override
    {
        g_Trace.push_back("done " + std::to_string(static_cast<TraceAction*>(source)->m_Tag));
        m_Sources.push_back(source);
    }
    std::vector<ZQCObject*> m_Sources;
};

inline const zq::ActionKind TraceActionKind { TraceAction::Create, TraceAction::Copy };

// What the engine's tests need of the program's frame window procedure: WM_USER steps the
// engine's own scheduler, WM_USER + 1 opens a page window that is still open.
inline LRESULT CALLBACK EngineFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    // As the program's frame window does, each message is one dispatch.
    zq::DispatchScope dispatch;
    if (message == WM_USER) {
        RunSchedulerMessage(lParam);
        return 1;
    }
    if (message == WM_USER + 1) {
        auto* page = reinterpret_cast<zq::PageWindowBase*>(lParam);
        if (engine != nullptr && engine->ContainsPage(page))
            (void)page->Open();
        return 1;
    }
    // A sound buffer's done notice goes to the engine's modal object, as the frame window's does.
    if (message == MM_WOM_DONE) {
        if (engine != nullptr)
            engine->ForwardToModalObject(ZQCMessageInfo(static_cast<std::uint16_t>(wParam), lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// An engine whose current page, its contents and the template library's lists a test sets.
class TestEngine : public ZQCEngine {
public:
    ZQCEventObject* GetCurrentPage() override { return m_Page; }
    ZQCBool IsPageOpen(ZQCEventObject* page) override { return m_PageOpen && page == m_Page; }
    ZQCEventObject* GetPageContents(ZQCEventObject* page) override { return page == m_Page ? m_Contents : nullptr; }
    ZQCHandlerList* GetTemplateHandlers(ZQCEventObject* contents) override
    {
        return contents == m_Contents ? m_TemplateHandlers : nullptr;
    }
    ZQCHandlerList* GetGlobalHandlers() override { return m_GlobalHandlers; }
    void RequestRefresh() override { ++m_Refreshes; }

    ZQCEventObject* m_Page { nullptr };
    bool m_PageOpen { true };
    ZQCEventObject* m_Contents { nullptr };
    ZQCHandlerList* m_TemplateHandlers { nullptr };
    ZQCHandlerList* m_GlobalHandlers { nullptr };
    int m_Refreshes { 0 };
};

// Big-endian bytes of a stored record, built field by field.
class StoreBytes {
public:
    StoreBytes& Be16(int value)
    {
        m_Bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
        m_Bytes.push_back(static_cast<BYTE>(value & 0xFF));
        return *this;
    }
    // A stored action list of traced actions with these tags.
    StoreBytes& Actions(std::initializer_list<int> tags)
    {
        Be16(static_cast<int>(tags.size()));
        for (int tag : tags)
            Be16(TraceAction::Kind.Get()).Be16(tag);
        return *this;
    }
    // One handler record: the event id and a traced action list.
    StoreBytes& Handler(ZQCTypeId event, std::initializer_list<int> tags)
    {
        Be16(event.Get());
        return Actions(tags);
    }
    const std::vector<BYTE>& Bytes() const { return m_Bytes; }
    ZQCBinaryReader Reader() const { return ZQCBinaryReader(m_Bytes.data(), static_cast<std::int32_t>(m_Bytes.size())); }

private:
    std::vector<BYTE> m_Bytes;
};

// A handler list read from one record per (event, tags) pair.
inline bool ReadHandlers(ZQCHandlerList& list, std::initializer_list<std::pair<ZQCTypeId, std::initializer_list<int>>> records,
    ZQCEventObject* owner = nullptr)
{
    StoreBytes bytes;
    bytes.Be16(static_cast<int>(records.size()));
    for (const auto& record : records)
        bytes.Handler(record.first, record.second);
    ZQCBinaryReader reader = bytes.Reader();
    return static_cast<bool>(list.Read(reader, owner));
}

// The type tables, the traced kind, a frame window as the program's main window and a test
// engine, made for each test on the test's fresh engine floor.
class EngineTest : public ::testing::Test {
protected:
    static constexpr const char* FrameClass = "ZqTestFrame";

    void SetUp() override
    {
        g_Trace.clear();
        NumberTypeIds();
        // The programs of the higher floors serve the id with their own kind already.
        if (zq::Kinds().FindAction(TraceAction::Kind) == nullptr) {
            ASSERT_TRUE(zq::Kinds().RegisterAction(TraceAction::Kind, TraceActionKind));
        }
        WNDCLASSA wc {};
        wc.lpfnWndProc = EngineFrameProc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = FrameClass;
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Frame, nullptr);
        m_Engine = new TestEngine;
        m_Engine->SetMainWindow(m_Frame);
    }

    void TearDown() override
    {
        delete m_Engine;
        DestroyWindow(m_Frame);
        TraceAction::s_OnExecute = nullptr;
        TraceAction::s_OnActAtOnce = nullptr;
        TraceAction::s_TraceCopies = false;
        FreeTypeTables();
    }

    ZQCIdleScheduler& Scheduler() { return *m_Engine->GetScheduler(); }

    // Dispatches the waiting scheduler messages, as the message loop would; answers how many.
    static int PumpSteps()
    {
        int steps = 0;
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
            DispatchMessageA(&message);
            ++steps;
        }
        return steps;
    }

    TestEngine* m_Engine { nullptr };
    HWND m_Frame { nullptr };
};

}
