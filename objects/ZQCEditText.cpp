// The edit text buffer.
#include "objects/ZQCEditText.h"
#include "foundation/Allocation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

// Keeps an edit line as a heap buffer with two indices into it, and applies changes to both.
// SetText and ReplaceSelection build the new text in a fresh buffer and swap it in only once it is
// complete, so a failed allocation leaves text, caret and anchor as they were. The functions that
// place or move an index bring it into 0..m_Length through Clamp or set it to a bound directly.
// The length passed here leaves out the terminator, for which one character is added.
std::unique_ptr<char[]> ZQCEditText::Allocate(std::int32_t length)
{
    return zq::MakeArrayNoThrow<char>(static_cast<std::size_t>(length) + 1);
}

ZQCEditText::ZQCEditText()
    : m_Text(Allocate(0))
{
    if (m_Text != nullptr)
        m_Text[0] = 0;
}

ZQCEditText::ZQCEditText(const char* text)
    : ZQCEditText()
{
    // SetText keeps the caret at 0, so it is moved to the end here; the anchor stays at 0, which
    // leaves the whole text selected.
    if (SetText(text))
        m_Caret = m_Length;
}

std::int32_t ZQCEditText::Clamp(std::int32_t index) const
{
    return std::clamp<std::int32_t>(index, 0, m_Length);
}

ZQCBool ZQCEditText::SetText(const char* text)
{
    if (text == nullptr)
        return false;
    const auto length = static_cast<std::int32_t>(std::strlen(text));
    std::unique_ptr<char[]> buffer = Allocate(length);
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer.get(), text, static_cast<std::size_t>(length) + 1);
    // The old buffer is released only now, after the copy, so text may point into it.
    m_Text = std::move(buffer);
    m_BufferLength = length;
    m_Length = length;
    // A shorter text would leave them past its end, where the next replacement would read.
    m_Caret = Clamp(m_Caret);
    m_Anchor = Clamp(m_Anchor);
    return true;
}

ZQCBool ZQCEditText::ReplaceSelection(const char* text, ZQCBool keepCaret)
{
    // With "abcdef", anchor 4, caret 1 and text "XY": start is 1, removed 3, inserted 2 and the
    // new length 5. The result is "aXYef", with caret and anchor at 3 unless keepCaret is set.
    const std::int32_t start = std::min(m_Anchor, m_Caret);
    const std::int32_t removed = std::max(m_Anchor, m_Caret) - start;
    const auto inserted = static_cast<std::int32_t>(text != nullptr ? std::strlen(text) : 0);
    if (removed == 0 && inserted == 0)
        return false;
    // Only growth is refused: three selected characters may still be replaced by three or fewer.
    if (inserted > removed && m_NoGrow)
        return false;
    const std::int32_t length = m_Length + inserted - removed;
    std::unique_ptr<char[]> buffer = Allocate(length);
    if (buffer == nullptr)
        return false;
    // The constructor's allocation may have failed. The empty literal then stands in, and with
    // m_Length 0 the tail copy below takes just its terminator.
    const char* old = m_Text != nullptr ? m_Text.get() : "";
    std::memcpy(buffer.get(), old, static_cast<std::size_t>(start));
    if (inserted > 0)
        std::memcpy(buffer.get() + start, text, static_cast<std::size_t>(inserted));
    // The rest of the old text, its terminator included.
    std::memcpy(buffer.get() + start + inserted, old + start + removed, static_cast<std::size_t>(m_Length - start - removed) + 1);
    m_Text = std::move(buffer);
    m_BufferLength = length;
    m_Length = length;
    if (!keepCaret) {
        m_Caret = start + inserted;
        m_Anchor = m_Caret;
    }
    return true;
}

ZQCBool ZQCEditText::SetNoGrow(ZQCBool noGrow)
{
    const ZQCBool previous = m_NoGrow;
    m_NoGrow = noGrow;
    return previous;
}

std::int32_t ZQCEditText::SetAnchor(std::int32_t index)
{
    return m_Anchor = Clamp(index);
}

std::int32_t ZQCEditText::SetCaret(std::int32_t index)
{
    return m_Caret = Clamp(index);
}

ZQCBool ZQCEditText::MoveCaret(int code)
{
    // The plain moves start from the caret, not from the edge of the selection: with anchor 1 and
    // caret 4, kLeft puts both at 3, kToSelectionStart puts both at 1 and kPastSelectionStart puts
    // both at 2. The extending moves leave the anchor, so kExtendLeft gives caret 3 and anchor 1.
    switch (code) {
    case 0:
        return false;
    case kToSelectionStart:
        m_Caret = m_Anchor = std::min(m_Anchor, m_Caret);
        break;
    case kPastSelectionStart:
        m_Caret = m_Anchor = Clamp(std::min(m_Anchor, m_Caret) + 1);
        break;
    case kLeft:
        m_Caret = m_Anchor = Clamp(m_Caret - 1);
        break;
    case kRight:
        m_Caret = m_Anchor = Clamp(m_Caret + 1);
        break;
    case kStart:
        m_Caret = m_Anchor = 0;
        break;
    case kEnd:
        m_Caret = m_Anchor = m_Length;
        break;
    case kExtendLeft:
        m_Caret = Clamp(m_Caret - 1);
        break;
    case kExtendRight:
        m_Caret = Clamp(m_Caret + 1);
        break;
    case kExtendToStart:
        m_Caret = 0;
        break;
    case kExtendToEnd:
        m_Caret = m_Length;
        break;
    default:
        break;
    }
    return true;
}
