// The window-class registry's priority rule, registration with the window system, and the life of
// window objects made through it.
#include "shell/ZQCWindowClass.h"

#include "shell/ZQCApp.h"
#include "shell/ZQCWindowHandle.h"

#include "media/VideoDevice.h"
#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ProcedureA and ProcedureB behave alike on purpose: the priority tests never call them, but
// compare their addresses with m_WindowProc to see which registration won.
LRESULT CALLBACK ProcedureA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ProcedureB(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The result is a plain value each caller may alter; the WindowObjects fixture, for one, replaces
// the factory set here with its counting one.
ZQCWindowClass Descriptor(const char* name, WNDPROC procedure)
{
    ZQCWindowClass descriptor;
    descriptor.m_Name = name;
    descriptor.m_WindowProc = procedure;
    descriptor.m_Factory = CreateWindowHandleObject;
    descriptor.m_DoubleClicks = true;
    return descriptor;
}

TEST(WindowClassList, PriorityDecidesWhateverTheOrder)
{
    struct Registration {
        const char* name;
        WNDPROC procedure;
        int priority;
    };
    struct Case {
        const char* label;
        std::vector<Registration> registrations;
        WNDPROC expected;
    };
    const Case cases[] = {
        { "100 then 0", { { "ZQTorvo", ProcedureB, 100 }, { "ZQTorvo", ProcedureA, 0 } }, ProcedureB },
        { "0 then 100", { { "ZQTorvo", ProcedureA, 0 }, { "ZQTorvo", ProcedureB, 100 } }, ProcedureB },
        { "equal priority: the first stays", { { "ZQTorvo", ProcedureA, 5 }, { "ZQTorvo", ProcedureB, 5 } }, ProcedureA },
        { "a name differing in case is the same name", { { "ZQTorvo", ProcedureA, 0 }, { "zqTORVO", ProcedureB, 49 } }, ProcedureB },
        { "a negative priority loses to 0", { { "ZQTorvo", ProcedureA, 0 }, { "ZQTorvo", ProcedureB, -1 } }, ProcedureA },
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so that a priority added by one case cannot decide the next.
        ZQCWindowClassList list;
        for (const Registration& r : c.registrations)
            list.Add(r.name, Descriptor(r.name, r.procedure), r.priority);
        // This spelling matches no registration letter for letter, so every case also needs the
        // lookup to ignore case.
        const ZQCWindowClass* found = list.Find("ZQTORVO");
        ASSERT_NE(found, nullptr) << c.label;
        EXPECT_EQ(found->m_WindowProc, c.expected) << c.label;
        // Two additions must leave one node: the loser is replaced or turned away, not kept behind
        // the winner, where a walk over the list would still meet it.
        int nodes = 0;
        list.ForEach([&](const ZQCWindowClass&) { ++nodes; });
        EXPECT_EQ(nodes, 1) << c.label;
    }
}

TEST(WindowClassList, RemoveTakesTheNamedNodeOnly)
{
    ZQCWindowClassList list;
    list.Add("Video", Descriptor("Video", ProcedureA), 0);
    list.Add("ZQTorvo", Descriptor("ZQTorvo", ProcedureB), 0);
    // Removal ignores case as the lookup does. The second call, in the spelling first added,
    // answers false because the node is already gone.
    EXPECT_TRUE(list.Remove("video"));
    EXPECT_FALSE(list.Remove("Video"));
    EXPECT_EQ(list.Find("Video"), nullptr);
    EXPECT_NE(list.Find("ZQTorvo"), nullptr);
}

// Nothing is added here: the test reads the program's own list and expects its declarations to be
// there already.
TEST(WindowClassList, ProgramStateDeclaresTheProgramsClasses)
{
    const ZQCWindowClass* frame = GetWindowClassList().Find("ZQTorvo");
    const ZQCWindowClass* video = GetWindowClassList().Find("Video");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->m_WindowProc, VideoWindowProc) << "media playback's procedure takes the place of the engine's default";
    EXPECT_TRUE(frame->m_DoubleClicks);
    EXPECT_EQ(frame->m_IconId, 1900);
}

using WindowClassRegistration = testing::Test;

TEST_F(WindowClassRegistration, RegistersEveryDeclaredClass)
{
    ZQCStartupInfo startup;
    EXPECT_TRUE(RegisterWindowClasses(startup));
    WNDCLASSA registered {};
    ASSERT_TRUE(GetClassInfoA(nullptr, "ZQTorvo", &registered));
    // One pointer of extra window memory, 8 bytes in a 64-bit build, is where the window object is
    // kept; without that room it could not be attached at offset zero.
    EXPECT_EQ(registered.cbWndExtra, static_cast<int>(sizeof(void*)));
    EXPECT_TRUE(registered.style & CS_DBLCLKS);
    EXPECT_FALSE(registered.style & CS_NOCLOSE);
    EXPECT_TRUE(GetClassInfoA(nullptr, "Video", &registered));
}

TEST_F(WindowClassRegistration, SecondInstanceRegistersNothing)
{
    ZQCStartupInfo startup;
    startup.m_PreviousInstance = reinterpret_cast<HINSTANCE>(1);
    // Success is expected although nothing gets registered: a previous instance is no failure.
    EXPECT_TRUE(RegisterWindowClasses(startup));
    WNDCLASSA registered {};
    EXPECT_FALSE(GetClassInfoA(nullptr, "ZQTorvo", &registered));
}

TEST_F(WindowClassRegistration, OneRefusalUnregistersEverything)
{
    // A class of the same name already exists, so the window system refuses the declared one.
    WNDCLASSA clash {};
    clash.lpfnWndProc = ProcedureA;
    clash.lpszClassName = "Video";
    ASSERT_NE(RegisterClassA(&clash), 0);

    ZQCStartupInfo startup;
    EXPECT_FALSE(RegisterWindowClasses(startup));
    EXPECT_TRUE(HasWindowClassRegistrationFailed());
    WNDCLASSA registered {};
    EXPECT_FALSE(GetClassInfoA(nullptr, "ZQTorvo", &registered));
    // Even the class this test registered itself must be gone, so the undoing covers the refused
    // name too, not just the names that went in.
    EXPECT_FALSE(GetClassInfoA(nullptr, "Video", &registered));
}

// A window object that counts its deaths, so a double delete or a leak shows.
int s_ObjectsAlive = 0;

class CountedObject : public ZQCWindowHandle {
public:
    CountedObject() { ++s_ObjectsAlive; }
    ~CountedObject() override { --s_ObjectsAlive; }
    // Only RegistryProcedure calls this, after attaching, so the flag shows that the object could
    // already be found from its window during WM_CREATE.
    void OnCreate() override { m_SawCreate = true; }
    bool m_SawCreate { false };
};

std::unique_ptr<ZQCWindowHandle> MakeCounted() { return std::make_unique<CountedObject>(); }
std::unique_ptr<ZQCWindowHandle> MakeNothing() { return nullptr; }

// A window procedure takes no argument from the test, so the wish to refuse goes through this
// flag, which must be set before the window is created.
bool s_RefuseCreate = false;

LRESULT CALLBACK RegistryProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // Attaching comes first because the lookup below finds only what has been attached. The
        // null check lets creation go on when there is no object.
        AttachWindowObjectFromCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        if (ZQCWindowHandle* object = GetWindowObject(window))
            object->OnCreate();
        // Answering -1 makes the system destroy the new window and the creating call return null.
        // WM_DESTROY then arrives for it, and the case below releases the object already attached.
        return s_RefuseCreate ? -1 : 0;
    case WM_DESTROY:
        DestroyWindowObject(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

class WindowObjects : public testing::Test {
protected:
    void SetUp() override
    {
        // Both globals outlive a test, so each test starts them afresh; a count left over would
        // spoil the comparisons with zero.
        s_ObjectsAlive = 0;
        s_RefuseCreate = false;
        WNDCLASSA windowClass {};
        windowClass.lpfnWndProc = RegistryProcedure;
        windowClass.cbWndExtra = sizeof(void*);
        windowClass.lpszClassName = "Counted";
        // The class goes straight to the window system and not into the program's list, which is
        // why the tests pass m_Descriptor itself instead of looking it up by name.
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        m_Descriptor = Descriptor("Counted", RegistryProcedure);
        m_Descriptor.m_Factory = MakeCounted;
        m_Spec.m_Title = "window";
        m_Spec.m_Width = 20;
        m_Spec.m_Height = 10;
        m_Spec.m_Style = WS_POPUP;
    }
    // The system refuses to unregister a class that still has windows, and the next SetUp would
    // then fail to register it, so each test must destroy the windows it makes.
    void TearDown() override { UnregisterClassA("Counted", nullptr); }

    ZQCWindowClass m_Descriptor;
    ZQCWindowSpec m_Spec;
};

TEST_F(WindowObjects, CreationAttachesTheObjectInWindowLongZero)
{
    HWND window = CreateWindowFromClass(m_Descriptor, m_Spec);
    ASSERT_NE(window, nullptr);
    // The cast holds because the fixture's factory, MakeCounted, makes nothing but CountedObject.
    auto* object = static_cast<CountedObject*>(GetWindowObject(window));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Window, window);
    EXPECT_TRUE(object->m_SawCreate);

    DestroyWindow(window);
    EXPECT_EQ(s_ObjectsAlive, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowObjects, DeletingTheObjectDestroysItsWindowOnce)
{
    HWND window = CreateWindowFromClass(m_Descriptor, m_Spec);
    ASSERT_NE(window, nullptr);
    // The opposite direction to DestroyWindow: the object's end destroys the window, whose
    // WM_DESTROY calls DestroyWindowObject while the object is already dying. The count must go
    // from 1 to 0; a second deletion would take it to -1.
    delete GetWindowObject(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(s_ObjectsAlive, 0);
}

TEST_F(WindowObjects, FailuresLeaveNoObjectBehind)
{
    struct Case {
        const char* name;
        ZQCWindowObjectFactory factory;
        bool refuseCreate;
        const char* className;
    };
    const Case cases[] = {
        { "the factory gives no object", MakeNothing, false, "Counted" },
        { "WM_CREATE refuses after attaching", MakeCounted, true, "Counted" },
        { "the class is unknown to the window system", MakeCounted, false, "NoSuchClass" },
    };
    for (const Case& c : cases) {
        s_RefuseCreate = c.refuseCreate;
        // A copy, so that one case's factory and class name do not carry over into the next.
        ZQCWindowClass descriptor = m_Descriptor;
        descriptor.m_Factory = c.factory;
        descriptor.m_Name = c.className;
        EXPECT_EQ(CreateWindowFromClass(descriptor, m_Spec), nullptr) << c.name;
        // For the unknown class no window procedure ever runs, so WM_DESTROY cannot do the
        // releasing; the creating code itself must leave no object alive.
        EXPECT_EQ(s_ObjectsAlive, 0) << c.name;
    }
}

TEST_F(WindowObjects, UndeclaredClassNameGivesNoWindow)
{
    // This call goes by name alone, so it fails for want of a declaration, whereas NoSuchClass
    // above came with a descriptor and lacked only the system's class.
    EXPECT_EQ(CreateWindowOfClass("NotDeclaredAnywhere", m_Spec), nullptr);
}

TEST_F(WindowObjects, NonClientActivationAnswersTheDefaultProcedure)
{
    HWND window = CreateWindowFromClass(m_Descriptor, m_Spec);
    ASSERT_NE(window, nullptr);
    // The expected value is asked of the default procedure itself, with the same window and
    // arguments, so the test does not fix what the system answers.
    EXPECT_EQ(DefaultWindowActivation(window, 1, TRUE, 0), ZQCBool(DefWindowProcA(window, WM_NCACTIVATE, TRUE, 0)));
    EXPECT_TRUE(DefaultWindowActivation(window, 3, TRUE, 0));
    // Ends the attached object too, through WM_DESTROY, and leaves the class free for TearDown to
    // unregister.
    DestroyWindow(window);
}

}
