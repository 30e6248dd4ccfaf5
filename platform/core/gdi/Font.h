// Logical fonts resolved to real faces: the usual Windows faces map to metric-compatible ones,
// found in the cache's own table of face files or by fontconfig, which also picks any other face;
// FreeType renders its glyphs without anti-aliasing, and the metrics are
// worked out the way a palette display's font mapper reports them.
#pragma once

#include "platform/core/gdi/GdiObjects.h"

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// One rendered character: a 1-bit mask (most significant bit first, rows top-down) placed
// relative to the pen position on the baseline.
struct Glyph {
    // The mask is rendered; the advance is known from then on too.
    bool ready = false;
    // The advance is known, the mask perhaps not yet rendered.
    bool measured = false;
    // How far the pen moves, in pixels.
    int advance = 0;
    // Left edge of the mask from the pen, and its top row above the baseline.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<BYTE> bits;

    bool IsSet(int x, int y) const { return (bits[static_cast<std::size_t>(y) * pitch + (x >> 3)] & (0x80 >> (x & 7))) != 0; }
};

// A face at one size, with its metrics and the glyphs of the 256 Windows-1252 codes: each glyph's
// advance worked out when text is first measured with it, its mask rendered when it is first drawn,
// and both kept.
class RealisedFont {
public:
    virtual ~RealisedFont() = default;
    RealisedFont(const RealisedFont&) = delete;
    RealisedFont& operator=(const RealisedFont&) = delete;

    const TEXTMETRICA& Metrics() const { return m_Metrics; }
    // The family of the face chosen, as fontconfig names it.
    const std::string& Family() const { return m_Family; }
    // The file the face was read from; empty for the stand-in of blank glyphs.
    const std::string& File() const { return m_File; }
    // Where an underline goes: its top row below the baseline, and its thickness (at least 1).
    int UnderlineOffset() const { return m_UnderlineOffset; }
    int UnderlineThickness() const { return m_UnderlineThickness; }

    const Glyph& GlyphFor(BYTE code)
    {
        Glyph& glyph = m_Glyphs[code];
        if (!glyph.ready) {
            Render(code, glyph);
            glyph.ready = true;
            glyph.measured = true;
            m_GlyphBytes += glyph.bits.size();
        }
        return glyph;
    }

    // How far the glyph of the code moves the pen, the mask left unrendered.
    int AdvanceOf(BYTE code)
    {
        Glyph& glyph = m_Glyphs[code];
        if (!glyph.measured) {
            glyph.advance = MeasureAdvance(code);
            glyph.measured = true;
        }
        return glyph.advance;
    }

    // The bytes of the glyph masks rendered so far.
    std::size_t GlyphBytes() const { return m_GlyphBytes; }

    // The summed advances of count bytes of text.
    long Advance(const char* text, std::size_t count)
    {
        long total = 0;
        for (std::size_t i = 0; i < count; ++i)
            total += AdvanceOf(static_cast<BYTE>(text[i]));
        return total;
    }

protected:
    RealisedFont() = default;
    // Fills glyph for one code; a code the face lacks gets the face's missing-glyph shape.
    virtual void Render(BYTE code, Glyph& glyph) = 0;
    // The advance Render gives the code's glyph, worked out without rendering it.
    virtual int MeasureAdvance(BYTE code) = 0;

    TEXTMETRICA m_Metrics {};
    std::string m_Family;
    std::string m_File;
    int m_UnderlineOffset = 1;
    int m_UnderlineThickness = 1;

private:
    Glyph m_Glyphs[256];
    std::size_t m_GlyphBytes = 0;
};

// The realised form of a logical font, made on its first use. Logical fonts with the same
// description share one while any of them exists; deleting the last lets the face and its glyphs
// go, except for the few fonts realised most recently (RecentFontLimit), which the cache keeps
// for a font of the same description made again soon after, within RecentGlyphByteLimit bytes of
// glyphs. However many fonts a title makes, what stays is what its live fonts use and that much.
// When no face at all can be loaded, a font of empty glyphs with plausible metrics stands in, so
// text calls still answer (a log line says so once).
RealisedFont& Realise(GdiFont& font);

constexpr std::size_t RecentFontLimit = 16;
constexpr std::size_t RecentGlyphByteLimit = 8u << 20;

// What the font cache holds now: the realised fonts alive (in use or recent) and the bytes of
// their glyph masks.
struct FontCacheUse {
    std::size_t fonts = 0;
    std::size_t glyphBytes = 0;
};
FontCacheUse MeasureFontCache();

// The description the stock system font has.
LOGFONTA SystemFontDescription();

}
