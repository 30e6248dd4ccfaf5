// The window-class registry and window creation through it.
#include "shell/ZQCWindowClass.h"

#include "foundation/ProgramHandles.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"
#include "shell/ShellState.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCWindowHandle.h"

#include <new>

namespace zq {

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

ZQCWindowClassList::~ZQCWindowClassList()
{
    while (m_Head != nullptr) {
        Node* node = m_Head;
        Unlink(node);
        delete node;
    }
}

ZQCWindowClassList::Node* ZQCWindowClassList::FindNode(const ZQCStringRef& name) const
{
    for (Node* node = m_Head; node != nullptr; node = node->m_Next)
        if (node->m_Name == name)
            return node;
    return nullptr;
}

void ZQCWindowClassList::Unlink(Node* node)
{
    if (node->m_Prev != nullptr)
        node->m_Prev->m_Next = node->m_Next;
    else
        m_Head = node->m_Next;
    if (node->m_Next != nullptr)
        node->m_Next->m_Prev = node->m_Prev;
    node->m_Next = nullptr;
    node->m_Prev = nullptr;
}

void ZQCWindowClassList::Add(const ZQCStringRef& name, const ZQCWindowClass& descriptor, std::int32_t priority)
{
    Node* existing = FindNode(name);
    if (existing != nullptr && existing->m_Priority >= priority)
        return;

    Node* node = new (std::nothrow) Node;
    if (node == nullptr)
        return;
    if (existing != nullptr) {
        Unlink(existing);
        delete existing;
    }
    node->m_Name = name;
    node->m_Descriptor = descriptor;
    node->m_Priority = priority;
    node->m_Next = m_Head;
    if (m_Head != nullptr)
        m_Head->m_Prev = node;
    m_Head = node;
}

ZQCBool ZQCWindowClassList::Remove(const ZQCStringRef& name)
{
    Node* node = FindNode(name);
    if (node == nullptr)
        return false;
    Unlink(node);
    delete node;
    return true;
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
    windowClass.hCursor = descriptor.m_CursorId != nullptr ? LoadCursorA(nullptr, descriptor.m_CursorId) : nullptr;
    windowClass.hbrBackground = descriptor.m_BackgroundStockObject >= 0
        ? static_cast<HBRUSH>(GetStockObject(descriptor.m_BackgroundStockObject))
        : nullptr;
    windowClass.lpszMenuName = descriptor.m_MenuName;
    windowClass.lpszClassName = descriptor.m_Name.CStr();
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
    ZQCWindowHandle* object = descriptor.m_Factory != nullptr ? descriptor.m_Factory() : nullptr;
    if (object == nullptr)
        return nullptr;

    zq::WindowCreationScope scope(object);
    HWND window = CreateWindowExA(0, descriptor.m_Name.CStr(), spec.m_Title.CStr(), spec.m_Style,
        spec.m_X, spec.m_Y, spec.m_Width, spec.m_Height, spec.m_Parent, nullptr, GetInstanceHandle(), object);
    // A window that never reached WM_CREATE leaves its object with us; one that was attached and
    // then destroyed during creation has already deleted it.
    if (window == nullptr && !scope.WasAttached())
        delete object;
    return window;
}
