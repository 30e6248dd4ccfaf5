// The engine floor's state belongs to one run: the type tables with their bindings and suppressed
// events, the registered kinds and makers, the scopes, the stream ids, the engine slot and the
// window maker end with it, and a second run starts without them.
#include "engine/Factories.h"
#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCPackedResourceStore.h"
#include "tests/support/EnginePageStubs.h"
#include "engine/ZQCScope.h"
#include "tests/support/FloorStates.h"
#include "tests/support/ScratchDrive.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <memory>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace engine_state_tests {

namespace {

class Listener : public ZQCEngineObject {
public:
    void PreNotify(ZQCBinding*, ZQCObject*) override { ++m_Heard; }
    int m_Heard { 0 };
};

class NoWindows : public zq::WindowMaker {
public:
    HWND OpenMainWindow(const ZQCStringRef&, int, int) override { return nullptr; }
    HWND OpenSplashWindow(int, int, int, int) override { return nullptr; }
};

// The id the store gives its next stream.
std::int32_t NextStreamId(const zq::test::ScratchDrive& drive)
{
    ZQCPackedResourceStore store(drive.WindowsPath("vexa.mng").c_str());
    const std::int32_t id = store.Open("a");
    store.Close(id);
    return id;
}

TEST(EngineState, NothingOfARunReachesTheNext)
{
    zq::test::ScratchDrive drive;
    drive.WriteFile("vexa.mng", zq::writers::WriteResourceStore({ { "a", { 'x' } } }));
    NumberTypeIds();
    SuppressEvent(zq::evt::on_click.Get());
    Listener listener;
    ASSERT_NE(BindEventPre(&listener, zq::evt::on_open, 0, nullptr), nullptr);
    ASSERT_TRUE(zq::Kinds().RegisterPanel(zq::panel::Display, zq::MakeKind<zq::PanelBase, zqtest::StubPanel>));
    zq::Kinds().SetOptionActionMaker([](std::int32_t, bool) -> std::unique_ptr<ZQCAction> { return nullptr; });
    const auto leftover = std::make_unique<ZQCScopeBase>();
    ASSERT_TRUE(TheScopeList().Add(leftover.get()));
    const std::int32_t firstStream = NextStreamId(drive);
    ASSERT_GT(NextStreamId(drive), firstStream);
    NoWindows windows;
    zq::InstallWindowMaker(&windows);
    delete new ZQCEngine;

    zq::test::RestartFloors();

    EXPECT_FALSE(TypeTablesExist());
    NumberTypeIds();
    EXPECT_FALSE(IsEventBlocked(zq::evt::on_click));
    NotifyEventPre(zq::evt::on_open, 0, nullptr);
    EXPECT_EQ(listener.m_Heard, 0) << "the first run's bindings went with its tables";
    EXPECT_EQ(CreatePanel(zq::panel::Display), nullptr) << "no kind is registered before start-up registers it";
    EXPECT_EQ(zq::Kinds().GetOptionActionMaker(), nullptr);
    EXPECT_EQ(TheScopeList().GetCount(), 2) << "only the two global scopes";
    EXPECT_EQ(NextStreamId(drive), firstStream) << "stream ids count from the start again";
    EXPECT_EQ(zq::GetWindowMaker(), nullptr);
    EXPECT_EQ(GetEngine(), nullptr);
    auto engine = std::make_unique<ZQCEngine>();
    EXPECT_EQ(GetEngine(), engine.get()) << "the new run takes its own engine";
}

}

}
