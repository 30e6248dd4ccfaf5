// Byte-wise comparison, plain collations and the comparators that share them.
#include "objects/ZQCKeyComparator.h"

#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"

#include <memory>
#include <new>

// One test for the terminator is enough: if the second text ends first, its 0 differs from the
// first text's byte and the loop stops there. "ab" against "abc" stops at 0 against 'c' and gives
// -1.
int CompareBytes(const char* first, const char* second)
{
    const auto* a = reinterpret_cast<const unsigned char*>(first != nullptr ? first : "");
    const auto* b = reinterpret_cast<const unsigned char*>(second != nullptr ? second : "");
    for (; *a != 0 && *a == *b; ++a, ++b) { }
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

ZQCRefCounted* ZQCPlainCollation::Clone()
{
    // A heap copy hands out itself, so its holders share one object. Only an object that is not on
    // the heap, such as a local one, is copied.
    if (IsOnHeap())
        return this;
    std::unique_ptr<ZQCPlainCollation> copy = zq::MakeNoThrow<ZQCPlainCollation>(m_CompareFunction);
    if (copy == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return nullptr;
    }
    copy->MarkOnHeap();
    // The heap copy's counts own it from here on.
    return copy.release();
}

int ZQCPlainCollation::Compare(const ZQCItemKey& first, const ZQCItemKey& second) const
{
    const ZQCCompareFunction function = m_CompareFunction != nullptr ? m_CompareFunction : CompareBytes;
    return function(first.GetText(), second.GetText());
}

ZQCKeyComparator::ZQCKeyComparator(ZQCCompareFunction function)
{
    // This local object dies with the constructor, so the handle has to keep the heap copy and
    // never the local itself.
    ZQCPlainCollation temporary(function);
    m_CompareObject.Assign(temporary.MakeHandle());
}

ZQCKeyComparator& ZQCKeyComparator::operator=(const ZQCKeyComparator& other)
{
    ZQCRefCounted::operator=(other);
    m_CompareObject.Assign(other.m_CompareObject);
    return *this;
}

int ZQCKeyComparator::Compare(const ZQCItemKey& first, const ZQCItemKey& second) const
{
    ZQCRefCounted* object = m_CompareObject.Get();
    // With no collation to be had, keys still get an order, the byte-wise one, so callers need no
    // check of their own.
    ZQCPlainCollation* collation = object != nullptr ? object->AsPlainCollation() : nullptr;
    if (collation == nullptr)
        return CompareBytes(first.GetText(), second.GetText());
    return collation->Compare(first, second);
}
