// The general doubly linked list of item pointers with a cursor that makes item-by-item walks cost
// one step per call, the walk that holds up while the list changes under it, and the small typed
// lists built on it. Whether a list frees its items is a matter of its type: a ZQCList owns them
// and takes them in as unique_ptr, a ZQCOwningList<T> does so for items of one type, and a
// ZQCRefList, which is no ZQCList, only points at them.
#pragma once

#include "foundation/Forward.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"

#include <concepts>
#include <cstdint>
#include <memory>

class ZQCListWalk;

// One link of a list. Destroying a node never touches its item.
class ZQCListNode : public ZQCObject {
public:
    explicit ZQCListNode(void* item) : m_Item(item) { }
    ~ZQCListNode() override = default;

    ZQCListNode* m_Next { nullptr };
    ZQCListNode* m_Prev { nullptr };
    void* m_Item { nullptr };
};

// The chain the list types share: nodes, count, cursor and the walks under way. Items are
// identified by pointer identity and never looked at. The chain frees no item: what becomes of an
// item whose node leaves is the list type's, and the types that free and the types that only point
// are apart, so that no parameter of one accepts the other. The cursor is the node of the item last
// returned by a typed First, Last, Next or Prev; unlinking that node clears it.
class ZQCLinkedList : public ZQCObject {
public:
    ZQCLinkedList(const ZQCLinkedList&) = delete;
    ZQCLinkedList& operator=(const ZQCLinkedList&) = delete;
    // Deletes the nodes left, never their items, and ends the walks.
    ~ZQCLinkedList() override;

    std::int32_t GetCount() const { return m_Count; }
    ZQCBool IsEmpty() const { return m_Count == 0; }

    // The cursor node when it holds the item, else the first node from the head that does; or null.
    ZQCListNode* FindNode(const ZQCObject* item) const { return FindItemNode(item); }
    // True when the node is linked into this list.
    ZQCBool ContainsNode(const ZQCListNode* node) const;
    // Unlinks a node of this list without deleting it or its item; false for a node of another list.
    ZQCBool UnlinkNode(ZQCListNode* node);
    // Links a node that belongs to no list at the tail, allocating nothing.
    void AppendNode(ZQCListNode* node);
    // The head node, for walks that change nothing and move no cursor; null on an empty list.
    const ZQCListNode* GetHeadNode() const { return m_Head; }

protected:
    ZQCLinkedList() = default;

    // The untyped forms the typed lists forward to; items are stored as void pointers.
    ZQCBool AppendItem(void* item);
    ZQCBool PrependItem(void* item);
    void InsertItemBefore(const void* existing, void* item);
    void* FirstItem();
    void* LastItem();
    void* NextItem(const void* item);
    void* PrevItem(const void* item);
    void* ItemAt(std::int32_t index) const;
    ZQCListNode* FindItemNode(const void* item) const;
    // Links a node that belongs to no list just before a node of this list, or at the tail for
    // none; allocates nothing.
    void LinkNodeBefore(ZQCListNode* node, ZQCListNode* before);
    // Unlinks and deletes the node FindNode finds and answers its item, which the list no longer
    // holds; found tells an absent item from a null one.
    void* TakeItem(const void* item, bool& found);
    // Unlinks and deletes the node FindNode finds, leaving the item where it lives; false when
    // absent.
    ZQCBool DropItem(const void* item);
    // Empties the list and answers its former chain, head first, for the caller to free node by node.
    ZQCListNode* DetachAll();
    // Deletes every node and touches no item.
    void DropAll();
    // A new node for the item just before a node of this list, or at the tail for none; false when
    // no node can be allocated.
    ZQCBool InsertItemBeforeNode(void* item, ZQCListNode* before);
    // Unlinks a node of this list and deletes it, leaving its item to the caller; false for a node
    // of another list.
    ZQCBool DropNode(ZQCListNode* node);

    // The list keeps an item handed over as unique_ptr once its node is linked; otherwise the item
    // stays with the caller. Answers linked.
    template <typename T>
    static ZQCBool Adopt(std::unique_ptr<T>& item, ZQCBool linked)
    {
        if (linked)
            (void)item.release();
        return linked;
    }

    ZQCListNode* m_Head { nullptr };
    ZQCListNode* m_Tail { nullptr };
    std::int32_t m_Count { 0 };
    ZQCListNode* m_Cursor { nullptr };

private:
    friend class ZQCListWalk;
    void Unlink(ZQCListNode* node);
    void FreeChain(ZQCListNode* node);

    // The walks under way on this list, each linked to the one registered before it.
    ZQCListWalk* m_Walks { nullptr };
};

// A list that owns its items: it takes them in only as unique_ptr and frees an item (through
// ZQCObject's virtual destructor, or as the list type's FreeItem says) when its node is removed by
// Remove or RemoveAll, and so when the list is destroyed. Release and ReleaseAll hand items over to
// a caller who takes them on.
class ZQCList : public ZQCLinkedList {
public:
    ZQCList() = default;
    ~ZQCList() override;

    // The list takes the item over at the tail (head); false, the list unchanged and the item
    // staying with the caller, when no node can be allocated.
    template <std::derived_from<ZQCObject> T>
    ZQCBool Append(std::unique_ptr<T>&& item)
    {
        return Adopt(item, AppendItem(static_cast<ZQCObject*>(item.get())));
    }
    template <std::derived_from<ZQCObject> T>
    ZQCBool Prepend(std::unique_ptr<T>&& item)
    {
        return Adopt(item, PrependItem(static_cast<ZQCObject*>(item.get())));
    }
    // Unlinks the node FindNode finds, frees the item as the list's type does, and deletes the node;
    // false when absent.
    ZQCBool Remove(ZQCObject* item);
    // Deletes every node from head to tail, freeing each item first as the list's type does.
    void RemoveAll();
    // Unlinks the node FindNode finds and deletes it, leaving the item to the caller, who takes it
    // over from the list; false when absent.
    ZQCBool Release(const ZQCObject* item) { return DropItem(item); }
    // Deletes every node and frees no item: the caller has taken the items over.
    void ReleaseAll() { DropAll(); }

    ZQCObject* First() { return static_cast<ZQCObject*>(FirstItem()); }
    ZQCObject* Last() { return static_cast<ZQCObject*>(LastItem()); }
    // The item after (before) the given one, stepping from the cursor when it holds the item and
    // otherwise from the first node holding it. Null at the end and for a missing item; either leaves
    // the cursor null.
    ZQCObject* Next(ZQCObject* item) { return static_cast<ZQCObject*>(NextItem(item)); }
    ZQCObject* Prev(ZQCObject* item) { return static_cast<ZQCObject*>(PrevItem(item)); }
    // The item at a 0-based index walked from the head; null past the end and on an empty list, the
    // first item for a negative index. The cursor does not move.
    ZQCObject* GetAt(std::int32_t index) const { return static_cast<ZQCObject*>(ItemAt(index)); }

protected:
    // Frees an item whose node has left by Remove or RemoveAll: deletes it. A list type that frees
    // its items another way (retiring them while a dispatch runs) says how here; the destructor of
    // such a type empties the list itself, since the base destructor no longer reaches it.
    virtual void FreeItem(ZQCObject* item);
};

// A list of references, for owners whose items live elsewhere (windows, handlers, cached bitmaps):
// items come in as bare pointers, removing or clearing only unlinks, and the items stay alive with
// whoever owns them. It is no ZQCList, so nothing that takes an owning list's items over accepts it.
class ZQCRefList : public ZQCLinkedList {
public:
    ZQCRefList() = default;
    ~ZQCRefList() override = default;

    // A new node for the item at the tail (head); false, with the list unchanged, when no node can
    // be allocated.
    ZQCBool Append(ZQCObject* item) { return AppendItem(item); }
    ZQCBool Prepend(ZQCObject* item) { return PrependItem(item); }
    // A new node just before the first node holding existing; appended when existing is absent.
    void InsertBefore(const ZQCObject* existing, ZQCObject* item) { InsertItemBefore(existing, item); }
    // Unlinks the node FindNode finds, leaving the item alive; false when absent.
    ZQCBool Remove(const ZQCObject* item) { return DropItem(item); }
    // Unlinks every node.
    void RemoveAll() { DropAll(); }

    ZQCObject* First() { return static_cast<ZQCObject*>(FirstItem()); }
    ZQCObject* Last() { return static_cast<ZQCObject*>(LastItem()); }
    // As ZQCList's.
    ZQCObject* Next(const ZQCObject* item) { return static_cast<ZQCObject*>(NextItem(item)); }
    ZQCObject* Prev(const ZQCObject* item) { return static_cast<ZQCObject*>(PrevItem(item)); }
    ZQCObject* GetAt(std::int32_t index) const { return static_cast<ZQCObject*>(ItemAt(index)); }
};

// A walk over a list that holds up while the list changes under it, for walks whose visits send
// messages or run handlers: a visit may remove any item, itself included, and add items. The walk
// goes on after the item it returned last, or after the place that item left; items added behind
// that place are visited, items that left are not, and the walk ends when the list is destroyed.
// Each step costs one link; the list pays nothing while no walk is under way.
class ZQCListWalk {
public:
    explicit ZQCListWalk(ZQCLinkedList& list);
    ~ZQCListWalk();
    ZQCListWalk(const ZQCListWalk&) = delete;
    ZQCListWalk& operator=(const ZQCListWalk&) = delete;

    // The next item (the first one on the first call); null at the end and once the list is gone.
    // A walk that has met the end goes on with items appended after it.
    void* NextItem();
    template <typename T>
    T* Next()
    {
        return static_cast<T*>(static_cast<ZQCObject*>(NextItem()));
    }

private:
    friend class ZQCLinkedList;
    // The list's notices: the node is leaving; every node has left; the list is being destroyed.
    void NodeLeaving(const ZQCListNode* node);
    void ListEmptied() { m_Last = nullptr; }
    void ListGone();

    ZQCLinkedList* m_List;
    // The node returned last; null before the first step and whenever the walk stands before the
    // list's head.
    ZQCListNode* m_Last { nullptr };
    ZQCListWalk* m_Older { nullptr };
};

// A list that owns items of one type: items come in as unique_ptr and go out freed (Remove,
// RemoveAll, destruction) or handed back (Take). Reads are typed; identity, the cursor and walks are
// the base list's.
template <typename T>
class ZQCOwningList : public ZQCList {
public:
    ZQCOwningList() = default;
    ~ZQCOwningList() override = default;

    // The list takes the item over at the tail (head); false when no node can be allocated, and the
    // item then stays with the caller. An item of a derived type is taken as it is, not through a
    // converted temporary that would free it on a failure.
    template <std::derived_from<T> U>
    ZQCBool Append(std::unique_ptr<U>&& item) { return Adopt(item, AppendItem(AsObject(item.get()))); }
    template <std::derived_from<T> U>
    ZQCBool Prepend(std::unique_ptr<U>&& item) { return Adopt(item, PrependItem(AsObject(item.get()))); }
    // Takes the item over just before the first node holding existing, or at the tail when existing
    // is absent; false, the item staying with the caller, when no node can be allocated.
    template <std::derived_from<T> U>
    ZQCBool InsertBefore(const T* existing, std::unique_ptr<U>&& item)
    {
        const std::int32_t before = GetCount();
        InsertItemBefore(static_cast<const ZQCObject*>(existing), AsObject(item.get()));
        return Adopt(item, GetCount() != before);
    }
    // Unlinks the item and hands it back; null when it is not in the list.
    std::unique_ptr<T> Take(T* item)
    {
        bool found = false;
        void* taken = TakeItem(static_cast<const ZQCObject*>(item), found);
        return std::unique_ptr<T>(found ? static_cast<T*>(static_cast<ZQCObject*>(taken)) : nullptr);
    }

    T* First() { return ToItem(FirstItem()); }
    T* Last() { return ToItem(LastItem()); }
    T* Next(const T* item) { return ToItem(NextItem(static_cast<const ZQCObject*>(item))); }
    T* Prev(const T* item) { return ToItem(PrevItem(static_cast<const ZQCObject*>(item))); }
    T* GetAt(std::int32_t index) const { return ToItem(ItemAt(index)); }
    ZQCBool Contains(const T* item) const { return item != nullptr && FindItemNode(static_cast<const ZQCObject*>(item)) != nullptr; }
    // The first item from the head that match answers true for, or null; moves no cursor, so
    // const lookups use it.
    template <class Match>
    T* FindFirst(Match&& match) const
    {
        for (const ZQCListNode* node = GetHeadNode(); node != nullptr; node = node->m_Next)
            if (T* item = ToItem(node->m_Item); match(static_cast<const T&>(*item)))
                return item;
        return nullptr;
    }
    // Calls visit with each item from head to tail; moves no cursor.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const ZQCListNode* node = GetHeadNode(); node != nullptr; node = node->m_Next)
            visit(static_cast<const T&>(*ToItem(node->m_Item)));
    }

protected:
    static T* ToItem(void* item) { return static_cast<T*>(static_cast<ZQCObject*>(item)); }
    // Stores an item as its list type, the form ToItem reads back.
    static ZQCObject* AsObject(T* item) { return static_cast<ZQCObject*>(item); }
};

// A list of heap integers, freed as plain integers without any destructor. Its destructor clears
// it the same way. The chain is a private base: no ZQCObject* can name it, and it is no ZQCList,
// so nothing can free an integer as an object.
class ZQCIntList : private ZQCLinkedList {
public:
    ZQCIntList() = default;
    ~ZQCIntList() override;

    using ZQCLinkedList::GetCount;
    using ZQCLinkedList::GetHeadNode;
    using ZQCLinkedList::IsEmpty;

    // The list takes the integer over; false, the integer staying with the caller, when no node can
    // be allocated.
    ZQCBool Append(std::unique_ptr<int>&& item);
    int* First() { return static_cast<int*>(FirstItem()); }
    int* Next(const int* item) { return static_cast<int*>(NextItem(item)); }
    int* GetAt(std::int32_t index) const { return static_cast<int*>(ItemAt(index)); }
    ZQCBool Remove(const int* item);
    void RemoveAll();
};

// A list of heap ZQCPoint copies.
class ZQCPointList : public ZQCOwningList<ZQCPoint> {
public:
    ZQCPointList() = default;
    ZQCPointList(const ZQCPointList& other);
    ~ZQCPointList() override = default;

    // Replaces the points with new copies of the other list's, in order. When a copy cannot be
    // allocated the copying stops and the points copied so far stay. Nothing happens on itself.
    ZQCPointList& operator=(const ZQCPointList& other);
};

// The engine's idle handlers, in the order they get idle time; each handler belongs to its maker.
class ZQCIdleHandlerList : public ZQCRefList {
public:
    ZQCIdleHandlerList() = default;
    ~ZQCIdleHandlerList() override = default;

    ZQCBool Append(ZQCEngineObject* item) { return AppendItem(static_cast<ZQCObject*>(item)); }
    ZQCEngineObject* First() { return ToHandler(FirstItem()); }
    ZQCEngineObject* Next(ZQCEngineObject* item) { return ToHandler(NextItem(static_cast<ZQCObject*>(item))); }
    ZQCEngineObject* GetAt(std::int32_t index) const { return ToHandler(ItemAt(index)); }
    ZQCBool Remove(ZQCEngineObject* item) { return ZQCRefList::Remove(item); }

private:
    static ZQCEngineObject* ToHandler(void* item)
    {
        return static_cast<ZQCEngineObject*>(static_cast<ZQCObject*>(item));
    }
};
