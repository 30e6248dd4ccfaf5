// The transition keywords that page data names by index, with the effect code of each, and the
// keywords of the second list that pop-up pages open with.
#pragma once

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
