// The title's numbered text styles: character styles (font, size, weight, normal and highlight
// colours), paragraph styles (alignment, indents, spacing and a character style), and the table
// of both that the title object reads from its title data.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Gdi.h"

#include <cstdint>

class ZQCCharacterStyle : public ZQCObject {
public:
    ZQCCharacterStyle() = default;
    ZQCCharacterStyle(const ZQCCharacterStyle&) = delete;
    ZQCCharacterStyle& operator=(const ZQCCharacterStyle&) = delete;
    // Deletes the style's font.
    ~ZQCCharacterStyle() override;

    // Reads the stored record (big-endian); false when the reader ends or fails inside it.
    ZQCBool Read(ZQCBinaryReader& reader);

    // The description of the style's font on the DC: the size in twips as a character height
    // (negative), m_Weight or else 700/400 by m_Bold, italic and underline, and at most 31 bytes
    // of the face name.
    void GetLogFont(HDC dc, LOGFONTA& font) const;
    // The style's font, made on first use with the DC's resolution and kept.
    HFONT GetFont(HDC dc);
    HFONT GetFontIfMade() const { return m_Font; }

    std::int16_t m_Id { 0 };
    // Read and kept; nothing draws with it.
    std::int16_t m_Reserved { 0 };
    ZQCColour m_Background { 255, 255, 255 };
    ZQCColour m_TextColour;
    ZQCColour m_HighlightBackground;
    ZQCColour m_HighlightText;
    std::int16_t m_Size { 200 };
    ZQCBool m_Bold;
    ZQCBool m_Italic;
    ZQCBool m_Underline;
    ZQCBool m_Transparent { true };
    ZQCString m_FaceName { "Arial" };
    std::int16_t m_Weight { 0 };

private:
    HFONT m_Font { nullptr };
};

class ZQCParagraphStyle : public ZQCObject {
public:
    ZQCParagraphStyle() = default;
    ZQCParagraphStyle(const ZQCParagraphStyle&) = delete;
    ZQCParagraphStyle& operator=(const ZQCParagraphStyle&) = delete;
    ~ZQCParagraphStyle() override = default;

    // Reads the stored record (big-endian); false when the reader ends or fails inside it.
    ZQCBool Read(ZQCBinaryReader& reader);

    // The character style of m_CharacterStyleId in the title's style table, found on the first
    // call and kept; a style not found is looked for again on the next call.
    ZQCCharacterStyle* GetCharacterStyle();

    std::int16_t m_Id { 0 };
    std::int16_t m_Reserved { 0 };
    std::int16_t m_CharacterStyleId { 0 };
    // 'L', 'C' or 'R'; anything else draws as 'L'.
    BYTE m_Alignment { 'L' };
    std::int16_t m_SpaceBefore { 0 };
    std::int16_t m_SpaceAfter { 0 };
    std::int16_t m_FirstIndent { 0 };
    std::int16_t m_Indent { 0 };

private:
    ZQCCharacterStyle* m_CharacterStyle { nullptr };
};

// Lists that own their styles.
class ZQCCharacterStyleList : public ZQCOwningList<ZQCCharacterStyle> { };

class ZQCParagraphStyleList : public ZQCOwningList<ZQCParagraphStyle> { };

class ZQCStyleTable : public ZQCObject {
public:
    ZQCStyleTable() = default;
    ZQCStyleTable(const ZQCStyleTable&) = delete;
    ZQCStyleTable& operator=(const ZQCStyleTable&) = delete;
    ~ZQCStyleTable() override = default;

    // Reads a 16-bit count and that many character styles, then the same for paragraph styles; a
    // count of 0 or below reads none. False when the reader ends or fails inside the table or a
    // style cannot be allocated; the styles read before stay in the table.
    ZQCBool Read(ZQCBinaryReader& reader);

    // The first style of that number in reading order, or null.
    ZQCCharacterStyle* FindCharacterStyle(int id);
    ZQCParagraphStyle* FindParagraphStyle(int id);

    ZQCCharacterStyleList& CharacterStyles() { return m_CharacterStyles; }
    ZQCParagraphStyleList& ParagraphStyles() { return m_ParagraphStyles; }

private:
    ZQCCharacterStyleList m_CharacterStyles;
    ZQCParagraphStyleList m_ParagraphStyles;
};
