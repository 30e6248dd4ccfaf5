// Number, point and rectangle texts.
#include "foundation/NumberText.h"

#include "foundation/ZQCList.h"

#include <cstring>

namespace {

// IsCharInSet tests against this set when TrimChars cuts the ends. NextToken splits at space, tab
// or comma instead, so a line break inside a text stays in the token.
constexpr const char* Blanks = " \t\n\r";
// Limits the length, not the value: "9999999999" counts as an integer text, though TextToInt wraps
// it to 1410065407.
constexpr int MaxIntegerDigits = 10;

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// One token of rest as an integer, 0 when there is none.
std::int32_t NextNumber(ZQCString& rest)
{
    ZQCString token;
    // The token is consumed even when it holds no number, so "abc, 7" gives 0 and then 7 on the
    // next call.
    return NextToken(token, rest) ? TextToInt(token.GetText()) : 0;
}

}

char* IntToText(std::int32_t value, char* end)
{
    *end = '\0';
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* start = end;
    // The body runs at least once, so 0 is written as "0" and not as an empty text.
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--start = '-';
    return start;
}

std::int32_t TextToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    // Steps over one sign of either kind; a second one ends the number, so "--5" reads as 0.
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    std::uint32_t value = 0;
    for (; IsDigit(*text); ++text)
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    // Negating in unsigned arithmetic keeps the wrap-around defined: "-2147483648" collects
    // 2147483648, which is its own negative modulo 2^32.
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

ZQCBool IsCharInSet(char character, const char* set)
{
    // strchr also finds the terminating zero of the set, so the zero character has to be ruled out
    // first.
    return character != '\0' && set != nullptr && std::strchr(set, character) != nullptr;
}

void TrimChars(ZQCString& text, const char* extra)
{
    const char* start = text.GetText();
    if (start == nullptr || *start == '\0')
        return;
    const auto trimmed = [extra](char character) { return IsCharInSet(character, Blanks) || IsCharInSet(character, extra); };
    const char* end = start + text.GetLength();
    // A text made up of trimmed characters alone ends with start equal to end, which also stops
    // the second loop and yields an empty slice.
    while (start < end && trimmed(*start))
        ++start;
    while (end > start && trimmed(end[-1]))
        --end;
    if (start == text.GetText() && end == start + text.GetLength())
        return;
    text = text.SliceOf(start, end);
}

ZQCBool IsIntegerText(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    if (*text == '-' || *text == '+')
        ++text;
    int digits = 0;
    for (; IsDigit(*text); ++text)
        ++digits;
    return *text == '\0' && digits >= 1 && digits <= MaxIntegerDigits;
}

ZQCBool IsRealText(const char* text)
{
    // Integer texts are excluded here, but one with too many digits is not: "12345678901" has 11,
    // fails IsIntegerText and passes as a real text.
    if (text == nullptr || *text == '\0' || IsIntegerText(text))
        return false;
    if (*text == '-' || *text == '+')
        ++text;
    if (*text == '\0')
        return false;
    bool point = false;
    for (; *text != '\0'; ++text) {
        // The exponent needs digits of its own: "1.5e-3" passes because "-3" is an integer text,
        // "1e" fails because nothing follows.
        if (*text == 'e' || *text == 'E')
            return IsIntegerText(text + 1);
        if (*text == '.' && !point)
            point = true;
        else if (!IsDigit(*text))
            return false;
    }
    return true;
}

ZQCBool NextToken(ZQCString& token, ZQCString& rest)
{
    // Separators in a row count as one, so "1,,2" gives the tokens "1" and "2" with no empty token
    // between.
    TrimChars(rest, ",");
    if (rest.IsEmpty()) {
        token = "";
        return false;
    }
    const char* text = rest.GetText();
    const char* end = text;
    while (*end != '\0' && *end != ' ' && *end != '\t' && *end != ',')
        ++end;
    // text and end point into rest's characters, so the token is cut before rest is replaced.
    token = rest.SliceOf(text, end);
    rest = rest.FromPointer(end);
    return true;
}

ZQCString PointToText(const ZQCPoint& point)
{
    char x[IntTextSize];
    char y[IntTextSize];
    // The last byte of the buffer takes the terminating zero, which leaves the 11 bytes before it
    // for the digits and sign.
    ZQCString text = IntToText(point.m_X, x + IntTextSize - 1);
    text += ", ";
    text += IntToText(point.m_Y, y + IntTextSize - 1);
    return text;
}

ZQCString RectToText(const ZQCRect& rect)
{
    const std::int32_t edges[] = { rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom };
    ZQCString text;
    for (std::int32_t edge : edges) {
        char digits[IntTextSize];
        // IntToText writes at least one digit, so text is empty only before the first edge.
        if (!text.IsEmpty())
            text += ", ";
        text += IntToText(edge, digits + IntTextSize - 1);
    }
    return text;
}

ZQCString PointListToText(ZQCPointList& points)
{
    ZQCString text;
    for (ZQCPoint* point = points.First(); point != nullptr; point = points.Next(point)) {
        text += PointToText(*point);
        text += "; ";
    }
    return text;
}

ZQCPoint TextToPoint(const ZQCStringRef& text)
{
    ZQCString rest(text);
    // Each number is read in its own statement because the order in which constructor arguments
    // are evaluated is not fixed, and every call advances rest.
    const std::int32_t x = NextNumber(rest);
    const std::int32_t y = NextNumber(rest);
    return ZQCPoint(x, y);
}

ZQCRect TextToRect(const ZQCStringRef& text)
{
    ZQCString rest(text);
    // The order is left, top, right, bottom, as RectToText writes it; "5 6" gives 5, 6, 0, 0.
    const std::int32_t left = NextNumber(rest);
    const std::int32_t top = NextNumber(rest);
    const std::int32_t right = NextNumber(rest);
    const std::int32_t bottom = NextNumber(rest);
    return ZQCRect(left, top, right, bottom);
}
