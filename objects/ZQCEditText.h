// The text of an edit box with its caret and selection anchor, and the editing steps the box asks
// for: replacing the selection, moving the caret by a movement code and placing caret and anchor.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>

// Holds a zero-terminated text and two character indices, the caret and the anchor; the selection
// runs from the lower to the higher. After every operation 0 <= anchor, caret <= length.
class ZQCEditText : public ZQCObject {
public:
    // Movement codes of MoveCaret. 1-6 leave no selection; 7-10 move the caret only and so extend
    // the selection from the anchor.
    static constexpr int kToSelectionStart = 1;
    static constexpr int kPastSelectionStart = 2;
    static constexpr int kLeft = 3;
    static constexpr int kRight = 4;
    static constexpr int kStart = 5;
    static constexpr int kEnd = 6;
    static constexpr int kExtendLeft = 7;
    static constexpr int kExtendRight = 8;
    static constexpr int kExtendToStart = 9;
    static constexpr int kExtendToEnd = 10;

    // An empty text, caret and anchor 0.
    ZQCEditText();
    // The text, with the caret at its end and the anchor at 0.
    explicit ZQCEditText(const char* text);
    ~ZQCEditText() override = default;
    ZQCEditText(const ZQCEditText&) = delete;
    ZQCEditText& operator=(const ZQCEditText&) = delete;

    // Replaces the text; caret and anchor are kept, brought back to the new length when they lie
    // past it. A null text changes nothing and answers false, as does a failed allocation.
    ZQCBool SetText(const char* text);
    ZQCString GetText() const { return ZQCString(m_Text.get()); }
    const char* GetChars() const { return m_Text.get(); }
    std::int32_t GetLength() const { return m_Length; }

    // Replaces the selection by the text. False, with nothing changed, when both are empty, when
    // the no-grow flag is set and the text is longer than the selection, or when no buffer can be
    // had. Unless keepCaret is set, caret and anchor both go behind the inserted text.
    ZQCBool ReplaceSelection(const char* text, ZQCBool keepCaret);
    // Stores the flag and answers its previous value.
    ZQCBool SetNoGrow(ZQCBool noGrow);
    ZQCBool IsNoGrow() const { return m_NoGrow; }
    // Clamp the index to 0..length, store it and answer it.
    std::int32_t SetAnchor(std::int32_t index);
    std::int32_t SetCaret(std::int32_t index);
    std::int32_t GetAnchor() const { return m_Anchor; }
    std::int32_t GetCaret() const { return m_Caret; }
    ZQCBool IsSelectionEmpty() const { return m_Caret == m_Anchor; }
    // Moves caret and anchor by a movement code (above); true for every code but 0, and 0 and
    // unknown codes change nothing.
    ZQCBool MoveCaret(int code);

private:
    // A buffer of length + 1 characters; null when it cannot be had.
    static std::unique_ptr<char[]> Allocate(std::int32_t length);
    std::int32_t Clamp(std::int32_t index) const;

    std::int32_t m_Anchor { 0 };
    std::int32_t m_Caret { 0 };
    // The buffer holds this many characters and the terminator; it equals m_Length.
    std::int32_t m_BufferLength { 0 };
    std::int32_t m_Length { 0 };
    std::unique_ptr<char[]> m_Text;
    ZQCBool m_NoGrow;
};
