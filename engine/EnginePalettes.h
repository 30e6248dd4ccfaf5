// The engine's palettes: the one it realises and the default one, both owned, with the pop-up
// caption colour map made from the current one.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

namespace zq {

class EnginePalettes {
public:
    EnginePalettes() = default;
    // Deletes the palettes.
    ~EnginePalettes() { Release(); }
    EnginePalettes(const EnginePalettes&) = delete;
    EnginePalettes& operator=(const EnginePalettes&) = delete;

    // A palette made from the "PALETTE" resource of the id (a LOGPALETTE image of 1 to 256
    // entries), or null when there is none or it does not hold together.
    static HPALETTE Load(int id);
    // The start-up palette: the "PALETTE" resource of the id, else the colours of the bitmap
    // resource of the id, becoming the current and the default palette. False, after messages 1019
    // (in an OK box) and 1037, when neither exists.
    ZQCBool LoadStartPalette(int id);

    HPALETTE GetCurrent() const { return m_Current; }
    HPALETTE GetDefault() const { return m_Default; }
    // Makes the palette current (and default when asked), owned from then on, and answers the
    // previous current palette; a palette that is neither current nor default any more is the
    // caller's again.
    HPALETTE Select(HPALETTE palette, ZQCBool alsoDefault);
    // Deletes the current and the default palette, each once.
    void Release();

    // The pop-up caption colour map (256 entries), made from the current palette on first use;
    // null when it cannot be made.
    const std::uint16_t* BuildCaptionColourMap();
    const std::uint16_t* GetCaptionColourMap() const { return m_CaptionColourMap.get(); }
    void ReleaseCaptionColourMap() { m_CaptionColourMap.reset(); }

private:
    HPALETTE m_Current { nullptr };
    HPALETTE m_Default { nullptr };
    std::unique_ptr<std::uint16_t[]> m_CaptionColourMap;
};

}
