// The string family's operations. Blocks come from malloc so a failed allocation is a null pointer
// that leaves the empty string, never an exception.
#include "foundation/ZQCString.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The unsigned result makes bytes from 128 up compare as values above ASCII in CompareNoCase,
// whether or not plain char is signed.
unsigned char FoldCase(unsigned char c)
{
    return static_cast<unsigned char>(plat::AsciiToLower(static_cast<char>(c)));
}

// Bytes of text before its terminator, looking at no more than limit bytes.
std::int32_t BoundedLength(const char* text, std::int32_t limit)
{
    // A negative limit must stop here, because the cast to size_t below would turn it into a huge
    // count.
    if (text == nullptr || limit <= 0)
        return 0;
    // The search is bounded by limit, so the text needs no terminator within that range; this lets
    // AssignBytes copy a piece from the middle of a longer text.
    const void* end = std::memchr(text, '\0', static_cast<std::size_t>(limit));
    return end == nullptr ? limit : static_cast<std::int32_t>(static_cast<const char*>(end) - text);
}

std::int32_t TextLength(const char* text)
{
    return text == nullptr ? 0 : static_cast<std::int32_t>(std::strlen(text));
}

}

namespace zq {

int CompareNoCase(const char* left, const char* right)
{
    const auto* a = reinterpret_cast<const unsigned char*>(left != nullptr ? left : "");
    const auto* b = reinterpret_cast<const unsigned char*>(right != nullptr ? right : "");
    // Testing for a difference before testing for the end handles texts of unequal length: "ab"
    // against "ABC" reaches 0 against 'c' and answers -1. Folding is to lower case, so '_' (95)
    // sorts before 'B', which counts as 'b' (98).
    for (;; ++a, ++b) {
        const unsigned char x = FoldCase(*a);
        const unsigned char y = FoldCase(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == '\0')
            return 0;
    }
}

}

// The cast only fits the pointer into the field shared with the owning class; nothing in
// ZQCStringRef writes through it.
ZQCStringRef::ZQCStringRef(const char* text)
    : m_Text(const_cast<char*>(text))
    , m_Length(TextLength(text))
{
}

ZQCStringRef& ZQCStringRef::operator=(const char* text)
{
    m_Text = const_cast<char*>(text);
    m_Length = TextLength(text);
    return *this;
}

ZQCBool operator==(const ZQCStringRef& left, const ZQCStringRef& right)
{
    // Lengths settle the empty cases first, so null text equals "" and the byte comparison runs
    // only when both sides have characters.
    if (left.GetLength() == 0 || right.GetLength() == 0)
        return left.GetLength() == 0 && right.GetLength() == 0;
    return zq::CompareNoCase(left.GetText(), right.GetText()) == 0;
}

ZQCBool operator==(const ZQCStringRef& left, const char* right)
{
    // The explicit wrap selects the overload for two references; comparing with the bare pointer
    // would pick this same operator again and recurse.
    return left == ZQCStringRef(right);
}

ZQCBool operator!=(const ZQCStringRef& left, const ZQCStringRef& right)
{
    return !(left == right);
}

ZQCBool operator!=(const ZQCStringRef& left, const char* right)
{
    return !(left == ZQCStringRef(right));
}

ZQCBool operator<(const ZQCStringRef& left, const ZQCStringRef& right)
{
    if (left.GetText() == right.GetText())
        return false;
    return zq::CompareNoCase(left.GetText(), right.GetText()) < 0;
}

ZQCBool operator<(const ZQCStringRef& left, const char* right)
{
    return left < ZQCStringRef(right);
}

ZQCStringBase::ZQCStringBase(const char* text)
{
    AssignBytes(text, TextLength(text));
}

ZQCStringBase::ZQCStringBase(const ZQCStringRef& other)
    : ZQCStringBase(other.GetText())
{
}

ZQCStringBase::ZQCStringBase(const ZQCStringBase& other)
    : ZQCStringRef()
{
    // The length is measured again from the text, so a copy ends at the first zero byte even if
    // SetAt stored one inside the source.
    AssignBytes(other.m_Text, TextLength(other.m_Text));
}

// Takes over the block without allocating. The source must be left null, or both destructors would
// free the same memory.
ZQCStringBase::ZQCStringBase(ZQCStringBase&& other) noexcept
{
    m_Text = other.m_Text;
    m_Length = other.m_Length;
    other.m_Text = nullptr;
    other.m_Length = 0;
}

// A negative count leaves the text null, while 0 still allocates one byte for the terminator. The
// reserved size is not recorded anywhere, so later assignments and appends allocate a new block.
ZQCStringBase::ZQCStringBase(std::int32_t count)
{
    if (count < 0)
        return;
    m_Text = static_cast<char*>(std::malloc(static_cast<std::size_t>(count) + 1));
    if (m_Text != nullptr)
        m_Text[0] = '\0';
}

ZQCStringBase::~ZQCStringBase()
{
    Release();
}

void ZQCStringBase::Release()
{
    std::free(m_Text);
    m_Text = nullptr;
    m_Length = 0;
}

// The one place where text is copied in. A null source gives null text, whereas "" gives a
// one-byte block; both have length 0.
void ZQCStringBase::AssignBytes(const char* source, std::int32_t count)
{
    count = BoundedLength(source, count);
    char* block = nullptr;
    if (source != nullptr) {
        block = static_cast<char*>(std::malloc(static_cast<std::size_t>(count) + 1));
        if (block != nullptr) {
            std::memcpy(block, source, static_cast<std::size_t>(count));
            block[count] = '\0';
        }
    }
    // Freed only after the copy, since source may point into the old block, as in assigning a
    // string the tail of its own text.
    std::free(m_Text);
    m_Text = block;
    m_Length = block != nullptr ? count : 0;
}

ZQCStringBase& ZQCStringBase::operator=(const char* text)
{
    // Only the identical pointer is skipped. The two overloads below pass their text through here,
    // so self-assignment of whole strings is caught by the same test.
    if (text != m_Text)
        AssignBytes(text, TextLength(text));
    return *this;
}

ZQCStringBase& ZQCStringBase::operator=(const ZQCStringRef& other)
{
    return *this = other.GetText();
}

ZQCStringBase& ZQCStringBase::operator=(const ZQCStringBase& other)
{
    return *this = other.GetText();
}

ZQCStringBase& ZQCStringBase::operator=(ZQCStringBase&& other) noexcept
{
    // Without this test a self-move would release the text and then take back a null pointer.
    if (&other != this) {
        Release();
        m_Text = other.m_Text;
        m_Length = other.m_Length;
        other.m_Text = nullptr;
        other.m_Length = 0;
    }
    return *this;
}

ZQCStringBase& ZQCStringBase::operator=(int value)
{
    // The longest int text, "-2147483648", needs 12 bytes with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return *this = static_cast<const char*>(buffer);
}

// Both texts are measured to their terminators and joined in a new block: "ab" and "cd" need 5
// bytes. The old block is freed last, so appending a string to itself works.
ZQCStringBase& ZQCStringBase::operator+=(const ZQCStringRef& other)
{
    if (other.GetText() == nullptr)
        return *this;
    const std::size_t own = std::strlen(m_Text != nullptr ? m_Text : "");
    const std::size_t added = std::strlen(other.GetText());
    char* block = static_cast<char*>(std::malloc(own + added + 1));
    if (block != nullptr) {
        // The old text may be null here, and memcpy must not be given a null pointer even for zero
        // bytes.
        if (own != 0)
            std::memcpy(block, m_Text, own);
        std::memcpy(block + own, other.GetText(), added);
        block[own + added] = '\0';
    }
    std::free(m_Text);
    m_Text = block;
    m_Length = block != nullptr ? static_cast<std::int32_t>(own + added) : 0;
    return *this;
}

ZQCBool ZQCStringBase::LoadResourceString(std::uint32_t id)
{
    // Loading into a local buffer keeps the present text untouched until the call has succeeded.
    char buffer[512];
    if (LoadStringA(plat::ProgramInstance(), id, buffer, sizeof buffer) == 0)
        return false;
    *this = static_cast<const char*>(buffer);
    return true;
}

char* ZQCStringBase::FindString(const char* text) const
{
    // The empty search text is refused here because strstr would report it as found at the start.
    if (m_Text == nullptr || m_Text[0] == '\0' || text == nullptr || text[0] == '\0')
        return nullptr;
    return std::strstr(m_Text, text);
}

char* ZQCStringBase::FindOneOf(const char* set) const
{
    if (m_Text == nullptr || set == nullptr)
        return nullptr;
    // With no match strcspn gives the full length, so found lands on the terminator, which the
    // next line turns into null.
    char* found = m_Text + std::strcspn(m_Text, set);
    return *found != '\0' ? found : nullptr;
}

void ZQCStringBase::SetAt(std::int32_t index, char character)
{
    if (m_Text != nullptr && index >= 0 && index < m_Length)
        m_Text[index] = character;
}

// On "hello", Range(1, 3) copies 4 - 1 = 3 bytes, "ell"; Range(1, 9) first lowers last to 5 and
// gives "ello". On an empty string Tail passes last as -1, which ends in the "" branch.
ZQCStringBase ZQCStringBase::Range(std::int32_t first, std::int32_t last) const
{
    if (first < 0)
        first = 0;
    if (last > m_Length)
        last = m_Length;
    ZQCStringBase result;
    if (first > last || m_Text == nullptr || first >= m_Length) {
        result = "";
        return result;
    }
    // The characters at first..last, never past the text's own end.
    const std::int32_t end = last < m_Length ? last + 1 : m_Length;
    result.AssignBytes(m_Text + first, end - first);
    return result;
}

ZQCStringBase ZQCStringBase::Left(std::int32_t count) const
{
    if (count <= 0)
        return ZQCStringBase("");
    // A string with null text and a positive count leaves here, so the result is null text too,
    // not "".
    if (count >= m_Length)
        return *this;
    return Range(0, count - 1);
}

ZQCStringBase ZQCStringBase::Right(std::int32_t count) const
{
    if (count <= 0)
        return ZQCStringBase("");
    if (count >= m_Length)
        return *this;
    // For "hello" and count 2 this is Range(3, 4), "lo".
    return Range(m_Length - count, m_Length - 1);
}

ZQCStringBase ZQCStringBase::Slice(std::int32_t from, std::int32_t to) const
{
    if (from < 0 || m_Text == nullptr || from >= m_Length)
        return ZQCStringBase("");
    // Any negative to means the end, so Before(-1) returns the whole text. On "hello", Slice(1, 3)
    // gives "el".
    if (to < 0 || to > m_Length)
        to = m_Length;
    if (to <= from)
        return ZQCStringBase("");
    ZQCStringBase result;
    result.AssignBytes(m_Text + from, to - from);
    return result;
}

ZQCStringBase ZQCStringBase::SliceOf(const char* start, const char* end) const
{
    if (start == nullptr || m_Text == nullptr)
        return ZQCStringBase("");
    // Positions are compared as addresses within this text's block.
    const auto base = reinterpret_cast<std::uintptr_t>(m_Text);
    const auto limit = base + static_cast<std::uintptr_t>(m_Length);
    auto from = reinterpret_cast<std::uintptr_t>(start);
    auto to = end != nullptr ? reinterpret_cast<std::uintptr_t>(end) : limit;
    // A start exactly at the terminator passes this test and yields "" further down, as does an
    // end at or before start.
    if (from < base || from > limit)
        return ZQCStringBase("");
    if (to > limit)
        to = limit;
    if (to <= from)
        return ZQCStringBase("");
    ZQCStringBase result;
    result.AssignBytes(m_Text + (from - base), static_cast<std::int32_t>(to - from));
    return result;
}

ZQCStringBase ZQCStringBase::FromPointers(const char* start, const char* end)
{
    if (start == nullptr || end == nullptr || end < start)
        return ZQCStringBase("");
    ZQCStringBase result;
    // The extra 1 takes in the character at end, so equal pointers give a single character.
    result.AssignBytes(start, static_cast<std::int32_t>(end - start + 1));
    return result;
}

ZQCStringBase operator+(const ZQCStringRef& left, const ZQCStringRef& right)
{
    // The left text is copied before appending, so neither operand changes. Two null texts give
    // null text, because the append returns early.
    ZQCStringBase result(left);
    result += right;
    return result;
}

ZQCStringBase operator+(const ZQCStringRef& left, const char* right)
{
    return left + ZQCStringRef(right);
}

ZQCStringBase operator+(const char* left, const ZQCStringRef& right)
{
    return ZQCStringRef(left) + right;
}
