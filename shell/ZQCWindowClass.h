// The window-class registry: the program's parts declare their window classes with a priority when
// the program state is made; for one name the higher priority wins, whatever the order of
// declaration. At start-up the surviving descriptors are registered with the window system in one
// pass.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"
#include "platform/win32/User.h"

#include <cstdint>
#include <memory>

class ZQCWindowHandle;
struct ZQCStartupInfo;

// Makes the window object of a new window; null when it cannot be allocated.
using ZQCWindowObjectFactory = std::unique_ptr<ZQCWindowHandle> (*)();

// How a class is registered. Descriptors are declared before the classes are registered, so the
// brush and the cursor are named here (a stock-object index and a cursor id) and turned into
// handles when the class is registered.
struct ZQCWindowClass {
    ZQCString m_Name;
    ZQCWindowObjectFactory m_Factory { nullptr };
    WNDPROC m_WindowProc { nullptr };
    int m_BackgroundStockObject { -1 }; // -1: no background brush
    const char* m_MenuName { nullptr };
    std::uint16_t m_IconId { 0 };
    ZQCBool m_NoClose;
    const char* m_CursorId { nullptr }; // a stock cursor id (IDC_*), null for none
    ZQCBool m_DoubleClicks;
};

// The creation parameters of one window.
struct ZQCWindowSpec {
    ZQCString m_Title;
    std::int32_t m_X { 0 };
    std::int32_t m_Y { 0 };
    std::int32_t m_Width { 0 };
    std::int32_t m_Height { 0 };
    DWORD m_Style { 0 };
    HWND m_Parent { nullptr };
};

// The one list of declared classes, kept from its head; names compare without regard to case.
class ZQCWindowClassList {
public:
    ZQCWindowClassList() = default;
    ~ZQCWindowClassList() = default;
    ZQCWindowClassList(const ZQCWindowClassList&) = delete;
    ZQCWindowClassList& operator=(const ZQCWindowClassList&) = delete;

    // Keeps the descriptor unless a node of that name has a greater or equal priority; a new node
    // goes to the head and replaces the old one.
    void Add(const ZQCStringRef& name, const ZQCWindowClass& descriptor, std::int32_t priority);
    // Unlinks the first node of that name; true when there was one.
    ZQCBool Remove(const ZQCStringRef& name);
    // The stored descriptor of that name, or null.
    const ZQCWindowClass* Find(const ZQCStringRef& name) const;
    // Calls visit with a copy of each descriptor, from head to tail.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        m_Nodes.ForEach([&](const Node& node) {
            ZQCWindowClass copy = node.m_Descriptor;
            visit(copy);
        });
    }

private:
    struct Node : ZQCObject {
        ZQCString m_Name;
        ZQCWindowClass m_Descriptor;
        std::int32_t m_Priority { 0 };
    };

    Node* FindNode(const ZQCStringRef& name) const;

    // Newest first; owns the nodes.
    ZQCOwningList<Node> m_Nodes;
};

// The run's list of declared classes; start-up declares the program's classes into it.
ZQCWindowClassList& GetWindowClassList();

// Registers one descriptor with the window system; does nothing once a registration has failed.
void RegisterWindowClass(const ZQCWindowClass& descriptor);
void UnregisterWindowClass(const ZQCWindowClass& descriptor);
// Registers every declared class. A second instance (non-null previous instance) registers
// nothing and answers true. When one registration fails, every class is unregistered and the
// answer is false; nothing is shown.
ZQCBool RegisterWindowClasses(const ZQCStartupInfo& startup);
// True once a class has been refused; start-up ends then.
ZQCBool HasWindowClassRegistrationFailed();

// Creates a window of a declared class with its window object; null when the class is not
// declared, the object cannot be made or the window system refuses the window.
HWND CreateWindowOfClass(const ZQCStringRef& className, const ZQCWindowSpec& spec);
HWND CreateWindowFromClass(const ZQCWindowClass& descriptor, const ZQCWindowSpec& spec);
