// The small conversions between numbers, points and rectangles and their texts that the script
// built-ins and the sprites' text properties share: decimal digits written backwards into a
// buffer, integer texts read with wrap-around, trimming, tokens separated by blanks or commas,
// and the tests that tell integer and real texts apart.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCPointList;

// Room for the longest text IntToText writes ("-2147483648") and its terminating zero.
inline constexpr int IntTextSize = 12;

// Writes the decimal digits of the value, with a leading '-' when it is negative, so that they end
// just before end, where a terminating zero is put. end must have IntTextSize - 1 writable bytes
// before it. Answers where the text starts.
char* IntToText(std::int32_t value, char* end);
// An optional '-' or '+', then the decimal digits up to the first other character; 0 when there
// are none. The value wraps around modulo 2^32, as 32-bit arithmetic does. Null reads as "".
std::int32_t TextToInt(const char* text);
// Removes from both ends every character of " \t\n\r" and of extra (which may be null).
void TrimChars(ZQCString& text, const char* extra);
// Whether the character occurs in the set; a null set and the zero character hold nothing.
ZQCBool IsCharInSet(char character, const char* set);
// Not empty: an optional sign, then 1 to 10 decimal digits and nothing else.
ZQCBool IsIntegerText(const char* text);
// Not an integer text and not empty: an optional sign, at least one more character, every
// character a digit except at most one '.', until an 'e' or 'E' whose rest is an integer text.
ZQCBool IsRealText(const char* text);
// Trims rest (',' counted as blank); false, with the token emptied, when nothing is left.
// Otherwise the token is rest up to its first space, tab or comma and rest keeps the text from
// that character on.
ZQCBool NextToken(ZQCString& token, ZQCString& rest);
// "x, y"; "left, top, right, bottom"; and "x, y; " for every point of the list.
ZQCString PointToText(const ZQCPoint& point);
ZQCString RectToText(const ZQCRect& rect);
ZQCString PointListToText(ZQCPointList& points);
// The first two (up to four) tokens as integers, 16 bits kept; a missing token gives 0.
ZQCPoint TextToPoint(const ZQCStringRef& text);
ZQCRect TextToRect(const ZQCStringRef& text);
