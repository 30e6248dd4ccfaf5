// The font description, the font cache and the text attribute scope object.
#include "graphics/ZQCFont.h"

#include "foundation/Allocation.h"

#include <cstring>
#include <memory>

namespace {

// Copies at most size - 1 bytes of text into a zero-filled face buffer of size bytes, so the face
// always ends with a NUL; text may itself be a full buffer without one.
void CopyFaceName(char* face, std::size_t size, const char* text)
{
    std::memcpy(face, text, strnlen(text, size - 1));
}

}

// Goes through the setters so that their defaults apply here too: a height of 0 becomes 12 and a
// weight of 0 becomes 400.
ZQCFontSpec::ZQCFontSpec(std::int32_t family, int height, int weight, bool italic)
{
    m_CharMap = 0;
    SetFamily(family);
    SetHeight(height);
    SetWeight(weight);
    m_Width = 0;
    SetItalic(italic);
}

void ZQCFontSpec::SetFamily(std::int32_t family)
{
    // Family 0 marks a font chosen by face name, so a request for 0 becomes family 1. Clearing the
    // name keeps an earlier SetFaceName from leaving anything behind.
    m_Family = family == 0 ? 1 : family;
    std::memset(m_FaceName, 0, sizeof m_FaceName);
}

void ZQCFontSpec::SetFaceName(const char* name)
{
    // CopyFaceName needs a zeroed buffer. As the clearing comes first, name must not point into
    // this object's own face name. A null name leaves an empty face with family 0.
    std::memset(m_FaceName, 0, sizeof m_FaceName);
    if (name != nullptr)
        CopyFaceName(m_FaceName, FaceSize, name);
    m_Family = 0;
}

void ZQCFontSpec::SetHeight(int height)
{
    // The stored height is positive, which GDI takes as the height of the character cell; a
    // negative one would mean the character height without internal leading.
    m_Height = static_cast<std::int16_t>(height <= 0 ? 12 : height);
}

void ZQCFontSpec::SetWidth(int width)
{
    // Zero lets GDI pick the width that suits the height.
    m_Width = static_cast<std::int16_t>(width <= 0 ? 0 : width);
}

void ZQCFontSpec::SetWeight(int weight)
{
    m_Weight = static_cast<std::int16_t>(weight <= 0 ? 400 : weight);
}

void ZQCFontSpec::SetItalic(bool italic)
{
    m_Flags = italic ? (m_Flags | 1u) : (m_Flags & ~1u);
}

// The character map and the flags other than italic are not compared. GetLogFont does not use them
// either, so specs that differ only there can share one cached font.
ZQCBool ZQCFontSpec::operator==(const ZQCFontSpec& other) const
{
    if (m_Family != other.m_Family || m_Height != other.m_Height || m_Width != other.m_Width || m_Weight != other.m_Weight
        || IsItalic() != other.IsItalic())
        return false;
    // The name counts only for family 0, and case matters: "Arial" and "arial" get separate cache
    // entries.
    return m_Family != 0 || std::strncmp(m_FaceName, other.m_FaceName, FaceSize) == 0;
}

void ZQCFontSpec::GetLogFont(LOGFONTA& font) const
{
    // Clearing the whole structure also gives CopyFaceName the zero-filled buffer it needs.
    font = LOGFONTA {};
    font.lfHeight = m_Height;
    font.lfWidth = m_Width;
    font.lfWeight = m_Weight;
    font.lfItalic = IsItalic() ? 1 : 0;
    struct FamilyFace {
        const char* face;
        BYTE charSet;
        BYTE pitchAndFamily;
    };
    // Indexed by family number, so the order of the rows is fixed: 1 is Times New Roman and 4 is
    // System. Row 0 has no face and stands for the stored name.
    static constexpr FamilyFace Families[] = {
        { nullptr, DEFAULT_CHARSET, DEFAULT_PITCH },
        { "Times New Roman", ANSI_CHARSET, FF_ROMAN | VARIABLE_PITCH },
        { "Arial", ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH },
        { "Symbol", SYMBOL_CHARSET, FF_ROMAN | VARIABLE_PITCH },
        { "System", ANSI_CHARSET, DEFAULT_PITCH },
    };
    // A family outside the table draws as a named face with whatever name is stored (none).
    const FamilyFace& family = m_Family >= 1 && m_Family <= 4 ? Families[m_Family] : Families[0];
    const char* face = family.face != nullptr ? family.face : m_FaceName;
    CopyFaceName(font.lfFaceName, LF_FACESIZE, face);
    font.lfCharSet = family.charSet;
    font.lfPitchAndFamily = family.pitchAndFamily;
}

ZQCFont::~ZQCFont()
{
    if (m_Font != nullptr)
        DeleteObject(m_Font);
}

void ZQCFont::Create(const ZQCFontSpec& spec)
{
    m_Spec = spec;
    LOGFONTA description;
    spec.GetLogFont(description);
    // The old handle dies here, so it must not be selected into a DC when Create is called again.
    if (m_Font != nullptr)
        DeleteObject(m_Font);
    m_Font = CreateFontIndirectA(&description);
}

ZQCFontCache::ZQCFontCache()
{
    m_Default = Find(ZQCFontSpec(1, 12, 400, false));
}

// Searches the list for an equal spec before making a font, so equal specs share one GDI handle.
// The list owns the fonts and callers get a plain pointer; null means that memory ran out.
ZQCFont* ZQCFontCache::Find(const ZQCFontSpec& spec)
{
    for (ZQCFont* font = m_Fonts.First(); font != nullptr; font = m_Fonts.Next(font))
        if (font->GetSpec() == spec)
            return font;
    std::unique_ptr<ZQCFont> made = zq::MakeNoThrow<ZQCFont>();
    if (made == nullptr)
        return nullptr;
    made->Create(spec);
    // Taken before the move, which leaves made empty.
    ZQCFont* font = made.get();
    return m_Fonts.Prepend(std::move(made)) ? font : nullptr;
}

int ZQCFontCache::GetCount() const
{
    return m_Fonts.GetCount();
}

ZQCFontId::ZQCFontId() : m_Font(zq::GetFontCache().GetDefaultFont()) { }

ZQCFontId::ZQCFontId(const ZQCFontSpec& spec) : m_Font(zq::GetFontCache().Find(spec)) { }

ZQCTextAttributeSaver::ZQCTextAttributeSaver(
    HDC dc, const ZQCFontId& font, const ZQCColour& text, const ZQCColour& background, ZQCBool transparent)
    : m_DC(dc)
{
    // Without a handle the DC keeps whatever font it has.
    if (font.GetHandle() != nullptr)
        m_PreviousFont = SelectObject(dc, font.GetHandle());
    SetTextColor(dc, text.ToPaletteRGB());
    SetBkColor(dc, background.ToPaletteRGB());
    SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
    // Text coordinates now name the baseline, which DrawTextAligned relies on when it adds the
    // ascent to the top.
    SetTextAlign(dc, TA_BASELINE);
}

ZQCTextAttributeSaver::~ZQCTextAttributeSaver()
{
    // Only the font goes back; the colours, background mode and alignment stay as the constructor
    // set them.
    if (m_PreviousFont != nullptr)
        SelectObject(m_DC, m_PreviousFont);
}
