// The linked list's linking, cursor walk and removal, the walks that follow its changes, and the
// typed lists' own clearing and copying.
#include "foundation/ZQCList.h"

#include "foundation/Allocation.h"

#include <new>

// Keeps a doubly linked chain of untyped item pointers and the rules for taking nodes out while
// others are looking at it. A single node leaves through Unlink and the whole chain through
// DetachAll; both clear a cursor that would dangle and notify the registered walks. The owning
// types free items only after those steps, while the base type deletes nodes alone. An owning type
// must therefore empty itself in its own destructor, before the base destructor drops the
// remaining nodes.
ZQCLinkedList::~ZQCLinkedList()
{
    DropAll();
    // ListGone moves m_Walks on to the next older walk, so the loop ends once each walk has let go
    // of the list.
    while (m_Walks != nullptr)
        m_Walks->ListGone();
}

ZQCList::~ZQCList()
{
    // Left to the base destructor, the nodes would go but their items would leak.
    RemoveAll();
}

ZQCBool ZQCLinkedList::AppendItem(void* item)
{
    auto* node = new (std::nothrow) ZQCListNode(item);
    if (node == nullptr)
        return false;
    AppendNode(node);
    return true;
}

void ZQCLinkedList::AppendNode(ZQCListNode* node)
{
    node->m_Next = nullptr;
    node->m_Prev = m_Tail;
    if (m_Tail != nullptr)
        m_Tail->m_Next = node;
    else
        m_Head = node;
    m_Tail = node;
    ++m_Count;
}

ZQCBool ZQCLinkedList::PrependItem(void* item)
{
    // An empty list has no head to link to, and appending sets head and tail together.
    if (m_Count == 0)
        return AppendItem(item);
    auto* node = new (std::nothrow) ZQCListNode(item);
    if (node == nullptr)
        return false;
    node->m_Next = m_Head;
    m_Head->m_Prev = node;
    m_Head = node;
    ++m_Count;
    return true;
}

void ZQCLinkedList::InsertItemBefore(const void* existing, void* item)
{
    ZQCListNode* before = nullptr;
    // The search starts at the head and ignores the cursor, so of several nodes holding the same
    // item the first is meant.
    for (ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        if (node->m_Item == existing) {
            before = node;
            break;
        }
    }
    if (before == nullptr) {
        (void)AppendItem(item);
        return;
    }
    (void)InsertItemBeforeNode(item, before);
}

void ZQCLinkedList::LinkNodeBefore(ZQCListNode* node, ZQCListNode* before)
{
    if (before == nullptr) {
        AppendNode(node);
        return;
    }
    node->m_Next = before;
    // The old predecessor must be read before the next line overwrites it.
    node->m_Prev = before->m_Prev;
    before->m_Prev = node;
    if (node->m_Prev != nullptr)
        node->m_Prev->m_Next = node;
    else
        m_Head = node;
    ++m_Count;
}

void ZQCLinkedList::Unlink(ZQCListNode* node)
{
    // Walks are told while the node's links still stand, because NodeLeaving steps back through
    // m_Prev.
    for (ZQCListWalk* walk = m_Walks; walk != nullptr; walk = walk->m_Older)
        walk->NodeLeaving(node);
    --m_Count;
    if (node->m_Prev != nullptr)
        node->m_Prev->m_Next = node->m_Next;
    else if (node == m_Head)
        m_Head = node->m_Next;
    if (node->m_Next != nullptr)
        node->m_Next->m_Prev = node->m_Prev;
    else if (node == m_Tail)
        m_Tail = node->m_Prev;
    if (node == m_Cursor)
        m_Cursor = nullptr;
    // With its links cleared, the node can be linked again, and ContainsNode no longer reaches the
    // head from it.
    node->m_Next = nullptr;
    node->m_Prev = nullptr;
}

void ZQCList::FreeItem(ZQCObject* item)
{
    delete item;
}

void* ZQCLinkedList::TakeItem(const void* item, bool& found)
{
    found = false;
    ZQCListNode* node = FindItemNode(item);
    if (node == nullptr)
        return nullptr;
    Unlink(node);
    void* taken = node->m_Item;
    delete node;
    found = true;
    return taken;
}

ZQCBool ZQCList::Remove(ZQCObject* item)
{
    bool found = false;
    // The node is gone before the item is freed, so a destructor that asks this list does not find
    // the item. A null item counts as found but leaves nothing to free.
    void* taken = TakeItem(item, found);
    if (taken != nullptr)
        FreeItem(static_cast<ZQCObject*>(taken));
    return found;
}

ZQCBool ZQCLinkedList::DropItem(const void* item)
{
    bool found = false;
    (void)TakeItem(item, found);
    return found;
}

ZQCListNode* ZQCLinkedList::DetachAll()
{
    // The chain is detached before any item is freed, so an item whose destructor asks this list
    // about itself finds it empty instead of a half-freed chain.
    ZQCListNode* node = m_Head;
    m_Head = nullptr;
    m_Tail = nullptr;
    m_Cursor = nullptr;
    m_Count = 0;
    // A walk's last node is about to be deleted; reset to null, the walk starts again at whatever
    // head the list has by then.
    for (ZQCListWalk* walk = m_Walks; walk != nullptr; walk = walk->m_Older)
        walk->ListEmptied();
    return node;
}

void ZQCList::RemoveAll()
{
    if (m_Count == 0)
        return;
    // The loop works on the detached chain only, so items appended while others are being freed
    // stay in the list.
    ZQCListNode* node = DetachAll();
    while (node != nullptr) {
        ZQCListNode* next = node->m_Next;
        if (node->m_Item != nullptr)
            FreeItem(static_cast<ZQCObject*>(node->m_Item));
        delete node;
        node = next;
    }
}

void ZQCLinkedList::DropAll()
{
    if (m_Count != 0)
        FreeChain(DetachAll());
}

void ZQCLinkedList::FreeChain(ZQCListNode* node)
{
    while (node != nullptr) {
        ZQCListNode* next = node->m_Next;
        delete node;
        node = next;
    }
}

void* ZQCLinkedList::FirstItem()
{
    m_Cursor = m_Head;
    return m_Head != nullptr ? m_Head->m_Item : nullptr;
}

void* ZQCLinkedList::LastItem()
{
    m_Cursor = m_Tail;
    return m_Tail != nullptr ? m_Tail->m_Item : nullptr;
}

void* ZQCLinkedList::NextItem(const void* item)
{
    // The cursor tells apart nodes that hold the same item. In A, B, A, C a walk by First and Next
    // reaches the second A with the cursor on it and goes on to C; a search from the head would
    // return B again and never end.
    if (m_Cursor == nullptr || m_Cursor->m_Item != item) {
        m_Cursor = FindItemNode(item);
        if (m_Cursor == nullptr)
            return nullptr;
    }
    m_Cursor = m_Cursor->m_Next;
    return m_Cursor != nullptr ? m_Cursor->m_Item : nullptr;
}

void* ZQCLinkedList::PrevItem(const void* item)
{
    if (m_Cursor == nullptr || m_Cursor->m_Item != item) {
        m_Cursor = FindItemNode(item);
        if (m_Cursor == nullptr)
            return nullptr;
    }
    m_Cursor = m_Cursor->m_Prev;
    return m_Cursor != nullptr ? m_Cursor->m_Item : nullptr;
}

void* ZQCLinkedList::ItemAt(std::int32_t index) const
{
    // A negative index on an empty list passes the count test but has no head to give.
    if (index > m_Count - 1 || m_Head == nullptr)
        return nullptr;
    ZQCListNode* node = m_Head;
    // A negative index skips the loop and gives the head's item; otherwise the count test above
    // keeps the node from running off the chain.
    for (std::int32_t i = 0; i < index; ++i)
        node = node->m_Next;
    return node->m_Item;
}

ZQCListNode* ZQCLinkedList::FindItemNode(const void* item) const
{
    if (m_Count == 0)
        return nullptr;
    if (m_Cursor != nullptr && m_Cursor->m_Item == item)
        return m_Cursor;
    for (ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        if (node->m_Item == item)
            return node;
    }
    return nullptr;
}

ZQCBool ZQCLinkedList::ContainsNode(const ZQCListNode* node) const
{
    if (m_Count == 0 || node == nullptr)
        return false;
    // The cursor can only be a node of this list, since Unlink and DetachAll clear it.
    if (node == m_Cursor)
        return true;
    // Going back through m_Prev, a linked node ends at its own list's head, so a node of another
    // list never meets m_Head. The node's links are read, so it must not have been deleted.
    for (const ZQCListNode* walk = node; walk != nullptr; walk = walk->m_Prev) {
        if (walk == m_Head)
            return true;
    }
    return false;
}

ZQCBool ZQCLinkedList::UnlinkNode(ZQCListNode* node)
{
    if (!ContainsNode(node))
        return false;
    Unlink(node);
    return true;
}

ZQCBool ZQCLinkedList::InsertItemBeforeNode(void* item, ZQCListNode* before)
{
    auto* node = new (std::nothrow) ZQCListNode(item);
    if (node == nullptr)
        return false;
    LinkNodeBefore(node, before);
    return true;
}

ZQCBool ZQCLinkedList::DropNode(ZQCListNode* node)
{
    if (!UnlinkNode(node))
        return false;
    delete node;
    return true;
}

ZQCListWalk::ZQCListWalk(ZQCLinkedList& list)
    : m_List(&list)
    , m_Older(list.m_Walks)
{
    // m_Older has already taken the former newest walk, so the chain stays whole.
    list.m_Walks = this;
}

ZQCListWalk::~ZQCListWalk()
{
    if (m_List == nullptr)
        return;
    // Walks end in the reverse order they began unless one outlives a nested one; either way the
    // chain is short.
    for (ZQCListWalk** link = &m_List->m_Walks; *link != nullptr; link = &(*link)->m_Older) {
        // Following the links themselves, not the walks, lets the newest walk and one further down
        // be removed in the same way.
        if (*link == this) {
            *link = m_Older;
            return;
        }
    }
}

void* ZQCListWalk::NextItem()
{
    if (m_List == nullptr)
        return nullptr;
    // If the walk returned B in A, B, C and B has left, m_Last is A and the next step gives C.
    ZQCListNode* next = m_Last != nullptr ? m_Last->m_Next : m_List->m_Head;
    if (next == nullptr)
        return nullptr;
    // At the end m_Last stays on the final node, so a later call finds what was appended behind
    // it.
    m_Last = next;
    return next->m_Item;
}

void ZQCListWalk::NodeLeaving(const ZQCListNode* node)
{
    // Stepping back to the node before keeps the walk's place: the next step finds whatever
    // follows that node then.
    if (node == m_Last)
        m_Last = node->m_Prev;
}

void ZQCListWalk::ListGone()
{
    // The list's chain must be moved on before m_List and m_Older are cleared.
    m_List->m_Walks = m_Older;
    m_List = nullptr;
    m_Last = nullptr;
    m_Older = nullptr;
}

ZQCIntList::~ZQCIntList()
{
    RemoveAll();
}

ZQCBool ZQCIntList::Append(std::unique_ptr<int>&& item)
{
    // The pointer is linked while the unique_ptr still owns it, and Adopt releases it only if that
    // worked.
    return Adopt(item, AppendItem(item.get()));
}

ZQCBool ZQCIntList::Remove(const int* item)
{
    bool found = false;
    std::unique_ptr<int> taken(static_cast<int*>(TakeItem(item, found)));
    return found;
}

void ZQCIntList::RemoveAll()
{
    ZQCListNode* node = m_Count != 0 ? DetachAll() : nullptr;
    while (node != nullptr) {
        ZQCListNode* next = node->m_Next;
        // The unique_ptr frees the integer at the end of each pass, and a null item is harmless.
        std::unique_ptr<int> value(static_cast<int*>(node->m_Item));
        delete node;
        node = next;
    }
}

ZQCPointList::ZQCPointList(const ZQCPointList& other)
    : ZQCOwningList<ZQCPoint>()
{
    *this = other;
}

ZQCPointList& ZQCPointList::operator=(const ZQCPointList& other)
{
    // Without this test RemoveAll would delete the very points to be copied.
    if (&other == this)
        return *this;
    RemoveAll();
    for (const ZQCListNode* node = other.m_Head; node != nullptr; node = node->m_Next) {
        const ZQCPoint* point = ToItem(node->m_Item);
        // A null item in the source becomes a point at 0,0, so positions in the two lists still
        // match.
        auto copy = zq::MakeNoThrow<ZQCPoint>(point != nullptr ? *point : ZQCPoint());
        // When the append fails, the copy still belongs to its unique_ptr and is freed on return.
        if (copy == nullptr || !Append(std::move(copy)))
            return *this;
    }
    return *this;
}
