// The arithmetic of the page transitions: keyword lookups, strip and step sizes, the measured slide
// rate, and the shift register of the dissolve.
#include "pages/PageTransitions.h"

#include "foundation/ZQCString.h"

#include <algorithm>
#include <bit>

namespace {

// The reference sizes: an area this wide or high is crossed in the asked number of strips.
constexpr std::int64_t kReferenceWidth = 640;
constexpr std::int64_t kReferenceHeight = 460;
// A slide whose steps each take longer than this tenth of it jumps in one step.
constexpr std::uint64_t kSlowSlideMs = 2000;
constexpr std::uint64_t kRateScale = std::uint64_t { 1 } << 20;

// The taps of a maximal-length register for each bit count, lowest tap in bit 0.
constexpr std::uint8_t kTaps[33] { 0, 0, 3, 3, 3, 5, 3, 3, 23, 17, 9, 5, 101, 27, 53, 3, 45, 9, 129, 57, 9, 5, 3, 33, 27, 9, 113, 57, 9,
    5, 101, 9, 163 };

}

std::int32_t TransitionIndexFromName(const char* keyword)
{
    if (keyword == nullptr)
        return -1;
    for (std::size_t i = 0; i < zq::TransitionKeywords.size(); ++i)
        if (zq::CompareNoCase(zq::TransitionKeywords[i].keyword, keyword) == 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t SlideStepCount(std::int32_t width, std::int32_t height, std::int32_t steps, ZQCBool vertical)
{
    const std::int64_t side = vertical ? height : width;
    if (side <= 0)
        return 1;
    const std::int64_t strips = static_cast<std::int64_t>(steps) * (vertical ? kReferenceHeight : kReferenceWidth) / side;
    if (strips <= 0)
        return 1;
    return static_cast<std::int32_t>(std::max<std::int64_t>(side / strips, 1));
}

std::int32_t SlideStepSize(std::int32_t width, std::int32_t height, std::uint32_t duration, std::uint32_t rate, ZQCBool vertical)
{
    const std::int64_t side = vertical ? height : width;
    if (width <= 0 || height <= 0)
        return static_cast<std::int32_t>(std::max<std::int64_t>(side, 1));
    std::uint64_t expected = (static_cast<std::uint64_t>(rate) * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)) >> 20;
    expected = std::max<std::uint64_t>(expected, 1);
    std::uint64_t steps = 0;
    if (duration != 0) {
        steps = std::max<std::uint64_t>(duration / expected, 1);
    } else {
        steps = std::max<std::uint64_t>(zq::kDefaultSlideMs / expected, 1);
        if (steps < 10 && 10 * expected > kSlowSlideMs)
            steps = 1;
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(side / static_cast<std::int64_t>(std::min<std::uint64_t>(steps, 0x7FFFFFFF)), 1));
}

std::uint32_t MeasuredSlideRate(std::uint64_t totalMs, std::uint32_t steps, std::int64_t area, std::uint32_t rate)
{
    if (steps == 0 || area <= 0)
        return rate;
    const std::uint64_t average = totalMs / steps;
    // The scaled average fits 64 bits for any step time a 32-bit clock can measure.
    const std::uint64_t measured = average * kRateScale / static_cast<std::uint64_t>(area);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(measured, 0xFFFFFFFFu));
}

int HighestBitIndex(std::uint32_t n)
{
    return std::bit_width(n);
}

std::uint32_t DissolveTapMask(int bitCount)
{
    if (bitCount < 2 || bitCount > 32 || kTaps[bitCount] == 0)
        return 0;
    const std::uint32_t taps = kTaps[bitCount];
    return taps << (bitCount - std::bit_width(taps));
}

std::uint32_t DissolvePixels(const BYTE* source, BYTE* destination, std::uint32_t limit, std::uint32_t registerValue, std::uint32_t mask,
    std::uint32_t count)
{
    // A register at 0, or with no taps, would never come back to 1.
    if (registerValue == 0 || mask == 0)
        return 1;
    std::uint32_t r = registerValue;
    do {
        r = (r & 1) != 0 ? (r >> 1) ^ mask : r >> 1;
        if (r < limit) {
            destination[r] = source[r];
            if (--count == 0)
                break;
        }
    } while (r != 1);
    return r;
}
