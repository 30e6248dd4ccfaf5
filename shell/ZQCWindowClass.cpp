// The window-class registry and window creation through it.
#include "shell/ZQCWindowClass.h"

#include "foundation/Allocation.h"
#include "foundation/ProgramHandles.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"
#include "shell/ShellState.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCWindowHandle.h"

#include <memory>
#include <utility>

namespace zq {

// Keeps the declared window classes in one list, registers them with the window system in a single
// pass and creates windows from them. Add settles rival declarations of a name by priority;
// RegisterWindowClasses then turns each surviving descriptor into a WNDCLASSA, so a class has to
// be declared before that pass to be part of it. The list and the failure flag share one state
// object reached through the shell, and nothing here clears the flag again. Window creation makes
// the window object first and hands it to CreateWindowExA as the creation parameter.
struct WindowClassState {
    ZQCWindowClassList list;
    // Set when the window system refused a class; start-up ends then.
    bool registrationFailed { false };
};

ShellPart<WindowClassState> MakeWindowClassState()
{
    return ShellPart<WindowClassState>(new WindowClassState);
}

void ShellStateDeleter::operator()(WindowClassState* state) const
{
    delete state;
}

}

namespace {

zq::WindowClassState& State()
{
    return *zq::Shell().windowClasses;
}

}

ZQCWindowClassList::Node* ZQCWindowClassList::FindNode(const ZQCStringRef& name) const
{
    return m_Nodes.FindFirst([&](const Node& node) { return node.m_Name == name; });
}

void ZQCWindowClassList::Add(const ZQCStringRef& name, const ZQCWindowClass& descriptor, std::int32_t priority)
{
    Node* existing = FindNode(name);
    // On a tie the earlier declaration stays. With "Video" at 0 and at 49, the 49 wins in either
    // order: declared second, 0 >= 49 is false and it replaces the node; declared first, 49 >= 0
    // turns the other away.
    if (existing != nullptr && existing->m_Priority >= priority)
        return;

    std::unique_ptr<Node> node = zq::MakeNoThrow<Node>();
    if (node == nullptr)
        return;
    node->m_Name = name;
    node->m_Descriptor = descriptor;
    node->m_Priority = priority;
    if (!m_Nodes.Prepend(std::move(node)))
        return;
    // The old node goes only once the new one is in, so a failed allocation or Prepend leaves the
    // earlier declaration in force. It is taken out by pointer, since both nodes carry the name at
    // this point.
    if (existing != nullptr)
        m_Nodes.Take(existing);
}

ZQCBool ZQCWindowClassList::Remove(const ZQCStringRef& name)
{
    Node* node = FindNode(name);
    return node != nullptr && m_Nodes.Take(node) != nullptr;
}

const ZQCWindowClass* ZQCWindowClassList::Find(const ZQCStringRef& name) const
{
    const Node* node = FindNode(name);
    return node != nullptr ? &node->m_Descriptor : nullptr;
}

ZQCWindowClassList& GetWindowClassList()
{
    return State().list;
}

void RegisterWindowClass(const ZQCWindowClass& descriptor)
{
    if (State().registrationFailed)
        return;

    WNDCLASSA windowClass {};
    if (descriptor.m_NoClose)
        windowClass.style |= CS_NOCLOSE;
    if (descriptor.m_DoubleClicks)
        windowClass.style |= CS_DBLCLKS;
    windowClass.lpfnWndProc = descriptor.m_WindowProc;
    windowClass.cbClsExtra = 0;
    // Window long 0 holds the window object's pointer.
    windowClass.cbWndExtra = sizeof(void*);
    windowClass.hInstance = GetInstanceHandle();
    windowClass.hIcon = LoadIconA(GetInstanceHandle(), MAKEINTRESOURCEA(descriptor.m_IconId));
    // Stock cursors belong to the system and are loaded with a null instance, unlike the icon,
    // which comes from the program's own resources.
    windowClass.hCursor = descriptor.m_CursorId != nullptr ? LoadCursorA(nullptr, descriptor.m_CursorId) : nullptr;
    windowClass.hbrBackground = descriptor.m_BackgroundStockObject >= 0
        ? static_cast<HBRUSH>(GetStockObject(descriptor.m_BackgroundStockObject))
        : nullptr;
    windowClass.lpszMenuName = descriptor.m_MenuName;
    windowClass.lpszClassName = descriptor.m_Name.CStr();
    // RegisterClassA answers 0 on failure; the flag then makes the remaining calls of the pass
    // return at once.
    if (RegisterClassA(&windowClass) == 0)
        State().registrationFailed = true;
}

void UnregisterWindowClass(const ZQCWindowClass& descriptor)
{
    UnregisterClassA(descriptor.m_Name.CStr(), GetInstanceHandle());
}

ZQCBool RegisterWindowClasses(const ZQCStartupInfo& startup)
{
    if (startup.m_PreviousInstance != nullptr)
        return true;

    ZQCWindowClassList& list = GetWindowClassList();
    list.ForEach([](const ZQCWindowClass& descriptor) { RegisterWindowClass(descriptor); });
    if (!State().registrationFailed)
        return true;
    // The pass also reaches classes that were never registered; for those UnregisterClassA merely
    // fails, and its result is not used.
    list.ForEach([](const ZQCWindowClass& descriptor) { UnregisterWindowClass(descriptor); });
    return false;
}

ZQCBool HasWindowClassRegistrationFailed()
{
    return State().registrationFailed;
}

HWND CreateWindowOfClass(const ZQCStringRef& className, const ZQCWindowSpec& spec)
{
    const ZQCWindowClass* descriptor = GetWindowClassList().Find(className);
    if (descriptor == nullptr)
        return nullptr;
    return CreateWindowFromClass(*descriptor, spec);
}

HWND CreateWindowFromClass(const ZQCWindowClass& descriptor, const ZQCWindowSpec& spec)
{
    std::unique_ptr<ZQCWindowHandle> object = descriptor.m_Factory != nullptr ? descriptor.m_Factory() : nullptr;
    if (object == nullptr)
        return nullptr;

    // The scope has to be open before CreateWindowExA, because WM_CREATE arrives inside that call
    // and finds the scope by its object pointer.
    zq::WindowCreationScope scope(object.get());
    HWND window = CreateWindowExA(0, descriptor.m_Name.CStr(), spec.m_Title.CStr(), spec.m_Style,
        spec.m_X, spec.m_Y, spec.m_Width, spec.m_Height, spec.m_Parent, nullptr, GetInstanceHandle(), object.get());
    // A window that never reached WM_CREATE leaves its object with us, and it goes here; a window
    // that was made owns it, and one that was attached and then destroyed during creation has
    // already deleted it.
    if (window != nullptr || scope.WasAttached())
        (void)object.release();
    return window;
}
