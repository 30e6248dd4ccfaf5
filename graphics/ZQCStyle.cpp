// Reading and finding the title's text styles, and the fonts of character styles.
#include "graphics/ZQCStyle.h"

#include "foundation/Allocation.h"
#include "foundation/SystemHelpers.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/GraphicsHost.h"

#include <cstring>
#include <memory>
#include <new>

// The style keeps ownership of the handle that GetFont hands out, so a DC should have another font
// selected before the style goes. A style whose GetFont was never called has nothing to delete.
ZQCCharacterStyle::~ZQCCharacterStyle()
{
    if (m_Font != nullptr)
        DeleteObject(m_Font);
}

ZQCBool ZQCCharacterStyle::Read(ZQCBinaryReader& reader)
{
    // The order of these reads is the stored layout, so reordering them would put every later
    // field out of step.
    return reader.ReadField([&] {
        reader.ReadShort(m_Id).ReadShort(m_Reserved);
        reader.ReadColour(m_Background).ReadColour(m_TextColour).ReadColour(m_HighlightBackground).ReadColour(m_HighlightText);
        reader.ReadShort(m_Size).ReadBool(m_Bold).ReadBool(m_Italic).ReadBool(m_Underline).ReadBool(m_Transparent);
        reader.ReadString(m_FaceName).ReadShort(m_Weight);
    });
}

void ZQCCharacterStyle::GetLogFont(HDC dc, LOGFONTA& font) const
{
    // Clearing the whole description first also supplies the face name's terminator, since the
    // copy below fills at most 31 of its 32 bytes.
    font = LOGFONTA {};
    font.lfHeight = -TwipsToPixels(m_Size, dc);
    // A stored weight wins over the bold flag: weight 300 with bold set gives 300, and weight 0
    // with bold set gives 700.
    font.lfWeight = m_Weight != 0 ? m_Weight : (m_Bold ? 700 : 400);
    font.lfItalic = m_Italic ? 1 : 0;
    font.lfUnderline = m_Underline ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    // A stored face name may be far longer than the description holds.
    if (m_FaceName.GetText() != nullptr)
        std::strncpy(font.lfFaceName, m_FaceName.GetText(), LF_FACESIZE - 1);
}

HFONT ZQCCharacterStyle::GetFont(HDC dc)
{
    // The font is built once from the fields as they stand, so changing the size or face name
    // later has no effect on it. A failed creation leaves null, and the next call tries again.
    if (m_Font == nullptr) {
        LOGFONTA description;
        GetLogFont(dc, description);
        m_Font = CreateFontIndirectA(&description);
    }
    return m_Font;
}

ZQCBool ZQCParagraphStyle::Read(ZQCBinaryReader& reader)
{
    return reader.ReadField([&] {
        reader.ReadShort(m_Id).ReadShort(m_Reserved).ReadShort(m_CharacterStyleId).GetByte(m_Alignment);
        reader.ReadShort(m_SpaceBefore).ReadShort(m_SpaceAfter).ReadShort(m_FirstIndent).ReadShort(m_Indent);
    });
}

ZQCCharacterStyle* ZQCParagraphStyle::GetCharacterStyle()
{
    // Resolving by number on demand lets paragraph styles be read without looking up their
    // character style. The kept pointer is not owned and is good only as long as the table's
    // style.
    if (m_CharacterStyle == nullptr) {
        if (ZQCStyleTable* table = zq::GetTitleStyleTable())
            m_CharacterStyle = table->FindCharacterStyle(m_CharacterStyleId);
    }
    return m_CharacterStyle;
}

namespace {

template <typename Style>
bool ReadStyleList(ZQCBinaryReader& reader, ZQCOwningList<Style>& list)
{
    std::int16_t count = 0;
    if (!reader.ReadField([&] { reader.ReadShort(count); }))
        return false;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Style> style = zq::MakeNoThrow<Style>();
        // A style joins the list only after its whole record was read; one that fails part way is
        // freed here by its unique_ptr.
        if (style == nullptr || !style->Read(reader) || !list.Append(std::move(style)))
            return false;
    }
    return true;
}

}

ZQCBool ZQCStyleTable::Read(ZQCBinaryReader& reader)
{
    // The character styles come first in the data, and the paragraph list is not attempted when
    // they fail.
    return ReadStyleList<ZQCCharacterStyle>(reader, m_CharacterStyles) && ReadStyleList<ZQCParagraphStyle>(reader, m_ParagraphStyles);
}

ZQCCharacterStyle* ZQCStyleTable::FindCharacterStyle(int id)
{
    for (ZQCCharacterStyle* style = m_CharacterStyles.First(); style != nullptr; style = m_CharacterStyles.Next(style)) {
        if (style->m_Id == id)
            return style;
    }
    return nullptr;
}

ZQCParagraphStyle* ZQCStyleTable::FindParagraphStyle(int id)
{
    for (ZQCParagraphStyle* style = m_ParagraphStyles.First(); style != nullptr; style = m_ParagraphStyles.Next(style)) {
        if (style->m_Id == id)
            return style;
    }
    return nullptr;
}
