// The palette actions: FadePaletteToColour animates the screen's palette towards one colour,
// FadeColourToPalette animates it back to the title's standard palette, and ChangePalette installs
// one of four stored palettes at once and has every open page repainted. The fades work on a
// palette device only; each action finishes within its Execute.
#pragma once

#include "actions/ActionKinds.h"
#include "foundation/ZQCColour.h"

#include <cstdint>

class ZQCFadePaletteToColourAction : public ZQCKeywordAction {
public:
    ZQCFadePaletteToColourAction() : ZQCKeywordAction(zq::act::FadePaletteToColour, NULL_RES) { }

    // Three bytes, red, green and blue; the owner becomes the action's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Fades entries 10-245 of the current page window's palette to the colour, a step every 2 ms,
    // and makes the faded palette the engine's current and default one. False, changing nothing,
    // with no current page window, on a device without a palette or when no palette can be made.
    ZQCBool Execute() override;

    ZQCColour m_Colour;
};

class ZQCFadeColourToPaletteAction : public ZQCKeywordAction {
public:
    ZQCFadeColourToPaletteAction() : ZQCKeywordAction(zq::act::FadeColourToPalette, NULL_RES) { }

    // Stores nothing; the owner is recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override { return ReadOwnerOnly(reader, owner); }
    // Fades entries 10-245 of the screen back to the title's standard palette, made anew from the
    // program's "PALETTE" 1907 (else bitmap 1907's colours), which becomes the engine's current and
    // default palette. False as the fade to a colour is.
    ZQCBool Execute() override;
};

class ZQCChangePaletteAction : public ZQCKeywordAction {
public:
    ZQCChangePaletteAction() : ZQCKeywordAction(zq::act::ChangePalette, NULL_RES) { }

    // BE16 palette number, sign-extended.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Makes the palette of the number (0: bitmap 1907's colours, 1-3: bitmaps 103-105's) the
    // engine's current and default one, realises it and has every open page window repainted. A
    // number outside 0-3, or a palette that cannot be made, reports message 1037 and answers
    // false with the palette in use kept; so does a run with no current page window.
    ZQCBool Execute() override;
    ZQCBool SetParameters(std::int32_t paletteNumber);

    std::int32_t m_PaletteNumber { 0 };
};
