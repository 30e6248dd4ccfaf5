// Reference counting for small value objects that share one heap copy of a part: the counted
// base, whose heap copies are made by Clone, and the handle that holds one count of a heap copy.
#pragma once

#include "foundation/ZQCObject.h"

#include <cstdint>

class ZQCKeyComparator;
class ZQCPlainCollation;
class ZQCRefHandle;

// An object that handles may share. Objects on the stack or inside other objects are never
// shared themselves: a handle is given a heap copy (Clone), which it and later handles count,
// and the last handle to let go deletes it.
class ZQCRefCounted : public ZQCObject {
public:
    ZQCRefCounted() = default;
    // A copy takes over whether the source is a heap copy and starts uncounted.
    ZQCRefCounted(const ZQCRefCounted& other) : ZQCObject(other), m_OnHeap(other.m_OnHeap) { }
    ZQCRefCounted& operator=(const ZQCRefCounted& other);
    ~ZQCRefCounted() override = default;

    // Type queries answered by the class itself: the object when it is of that class, else none.
    virtual ZQCKeyComparator* AsKeyComparator() { return nullptr; }
    virtual ZQCPlainCollation* AsPlainCollation() { return nullptr; }
    // Character sets do not derive from this base: every object answers none.
    virtual ZQCRefCounted* AsCharSet() { return nullptr; }
    // A new heap copy of the object (or the object itself when it is one), uncounted; none when
    // the class cannot be copied or no memory is left. Classes given to handles override it.
    virtual ZQCRefCounted* Clone();

    // One count more or less; the new count.
    std::int32_t AddRef() { return ++m_RefCount; }
    std::int32_t RemoveRef() { return --m_RefCount; }
    // For a heap copy: one count less, and whether none is left. Any other object: false,
    // unchanged.
    ZQCBool Release();
    // A handle holding one count of the object when it is a heap copy, else of its Clone; an
    // empty handle when no clone can be made.
    ZQCRefHandle MakeHandle();

    ZQCBool IsOnHeap() const { return m_OnHeap; }
    std::int32_t GetRefCount() const { return m_RefCount; }

protected:
    // Marks a clone as a heap copy.
    void MarkOnHeap() { m_OnHeap = true; }

private:
    ZQCBool m_OnHeap;
    std::int32_t m_RefCount { 0 };
};

// One count of a heap copy, or nothing. Copies count once more; destruction releases, deleting
// the object with the last count.
class ZQCRefHandle {
public:
    ZQCRefHandle() = default;
    ZQCRefHandle(const ZQCRefHandle& other);
    ZQCRefHandle& operator=(const ZQCRefHandle& other);
    ~ZQCRefHandle() { Release(); }

    // Nothing when both refer to one object; otherwise lets the held object go and counts and
    // holds the other's.
    void Assign(const ZQCRefHandle& other);
    // Lets the held object go (deleting it when that was its last count); the handle is empty
    // afterwards.
    void Release();
    ZQCRefCounted* Get() const { return m_Object; }
    ZQCBool IsSet() const { return m_Object != nullptr; }

private:
    friend class ZQCRefCounted;
    // Takes an object already counted for this handle.
    explicit ZQCRefHandle(ZQCRefCounted* counted) : m_Object(counted) { }

    ZQCRefCounted* m_Object { nullptr };
};
