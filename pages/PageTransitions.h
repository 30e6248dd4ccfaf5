// The transition keywords that page data names by index, with the effect code of each, the
// keywords of the second list that pop-up pages open with, and the arithmetic the effects share:
// the strip sizes of wipes and slides and the shift register that orders the dissolve.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <array>
#include <cstdint>

namespace zq {

struct TransitionKeyword {
    const char* keyword;
    std::int32_t code;
};

inline constexpr std::array<TransitionKeyword, 18> TransitionKeywords { {
    { "none", 0 }, { "zoom", 0 }, { "wipeleft", 4 }, { "wiperight", 5 }, { "slideleft", 8 }, { "slideup", 6 },
    { "slidedown", 7 }, { "slideright", 9 }, { "dither", 10 }, { "trn_L", 8 }, { "trn_R", 9 }, { "trn_U", 6 },
    { "trn_D", 7 }, { "trn_MZ", 18 }, { "trn_A", 10 }, { "trn_DIS", 10 }, { "trn_G", 18 }, { "navOpen", 18 },
} };

inline constexpr std::array<const char*, 8> OpenTransitionKeywords {
    "none", "zoom", "trn_MZ", "trn_A", "trn_G", "navOpen", "liftup", "liftdwn",
};

// The effect code that plays no picture: the page change sounds its navigation sound instead.
inline constexpr std::int32_t kSoundTransitionCode = 18;

// The effect codes.
namespace transition {
inline constexpr std::int32_t Copy = 0;
inline constexpr std::int32_t Zoom = 1;
inline constexpr std::int32_t WipeUp = 2;
inline constexpr std::int32_t WipeDown = 3;
inline constexpr std::int32_t WipeLeft = 4;
inline constexpr std::int32_t WipeRight = 5;
inline constexpr std::int32_t SlideUp = 6;
inline constexpr std::int32_t SlideDown = 7;
inline constexpr std::int32_t SlideLeft = 8;
inline constexpr std::int32_t SlideRight = 9;
inline constexpr std::int32_t Dissolve = 10;
inline constexpr std::int32_t DissolveToo = 11;
inline constexpr std::int32_t CloseIn = 12;
inline constexpr std::int32_t PushUp = 13;
inline constexpr std::int32_t UnrollDown = 14;
inline constexpr std::int32_t FadeWhite = 15;
inline constexpr std::int32_t FadeBlack = 16;
inline constexpr std::int32_t CentreReveal = 19;
}

// Whether the code is a slide, whose source image holds the old and the new picture.
inline bool IsSlideCode(std::int32_t code)
{
    return code >= transition::SlideUp && code <= transition::SlideRight;
}

// The keyword of an index of the first list, or null outside it.
inline const char* TransitionKeywordAt(std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < TransitionKeywords.size() ? TransitionKeywords[static_cast<std::size_t>(index)].keyword
                                                                                    : nullptr;
}

// The keyword of an index of the second list, or null outside it.
inline const char* OpenTransitionKeywordAt(std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < OpenTransitionKeywords.size() ? OpenTransitionKeywords[static_cast<std::size_t>(index)]
                                                                                        : nullptr;
}

// The measured slide rate before any slide has run.
inline constexpr std::uint32_t kFirstSlideRate = 256;
// The time a slide takes when its caller names none.
inline constexpr std::uint32_t kDefaultSlideMs = 750;

}

// The effect code of the keyword at the index; 0 for an index outside the table.
inline std::int32_t TransitionCodeAt(std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < zq::TransitionKeywords.size() ? zq::TransitionKeywords[static_cast<std::size_t>(index)].code
                                                                                        : 0;
}

// The first index whose effect code is the code; -1 when none has it.
inline std::int32_t TransitionIndexFromCode(std::int32_t code)
{
    for (std::size_t i = 0; i < zq::TransitionKeywords.size(); ++i)
        if (zq::TransitionKeywords[i].code == code)
            return static_cast<std::int32_t>(i);
    return -1;
}

// The index of the keyword, letter case aside; -1 when the table lacks it (or for null).
std::int32_t TransitionIndexFromName(const char* keyword);
// The effect code of the keyword: TransitionCodeAt of its index, so 0 for an unknown keyword.
inline std::int32_t TransitionCodeFromName(const char* keyword)
{
    return TransitionCodeAt(TransitionIndexFromName(keyword));
}

// The strip of a wipe: an area of the reference size (640 wide, 460 high) is crossed in steps
// strips; at least 1, and 1 for a side of 0 or less.
std::int32_t SlideStepCount(std::int32_t width, std::int32_t height, std::int32_t steps, ZQCBool vertical);

// The step of a slide of duration ms (0: the default 750 ms) at the measured rate (the
// milliseconds of one step scaled by 2^20 and divided by the area): so many pixels that the steps
// fill the duration. Computed in 64 bits; at least 1 for a side of 1 or more; with fewer than 10
// steps of over 200 ms each under the default duration, the whole side in one step.
std::int32_t SlideStepSize(std::int32_t width, std::int32_t height, std::uint32_t duration, std::uint32_t rate, ZQCBool vertical);

// The rate a slide measured: the average step time (total / steps) scaled by 2^20 and divided by
// the area, in 64 bits and held at 0xFFFFFFFF; the rate unchanged for no steps or no area.
std::uint32_t MeasuredSlideRate(std::uint64_t totalMs, std::uint32_t steps, std::int64_t area, std::uint32_t rate);

// The number of significant bits of n (0 for 0).
int HighestBitIndex(std::uint32_t n);

// The feedback mask of a maximal-length shift register of the bit count: every value from 1 to
// 2^count - 1 comes once before the register is back at 1. 0 for counts below 2 or above 32.
std::uint32_t DissolveTapMask(int bitCount);

// Steps the register on and copies the byte at each position it names below limit from source
// to destination (positions count bytes from the start of the buffers, row padding included),
// until count bytes were copied or the register is back at 1; answers the register, so the next
// call goes on with the sequence. Position 0 never comes.
std::uint32_t DissolvePixels(const BYTE* source, BYTE* destination, std::uint32_t limit, std::uint32_t registerValue, std::uint32_t mask,
    std::uint32_t count);
