// Fonts of the slate text primitives: the font description, the run's cache that makes
// one GDI font per distinct description, and the scope object that puts a font and its text
// colours into a device context.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Gdi.h"

#include <cstdint>

// A font family or face, a size, a weight and an italic flag. Family 0 names the face in
// m_FaceName; 1 "Times New Roman", 2 "Arial", 3 "Symbol", 4 "System".
class ZQCFontSpec : public ZQCObject {
public:
    static constexpr int FaceSize = 32;

    // Family 1, height 12, weight 400, upright.
    ZQCFontSpec() : ZQCFontSpec(1, 12, 400, false) { }
    ZQCFontSpec(std::int32_t family, int height, int weight, bool italic);
    ~ZQCFontSpec() override = default;

    // Stores the family (0 becomes 1) and clears the face name.
    void SetFamily(std::int32_t family);
    // Keeps at most 31 characters of the name and selects family 0.
    void SetFaceName(const char* name);
    // A height of 0 or less becomes 12, a width below 0 becomes 0 (chosen by the system), a weight
    // of 0 or less becomes 400.
    void SetHeight(int height);
    void SetWidth(int width);
    void SetWeight(int weight);
    void SetBold(bool bold) { SetWeight(bold ? 700 : 400); }
    void SetItalic(bool italic);

    std::int32_t GetFamily() const { return m_Family; }
    const char* GetFaceName() const { return m_FaceName; }
    std::int16_t GetHeight() const { return m_Height; }
    std::int16_t GetWidth() const { return m_Width; }
    std::int16_t GetWeight() const { return m_Weight; }
    bool IsItalic() const { return (m_Flags & 1) != 0; }

    // Same family, height, width, weight and italic bit, and for family 0 the same face name byte
    // for byte (letter case counts); the stored face name of other families is not compared.
    ZQCBool operator==(const ZQCFontSpec& other) const;

    // The GDI description: a positive lfHeight (the cell height) and the family's face, character
    // set and pitch.
    void GetLogFont(LOGFONTA& font) const;

private:
    std::int32_t m_Family { 1 };
    char m_FaceName[FaceSize] {};
    std::int16_t m_Height { 12 };
    std::int16_t m_Width { 0 };
    std::int16_t m_Weight { 400 };
    std::uint32_t m_Flags { 0 };
    std::int32_t m_CharMap { 0 };
};

// One cache entry: the description and the GDI font made from it, deleted with the entry.
class ZQCFont : public ZQCObject {
public:
    ZQCFont() = default;
    ZQCFont(const ZQCFont&) = delete;
    ZQCFont& operator=(const ZQCFont&) = delete;
    ~ZQCFont() override;

    // Copies the description and makes its GDI font (null when GDI refuses it).
    void Create(const ZQCFontSpec& spec);

    const ZQCFontSpec& GetSpec() const { return m_Spec; }
    HFONT GetHandle() const { return m_Font; }

private:
    ZQCFontSpec m_Spec;
    HFONT m_Font { nullptr };
};

// The fonts of the whole run, newest first, and the default font (family 1, height 12, weight
// 400, upright). Entries live until the cache is destroyed, so references to them stay good.
class ZQCFontCache : public ZQCObject {
public:
    ZQCFontCache();
    ZQCFontCache(const ZQCFontCache&) = delete;
    ZQCFontCache& operator=(const ZQCFontCache&) = delete;
    ~ZQCFontCache() override = default;

    // The entry equal to spec, made and put first when there is none; null when memory runs out.
    ZQCFont* Find(const ZQCFontSpec& spec);
    ZQCFont* GetDefaultFont() const { return m_Default; }
    int GetCount() const;

private:
    // Newest first; owns the entries.
    ZQCOwningList<ZQCFont> m_Fonts;
    ZQCFont* m_Default { nullptr };
};

// A reference to a cache entry, never owning it: the cache's default font, or the entry of a
// description.
class ZQCFontId {
public:
    ZQCFontId();
    explicit ZQCFontId(const ZQCFontSpec& spec);
    explicit ZQCFontId(ZQCFont* font) : m_Font(font) { }

    ZQCFont* GetFont() const { return m_Font; }
    HFONT GetHandle() const { return m_Font != nullptr ? m_Font->GetHandle() : nullptr; }
    bool operator==(const ZQCFontId& other) const { return m_Font == other.m_Font; }

private:
    ZQCFont* m_Font { nullptr };
};

// Selects the font into the DC and sets the text and background colours (palette-relative), the
// background mode and TA_BASELINE. Its end puts back only the previous font: the colours, mode
// and alignment stay as set, which later drawing on the same DC relies on.
class ZQCTextAttributeSaver {
public:
    ZQCTextAttributeSaver(HDC dc, const ZQCFontId& font, const ZQCColour& text, const ZQCColour& background, ZQCBool transparent);
    ZQCTextAttributeSaver(const ZQCTextAttributeSaver&) = delete;
    ZQCTextAttributeSaver& operator=(const ZQCTextAttributeSaver&) = delete;
    ~ZQCTextAttributeSaver();

private:
    HDC m_DC;
    HGDIOBJ m_PreviousFont { nullptr };
};

namespace zq {

// The run's font cache, made with its default font on first use and destroyed with the graphics
// state, after every slate is gone.
ZQCFontCache& GetFontCache();

}
