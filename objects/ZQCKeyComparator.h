// The keys and comparators by which sorted item data keep their order: an item key holds a copy of
// an item's text, a plain collation compares two keys with a compare function, and a key
// comparator shares one collation among its copies.
#pragma once

#include "foundation/ZQCString.h"
#include "objects/ZQCRefCounted.h"

#include <cstdint>

// A compare function of two zero-terminated texts: negative, 0 or positive.
using ZQCCompareFunction = int (*)(const char* first, const char* second);

// The standard byte-wise comparison: characters as unsigned bytes, the first difference decides
// and a proper prefix sorts first; -1, 0 or 1. A null text counts as "".
int CompareBytes(const char* first, const char* second);

// The key of one item: a copy of its text, made for the length of one comparison or more.
class ZQCItemKey {
public:
    explicit ZQCItemKey(const ZQCStringRef& text) : m_Text(text) { }

    // The text, zero-terminated; "" for an empty text.
    const char* GetText() const { return m_Text.GetText() != nullptr ? m_Text.GetText() : ""; }

private:
    ZQCString m_Text;
};

// Compares two keys with its function.
class ZQCPlainCollation : public ZQCRefCounted {
public:
    explicit ZQCPlainCollation(ZQCCompareFunction function) : m_CompareFunction(function) { }
    ~ZQCPlainCollation() override = default;

    ZQCPlainCollation* AsPlainCollation() override { return this; }
    // A new heap copy with the same function, or the object itself when it is a heap copy; none,
    // after the low-memory message, when no memory is left.
    ZQCRefCounted* Clone() override;

    // The function's answer for the two keys' texts, unchanged (CompareBytes' without one).
    int Compare(const ZQCItemKey& first, const ZQCItemKey& second) const;

private:
    ZQCCompareFunction m_CompareFunction;
};

// A small value object holding a shared plain collation. Copies and assignments share the
// collation; the last comparator that lets it go deletes it.
class ZQCKeyComparator : public ZQCRefCounted {
public:
    // No collation: Compare falls back to CompareBytes.
    ZQCKeyComparator() = default;
    // Holds a heap copy of a plain collation of the function.
    explicit ZQCKeyComparator(ZQCCompareFunction function);
    ZQCKeyComparator(const ZQCKeyComparator& other) = default;
    ZQCKeyComparator& operator=(const ZQCKeyComparator& other);
    ~ZQCKeyComparator() override = default;

    ZQCKeyComparator* AsKeyComparator() override { return this; }

    // Negative when the first key sorts before the second, 0 for a tie, positive after: the
    // collation's answer unchanged, with no further level.
    int Compare(const ZQCItemKey& first, const ZQCItemKey& second) const;

    // The shared collation, or none.
    const ZQCRefHandle& GetCompareObject() const { return m_CompareObject; }

private:
    ZQCRefHandle m_CompareObject;
};
