// The sprite's script properties: numbers, logical bits and the text forms of its points,
// rectangles and path, with their labels and types.
#include "objects/ZQCSpriteObject.h"

#include "platform/win32/Multimedia.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// One row of the table below. The label is the number GetPropertyType hands back beside the type;
// rows 59, 96 and 97 carry 0 there.
struct PropertyInfo {
    std::int32_t id;
    PropertyType type;
    std::int32_t label;
};

constexpr PropertyType N = PropertyType::Number;
constexpr PropertyType L = PropertyType::Logical;
constexpr PropertyType T = PropertyType::String;
// Rows of this type give a script the type and label only: the getters and setters below have no
// case for ids 77 to 89.
constexpr PropertyType E = PropertyType::EventProcedure;

// The sprite's own entries; every other id is the display-object base's.
constexpr PropertyInfo kProperties[] = {
    { 1, N, 1300 }, { 2, N, 1301 }, { 24, T, 1323 }, { 26, L, 1325 }, { 30, L, 1329 },
    { 35, N, 10380 }, { 36, N, 10327 }, { 37, N, 10328 }, { 38, N, 10329 }, { 39, N, 10330 },
    { 40, N, 10331 }, { 41, N, 10332 }, { 42, N, 10333 }, { 43, N, 10384 }, { 44, N, 10335 },
    { 45, N, 10336 }, { 46, N, 10337 }, { 47, N, 10338 }, { 48, N, 10339 }, { 49, N, 10340 },
    { 50, N, 10341 }, { 51, N, 10342 }, { 52, N, 10343 }, { 53, N, 10344 }, { 54, N, 10345 },
    { 55, N, 10346 }, { 56, N, 10347 }, { 57, T, 10348 }, { 58, T, 10349 }, { 59, L, 0 },
    { 60, L, 10381 }, { 61, N, 10374 }, { 62, T, 10350 }, { 63, T, 10351 }, { 64, T, 10352 },
    { 65, L, 10353 }, { 66, L, 10354 }, { 67, L, 10355 }, { 68, L, 10356 }, { 69, L, 10357 },
    { 70, L, 10358 }, { 72, L, 10360 }, { 73, L, 10375 }, { 74, L, 10376 }, { 75, L, 10377 },
    { 76, N, 10378 }, { 77, E, 10361 }, { 78, E, 10362 }, { 79, E, 10363 }, { 80, E, 10364 },
    { 81, E, 10365 }, { 82, E, 10366 }, { 83, E, 10367 }, { 84, E, 10368 }, { 85, E, 10369 },
    { 86, E, 10370 }, { 87, E, 10371 }, { 88, E, 10372 }, { 89, E, 10373 }, { 96, T, 0 },
    { 97, T, 0 }, { 98, T, 10386 }, { 101, N, 10385 }, { 105, T, 10389 }, { 107, N, 10391 },
    { 108, N, 10392 }, { 109, L, 10393 }, { 110, N, 10394 },
};

// Walks the table in order and answers the first row with the id. Null is a normal answer: it is
// how GetPropertyType and the number and text setters know that an id belongs to the base class.
// The row points into static data, so it stays valid.
const PropertyInfo* FindProperty(std::int32_t id)
{
    for (const PropertyInfo& info : kProperties)
        if (info.id == id)
            return &info;
    return nullptr;
}

// The mode or state bit a logical property stands for.
struct BitProperty {
    // The id must also stand as a Logical row in kProperties, which supplies its type and label.
    std::int32_t id;
    // Chooses the word the bit lives in: m_SpriteState when true, m_Mode when false. The same bit
    // value can mean different things in the two words, so a wrong choice here reads and writes
    // another flag.
    bool state;
    std::uint32_t bit;
    // Makes SetBoolProperty call Notify once the bit has been written.
    bool repaint;
};

// Each Logical row of kProperties has its partner here. A logical property added there but not
// here would be typed by the sprite, yet read and written by the base class, because the bool
// getter and setter look only at this table.
constexpr BitProperty kBits[] = {
    { 26, false, ZQCSpriteObject::TransparentMode, true }, { 30, true, ZQCSpriteObject::Shown, false },
    { 59, true, ZQCSpriteObject::Playing, false }, { 60, false, ZQCSpriteObject::MouseInteractive, false },
    { 65, false, ZQCSpriteObject::Pathed, false }, { 66, false, ZQCSpriteObject::Draggable, false },
    { 67, false, ZQCSpriteObject::Linked, false }, { 68, false, ZQCSpriteObject::Framed, false },
    { 69, false, ZQCSpriteObject::Idler, false }, { 70, false, ZQCSpriteObject::Throw, false },
    { 72, true, ZQCSpriteObject::Forward, false }, { 73, true, ZQCSpriteObject::Captured, false },
    { 74, true, ZQCSpriteObject::Active, true }, { 75, true, ZQCSpriteObject::Enabled, true },
    { 109, false, ZQCSpriteObject::IdleLoader, false },
};

// Null sends the caller to the base class, as with FindProperty.
const BitProperty* FindBit(std::int32_t id)
{
    for (const BitProperty& bit : kBits)
        if (bit.id == id)
            return &bit;
    return nullptr;
}

// Turns a frame time into whole frames per second; 0 ms answers 0 instead of dividing by zero. The
// division drops the remainder, so 30 ms reads as 33, and any time above 1000 ms reads as 0.
// Property 108 gives the exact milliseconds.
std::int32_t RateOf(std::int32_t msPerFrame) { return msPerFrame != 0 ? 1000 / msPerFrame : 0; }

// The integers of a text, read across spaces, tabs, commas and semicolons; at most limit of them.
std::vector<std::int32_t> ParseIntegers(const ZQCStringRef& text, std::size_t limit)
{
    // Any character that is neither a digit nor a minus sign only separates numbers, so "(10,
    // -20)" gives 10 and -20. Reading stops once limit numbers are held, and the rest of the text
    // is ignored.
    std::vector<std::int32_t> values;
    const char* p = text.GetText() != nullptr ? text.GetText() : "";
    while (*p != '\0' && values.size() < limit) {
        // The cast matters: isdigit is undefined for a negative char, which a byte above 127
        // becomes where char is signed.
        if (*p == '-' || std::isdigit(static_cast<unsigned char>(*p))) {
            const bool negative = *p == '-';
            if (negative)
                ++p;
            std::int64_t value = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                // Caps the magnitude at 1048576 after each digit, so a number of any length can
                // overflow neither the 64-bit value nor the cast below: "9999999" becomes 1048576,
                // and with a minus sign -1048576.
                value = std::min<std::int64_t>(value * 10 + (*p - '0'), 1 << 20);
                ++p;
            }
            values.push_back(static_cast<std::int32_t>(negative ? -value : value));
        } else {
            ++p;
        }
    }
    return values;
}

ZQCString PointText(const ZQCPoint& point)
{
    // Two 32-bit numbers take at most 11 characters each, which with the separator and the end
    // mark makes 25, so the text is never cut.
    char text[32];
    std::snprintf(text, sizeof text, "%d, %d", point.m_X, point.m_Y);
    return ZQCString(ZQCStringRef(text));
}

ZQCString RectText(const ZQCRect& rect)
{
    // Four numbers of up to 11 characters, three separators and the end mark make 51 characters at
    // most. ParseIntegers reads the same form back in the same order.
    char text[64];
    std::snprintf(text, sizeof text, "%d, %d, %d, %d", rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom);
    return ZQCString(ZQCStringRef(text));
}

}

// The sprite's table is asked first, so its type and label win over the base class's for an id
// both know. labelId is written here only when a row is found; otherwise it is left to the base
// class.
PropertyType ZQCSpriteObject::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (const PropertyInfo* info = FindProperty(id)) {
        labelId = info->label;
        return info->type;
    }
    return ZQCDisplayObject::GetPropertyType(id, labelId);
}

PropertyResult ZQCSpriteObject::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    switch (id) {
    // Scripts count frames from 1 while the field counts from 0, so a stored 0 reads as 1. The
    // setter takes the 1 off again; case 61 shifts the current frame in the same way.
    case 35: value = m_StartFrame + 1; return PropertyResult::Done;
    case 36: value = m_FrameCount; return PropertyResult::Done;
    case 37: value = RateOf(m_MsPerFrame); return PropertyResult::Done;
    case 38: value = m_PathType; return PropertyResult::Done;
    case 39: value = m_LinkType; return PropertyResult::Done;
    case 40: value = m_AtEnd; return PropertyResult::Done;
    case 41: value = m_AtBoundary; return PropertyResult::Done;
    case 42: value = m_WhenHit; return PropertyResult::Done;
    case 43: value = m_Rect.m_Right; return PropertyResult::Done;
    case 44: value = m_SpeedX; return PropertyResult::Done;
    case 45: value = m_SpeedY; return PropertyResult::Done;
    case 46: value = m_Loops; return PropertyResult::Done;
    // The m_Start values are held apart from the running ones. For the rate, the path, link, end,
    // boundary and hit settings, the speeds and the loops, the starting value's id is the running
    // one's plus 10, as 47 is to 37.
    case 47: value = RateOf(m_StartMsPerFrame); return PropertyResult::Done;
    case 48: value = m_StartPathType; return PropertyResult::Done;
    case 49: value = m_StartLinkType; return PropertyResult::Done;
    case 50: value = m_StartAtEnd; return PropertyResult::Done;
    case 51: value = m_StartAtBoundary; return PropertyResult::Done;
    case 52: value = m_StartWhenHit; return PropertyResult::Done;
    case 53: value = m_StartZOrder; return PropertyResult::Done;
    case 54: value = m_StartSpeedX; return PropertyResult::Done;
    case 55: value = m_StartSpeedY; return PropertyResult::Done;
    case 56: value = m_StartLoops; return PropertyResult::Done;
    case 61: value = m_CurrentFrame + 1; return PropertyResult::Done;
    // Worked out from the clock at each read, with no field behind it; the setter answers ReadOnly
    // for this id.
    case 76: value = static_cast<std::int32_t>(GetTickCount() - m_StartTime); return PropertyResult::Done;
    case 101: value = m_Rect.m_Bottom; return PropertyResult::Done;
    case 107: value = m_FileType; return PropertyResult::Done;
    case 108: value = m_MsPerFrame; return PropertyResult::Done;
    case 110: value = m_LoadOrder; return PropertyResult::Done;
    // Ids 1 and 2 also end here: the base class reads them, although setting them goes through
    // MoveEdge.
    default: return ZQCDisplayObject::GetIntProperty(id, value);
    }
}

// Moves the whole sprite so that one edge of m_Rect lands on value; the size stays. Ids 1, 2 and
// 43 are left, top and right, and any other id is taken as the bottom, so callers must pass only
// these and 101.
PropertyResult ZQCSpriteObject::MoveEdge(std::int32_t id, std::int32_t value)
{
    // Tells which edge m_X is taken to lie on: the right one when alignment bit 4 is set and bit 1
    // clear, otherwise the left one. Bits 8 and 2 decide the same for m_Y and the bottom.
    const bool right = (m_Alignment & 1) == 0 && (m_Alignment & 4) != 0;
    const bool bottom = (m_Alignment & 2) == 0 && (m_Alignment & 8) != 0;
    // The axis not being set keeps its present position. The sums are done in 64 bits because a
    // script may pass a value near the 32-bit limit, to which the width or height is then added.
    std::int64_t x = m_X, y = m_Y;
    switch (id) {
    case 1:
        if (value == m_Rect.m_Left)
            return PropertyResult::Done;
        // With a width of 50, setting the left edge to 100 gives x = 150 for a right-aligned
        // sprite and x = 100 otherwise.
        x = right ? static_cast<std::int64_t>(value) + Width() : value;
        break;
    case 2:
        if (value == m_Rect.m_Top)
            return PropertyResult::Done;
        y = bottom ? static_cast<std::int64_t>(value) + Height() : value;
        break;
    case 43:
        if (value == m_Rect.m_Right)
            return PropertyResult::Done;
        // The mirror of case 1: with a width of 50, setting the right edge to 200 gives x = 200
        // when right-aligned and x = 150 otherwise.
        x = right ? value : static_cast<std::int64_t>(value) - Width();
        break;
    default:
        if (value == m_Rect.m_Bottom)
            return PropertyResult::Done;
        y = bottom ? value : static_cast<std::int64_t>(value) - Height();
        break;
    }
    MoveAlongPath(x, y, true);
    return PropertyResult::Done;
}

PropertyResult ZQCSpriteObject::SetIntProperty(std::int32_t id, std::int32_t value)
{
    if (FindProperty(id) == nullptr)
        return ZQCDisplayObject::SetIntProperty(id, value);
    // The check comes before the switch, so a refused id leaves every field as it was, and its
    // result goes back to the script unchanged.
    if (const PropertyResult check = CheckPropertyType(id, PropertyType::Number); check != PropertyResult::Done)
        return check;
    switch (id) {
    case 1:
    case 2:
    case 43:
    case 101:
        return MoveEdge(id, value);
    case 35:
        // The range is 1 to the frame count, so with 10 frames a value of 10 stores index 9, and
        // with no frames every value is refused.
        if (value < 1 || value > m_FrameCount)
            return PropertyResult::InvalidParameter;
        m_StartFrame = value - 1;
        return PropertyResult::Done;
    case 36:
        // No more frames than a stored record can number: each costs a picture object at once.
        if (value < 0 || value > INT16_MAX)
            return PropertyResult::InvalidParameter;
        // Setting the present count again does nothing, which spares the sprite another Open.
        if (value != m_FrameCount) {
            // The count must be stored first: ClampFrames and Open take no argument and have only
            // the sprite's own fields to go by.
            m_FrameCount = value;
            ClampFrames();
            if (!Open())
                return PropertyResult::InvalidParameter;
        }
        return PropertyResult::Done;
    case 37:
        // The value is in frames per second while the field holds milliseconds per frame. Cases 37
        // and 47 share the helper and differ only in the field they name.
        return SetFrameRate(value, m_MsPerFrame) ? PropertyResult::Done : PropertyResult::InvalidParameter;
    case 47:
        return SetFrameRate(value, m_StartMsPerFrame) ? PropertyResult::Done : PropertyResult::InvalidParameter;
    case 38: m_PathType = value; return PropertyResult::Done;
    case 39: m_LinkType = value; return PropertyResult::Done;
    case 40: m_AtEnd = value; return PropertyResult::Done;
    case 41: m_AtBoundary = value; return PropertyResult::Done;
    case 42: m_WhenHit = value; return PropertyResult::Done;
    case 44: m_SpeedX = value; return PropertyResult::Done;
    case 45: m_SpeedY = value; return PropertyResult::Done;
    case 46: m_Loops = value; return PropertyResult::Done;
    case 48: m_StartPathType = value; return PropertyResult::Done;
    case 49: m_StartLinkType = value; return PropertyResult::Done;
    case 50: m_StartAtEnd = value; return PropertyResult::Done;
    case 51: m_StartAtBoundary = value; return PropertyResult::Done;
    case 52: m_StartWhenHit = value; return PropertyResult::Done;
    case 53: m_StartZOrder = value; return PropertyResult::Done;
    case 54: m_StartSpeedX = value; return PropertyResult::Done;
    case 55: m_StartSpeedY = value; return PropertyResult::Done;
    case 56: m_StartLoops = value; return PropertyResult::Done;
    // SetFrame's answer is dropped, so the script gets Done whether or not the frame was taken.
    case 61: (void)SetFrame(value); return PropertyResult::Done;
    case 76:
    case 107:
        return PropertyResult::ReadOnly;
    // Raises anything below 25 ms, zero and negative values included, to 25, which keeps the rate
    // at 40 frames per second or less: setting 10 stores 25, and property 37 then reads 40.
    case 108: m_MsPerFrame = std::max(value, 25); return PropertyResult::Done;
    case 110:
        if (value < 0 || value > 2)
            return PropertyResult::InvalidParameter;
        m_LoadOrder = value;
        return PropertyResult::Done;
    default:
        return ZQCDisplayObject::SetIntProperty(id, value);
    }
}

PropertyResult ZQCSpriteObject::GetBoolProperty(std::int32_t id, ZQCBool& value)
{
    const BitProperty* bit = FindBit(id);
    if (bit == nullptr)
        return ZQCDisplayObject::GetBoolProperty(id, value);
    // The comparison reduces the masked bit to plain true or false, whatever its place in the
    // word.
    value = ((bit->state ? m_SpriteState : m_Mode) & bit->bit) != 0;
    return PropertyResult::Done;
}

PropertyResult ZQCSpriteObject::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    const BitProperty* bit = FindBit(id);
    if (bit == nullptr)
        return ZQCDisplayObject::SetBoolProperty(id, value);
    if (const PropertyResult check = CheckPropertyType(id, PropertyType::Logical); check != PropertyResult::Done)
        return check;
    // Property 59 is the one state bit written through SetStateDirect. The other state bits go
    // through SetFlags and the mode bits through SetModeFlag, whose answers are dropped, so Done
    // is returned in each case.
    if (id == 59)
        SetStateDirect(bit->bit, value);
    else if (bit->state)
        (void)SetFlags(bit->bit, value);
    else
        (void)SetModeFlag(bit->bit, value);
    // Of the rows, 26, 74 and 75 ask for this. It runs after the write, so whoever is notified
    // sees the new bit, and it runs even when the bit already had that value.
    if (bit->repaint)
        Notify(4, m_Rect, m_Rect);
    return PropertyResult::Done;
}

// Two points read as "10, 20; 30, 40; ", with the separator after the last one too. Setting
// property 64 to this text gives the same path, since the parser skips the separators. An empty
// path gives an empty text.
ZQCString ZQCSpriteObject::PointsText() const
{
    ZQCString text;
    for (const ZQCPoint& point : m_Points) {
        text += PointText(point);
        text += ZQCStringRef("; ");
    }
    return text;
}

PropertyResult ZQCSpriteObject::GetStringProperty(std::int32_t id, ZQCString& value)
{
    switch (id) {
    case 24: value = m_FileName; return PropertyResult::Done;
    case 57: value = PointText(ZQCPoint(m_X, m_Y)); return PropertyResult::Done;
    // The load range is no point; it borrows the "first, last" text form, and the setter unpacks
    // it in the same order.
    case 58: value = PointText(ZQCPoint(m_LoadFirst, m_LoadLast)); return PropertyResult::Done;
    case 62: value = RectText(m_Boundary); return PropertyResult::Done;
    case 63: value = RectText(m_ClipTo); return PropertyResult::Done;
    case 64: value = PointsText(); return PropertyResult::Done;
    case 98: value = PointText(m_StartPosition); return PropertyResult::Done;
    case 105: value = PointText(m_HotPoint); return PropertyResult::Done;
    default: return ZQCDisplayObject::GetStringProperty(id, value);
    }
}

PropertyResult ZQCSpriteObject::SetStringProperty(std::int32_t id, const ZQCStringRef& value)
{
    // Ids 96 and 97 are in the table for their type, but the base class holds their text. Without
    // this exception they would fall to the default case and be refused as read-only.
    if (id == 96 || id == 97 || FindProperty(id) == nullptr)
        return ZQCDisplayObject::SetStringProperty(id, value);
    if (const PropertyResult check = CheckPropertyType(id, PropertyType::String); check != PropertyResult::Done)
        return check;
    // A path may hold up to 32768 points, so 65536 numbers are read for it; for the other
    // properties four are enough, as many as a rectangle needs.
    const std::vector<std::int32_t> numbers = ParseIntegers(value, id == 64 ? 2 * 32768 : 4);
    // Missing numbers count as 0, so "15" gives the point (15, 0) and an empty text gives (0, 0).
    // The rectangle below is filled in the same way: "10, 20" gives 10, 20, 0, 0.
    const auto point = [&] { return ZQCPoint(numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0); };
    const auto rect = [&] {
        return ZQCRect(numbers.size() > 0 ? numbers[0] : 0, numbers.size() > 1 ? numbers[1] : 0, numbers.size() > 2 ? numbers[2] : 0,
            numbers.size() > 3 ? numbers[3] : 0);
    };
    switch (id) {
    case 24:
        // The file name can be read through this property but not set.
        return PropertyResult::ReadOnlyWhileRunning;
    case 57:
        MoveTo(point());
        return PropertyResult::Done;
    case 58:
        m_LoadFirst = point().m_X;
        m_LoadLast = point().m_Y;
        return PropertyResult::Done;
    case 62:
        m_Boundary = rect();
        return PropertyResult::Done;
    case 63:
        m_ClipTo = rect();
        return PropertyResult::Done;
    case 64: {
        // The path is replaced by the points given.
        const std::size_t pairs = numbers.size() / 2;
        // Numbers are taken in pairs and a last odd one is dropped: five numbers make two points.
        m_Points.clear();
        for (std::size_t i = 0; i < pairs; ++i)
            m_Points.emplace_back(numbers[2 * i], numbers[2 * i + 1]);
        // A path is expected to have one point for each frame, so 12 frames need 12 points for
        // Done. The new points stay in place whichever answer is given. The cast cannot overflow,
        // as the parse limit holds pairs to 32768.
        return static_cast<std::int32_t>(pairs) == m_FrameCount ? PropertyResult::Done : PropertyResult::InvalidParameter;
    }
    case 98:
        m_StartPosition = point();
        return PropertyResult::Done;
    case 105: {
        const ZQCPoint hot = point();
        // The polygon decides when the sprite has one, and the boundary rectangle only when it has
        // none. A point outside is refused and the old hot point stays.
        const bool inside = static_cast<bool>(m_PolyBoundary != nullptr ? m_PolyBoundary->HitTest(hot) : m_Boundary.Contains(hot));
        if (!inside)
            return PropertyResult::InvalidParameter;
        m_HotPoint = hot;
        return PropertyResult::Done;
    }
    default:
        return PropertyResult::ReadOnlyWhileRunning;
    }
}
