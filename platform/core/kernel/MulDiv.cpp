// MulDiv: a product over a quotient in 64 bits, rounded as Win32 rounds it.
#include "platform/win32/Gdi.h"

#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    // Round half away from zero: add half the divisor's magnitude in the product's direction.
    const std::int64_t magnitude = (product < 0 ? -product : product) + (divisor < 0 ? -divisor : divisor) / 2;
    std::int64_t result = magnitude / (divisor < 0 ? -divisor : divisor);
    if ((product < 0) != (divisor < 0))
        result = -result;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}
