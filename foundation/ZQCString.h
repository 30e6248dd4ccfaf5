// The string family: ZQCStringRef refers to text it does not own, ZQCStringBase owns a heap copy and
// carries every string operation, ZQCString is the type members, parameters and locals use, and
// ZQCConstString holds the global constant strings. Equality and ordering fold only A to Z.
#pragma once

#include "foundation/Forward.h"
#include "foundation/ZQCObject.h"

#include <cstdint>

namespace zq {

// Compares two zero-terminated texts byte by byte after folding A-Z to a-z (nothing else is folded);
// the first differing pair decides by unsigned byte value and a text that ends first is smaller.
// A null text compares as "". Answers below, at or above zero.
int CompareNoCase(const char* left, const char* right);

}

// A text this object does not own: a pointer and a length. A null pointer is the empty string. The
// text must end with a zero byte, since copying, comparing and searching stop there; it must outlive
// the reference.
class ZQCStringRef : public ZQCObject {
public:
    ZQCStringRef() = default;
    ZQCStringRef(const char* text);
    ZQCStringRef(const ZQCStringRef& other) = default;
    ZQCStringRef& operator=(const ZQCStringRef& other) = default;
    ZQCStringRef& operator=(const char* text);
    ~ZQCStringRef() override = default;

    std::int32_t GetLength() const { return m_Length; }
    // The text; null for a string that has none (the default-constructed and the emptied ones).
    const char* GetText() const { return m_Text; }
    const char* CStr() const { return m_Text; }
    operator const char*() const { return m_Text; }

protected:
    char* m_Text { nullptr };
    std::int32_t m_Length { 0 };
};

// Equality ignores the case of A-Z; two empty texts are equal (null or ""), an empty and a non-empty
// text are not. Ordering treats a null text as "": an empty text sorts first, and a string is never
// below itself.
ZQCBool operator==(const ZQCStringRef& left, const ZQCStringRef& right);
ZQCBool operator==(const ZQCStringRef& left, const char* right);
ZQCBool operator!=(const ZQCStringRef& left, const ZQCStringRef& right);
ZQCBool operator!=(const ZQCStringRef& left, const char* right);
ZQCBool operator<(const ZQCStringRef& left, const ZQCStringRef& right);
ZQCBool operator<(const ZQCStringRef& left, const char* right);

// A string that owns its text: a heap block of length + 1 bytes. Copies are deep. When a block
// cannot be allocated the string becomes the empty string (null text, length 0); that holds for every
// constructor, assignment and append. Every result that is a string is a new string.
class ZQCStringBase : public ZQCStringRef {
public:
    ZQCStringBase() = default;
    ZQCStringBase(const char* text);
    ZQCStringBase(const ZQCStringRef& other);
    ZQCStringBase(const ZQCStringBase& other);
    ZQCStringBase(ZQCStringBase&& other) noexcept;
    // Reserves room for count characters and holds the empty text "" (length 0).
    explicit ZQCStringBase(std::int32_t count);
    ~ZQCStringBase() override;

    // Assignments do nothing when the source is this string's own text.
    ZQCStringBase& operator=(const char* text);
    ZQCStringBase& operator=(const ZQCStringRef& other);
    ZQCStringBase& operator=(const ZQCStringBase& other);
    ZQCStringBase& operator=(ZQCStringBase&& other) noexcept;
    // The decimal text of the value, as "%d" writes it.
    ZQCStringBase& operator=(int value);

    // Appends the other text; nothing when it has none.
    ZQCStringBase& operator+=(const ZQCStringRef& other);

    // Loads the program's string-table entry id (at most 511 characters). False, with the string left
    // as it was, when the table has no such entry or it is empty.
    ZQCBool LoadResourceString(std::uint32_t id);

    // The first occurrence of text in this string (exact bytes); null when none, or when either text
    // is null or empty.
    char* FindString(const char* text) const;
    // The first character of this string that occurs in set; null when none or when this string has
    // no text.
    char* FindOneOf(const char* set) const;
    // Stores a character at an index inside the text; the length is not changed. An index outside
    // the text is ignored.
    void SetAt(std::int32_t index, char character);

    // Characters first to last inclusive. A first below 0 counts as 0 and a last beyond the text as
    // its end; first past last gives the empty string. Copying stops at the terminator.
    ZQCStringBase Range(std::int32_t first, std::int32_t last) const;
    ZQCStringBase Head(std::int32_t last) const { return Range(0, last); }
    ZQCStringBase Tail(std::int32_t first) const { return Range(first, m_Length - 1); }
    // The first n characters: n <= 0 gives "", n >= length the whole text.
    ZQCStringBase Left(std::int32_t count) const;
    // The last n characters: n <= 0 gives "", n >= length the whole text.
    ZQCStringBase Right(std::int32_t count) const;
    // Characters from (inclusive) to to (exclusive); from -1 gives "", to -1 means to the end.
    // Positions outside the text are held to it.
    ZQCStringBase Slice(std::int32_t from, std::int32_t to) const;
    ZQCStringBase Before(std::int32_t index) const { return Slice(0, index); }
    // Characters from start (a pointer into this text or at its terminator) up to, not including,
    // end, or to the terminator when end is null. A null start gives "". Pointers outside this text
    // are held to it.
    ZQCStringBase SliceOf(const char* start, const char* end) const;
    ZQCStringBase FromPointer(const char* start) const { return SliceOf(start, nullptr); }
    ZQCStringBase BeforePointer(const char* end) const { return SliceOf(m_Text, end); }
    // Characters of any one text from start up to and including end; "" when either is null or end is
    // before start. Copying stops at the text's terminator.
    static ZQCStringBase FromPointers(const char* start, const char* end);

protected:
    // Replaces the text with a copy of count bytes of source (stopping at a zero byte); the old block
    // is released after the copy, so source may point into it.
    void AssignBytes(const char* source, std::int32_t count);
    void Release();
};

ZQCStringBase operator+(const ZQCStringRef& left, const ZQCStringRef& right);
ZQCStringBase operator+(const ZQCStringRef& left, const char* right);
ZQCStringBase operator+(const char* left, const ZQCStringRef& right);

// The string type of members, parameters and locals.
class ZQCString : public ZQCStringBase {
public:
    using ZQCStringBase::ZQCStringBase;
    ZQCString() = default;
    ZQCString(const ZQCString& other) = default;
    ZQCString(ZQCString&& other) noexcept = default;
    ZQCString(const ZQCStringBase& other) : ZQCStringBase(other) { }
    ZQCString(ZQCStringBase&& other) noexcept : ZQCStringBase(static_cast<ZQCStringBase&&>(other)) { }
    ~ZQCString() override = default;

    ZQCString& operator=(const ZQCString& other) { ZQCStringBase::operator=(other); return *this; }
    ZQCString& operator=(ZQCString&& other) noexcept { ZQCStringBase::operator=(static_cast<ZQCStringBase&&>(other)); return *this; }
    ZQCString& operator=(const ZQCStringBase& other) { ZQCStringBase::operator=(other); return *this; }
    ZQCString& operator=(ZQCStringBase&& other) noexcept { ZQCStringBase::operator=(static_cast<ZQCStringBase&&>(other)); return *this; }
    ZQCString& operator=(const ZQCStringRef& other) { ZQCStringBase::operator=(other); return *this; }
    ZQCString& operator=(const char* text) { ZQCStringBase::operator=(text); return *this; }
    ZQCString& operator=(int value) { ZQCStringBase::operator=(value); return *this; }

    ZQCBool IsEmpty() const { return m_Length == 0; }
};

// A global constant string (keywords and fixed fragments), built by a static initialiser.
class ZQCConstString : public ZQCString {
public:
    ZQCConstString(const char* text) : ZQCString(text) { }
    ~ZQCConstString() override = default;
};
