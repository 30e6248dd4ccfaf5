// The slate base: transforms, the clip region and its rule, the drawing state, the copy between
// slates, scrolling and the state savers.
#include "graphics/ZQCSlate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// Converts between logical and device coordinates and keeps a slate's drawing state in step with
// its DC. ZQCDrawState holds a pair of opposite transforms and a clip region in device
// coordinates; changing the state alone does not change the DC until SelectClip is called.
// CopyFrom trims both rectangles in logical coordinates, converts them and hands them to a copy
// method chosen by the source's kind. Savers restore state or clipping when their scope ends, so
// nested ones must end in reverse order. Results are held to 16 bits here, with fractions cut
// towards zero and NaN giving 0.
std::int16_t SaturateToInt16(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -32768.0f)
        return -32768;
    if (value >= 32767.0f)
        return 32767;
    return static_cast<std::int16_t>(value);
}

// Scale is the ratio of the sizes, and the offset makes the left and top edges meet. Mapping
// 10..110 onto 0..200 gives scale 2 and offset 0 - 10 * 2 = -20, so 10 lands on 0 and 110 on 200.
// A zero width or height on either side leaves that axis's scale as constructed, which avoids a
// division by zero and a scale of 0.
ZQCTransform ZQCTransform::MapRect(const ZQCRect& from, const ZQCRect& to)
{
    ZQCTransform transform;
    if (from.Width() != 0 && to.Width() != 0)
        transform.m_XScale = static_cast<float>(to.Width()) / static_cast<float>(from.Width());
    if (from.Height() != 0 && to.Height() != 0)
        transform.m_YScale = static_cast<float>(to.Height()) / static_cast<float>(from.Height());
    transform.m_XOffset = static_cast<float>(to.m_Left) - static_cast<float>(from.m_Left) * transform.m_XScale;
    transform.m_YOffset = static_cast<float>(to.m_Top) - static_cast<float>(from.m_Top) * transform.m_YScale;
    return transform;
}

void ZQCTransform::ApplyToPoint(std::int16_t& x, std::int16_t& y) const
{
    // Both inputs are read before x is overwritten, because the new y may depend on the old x.
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    x = SaturateToInt16(m_XScale * fx + m_XFromY * fy + m_XOffset);
    y = SaturateToInt16(m_YFromX * fx + m_YScale * fy + m_YOffset);
}

ZQCRect ZQCTransform::ApplyToRect(const ZQCRect& rect) const
{
    ZQCRect mapped = rect;
    ApplyToPoint(mapped.m_Left, mapped.m_Top);
    ApplyToPoint(mapped.m_Right, mapped.m_Bottom);
    return mapped;
}

ZQCRegion::ZQCRegion(int left, int top, int right, int bottom) : m_Region(CreateRectRgn(left, top, right, bottom)) { }

// CombineRgn writes into an existing region, so an empty one is created first to receive the copy.
ZQCRegion::ZQCRegion(const ZQCRegion& other) : ZQCObject(other), m_Region(CreateRectRgn(0, 0, 0, 0))
{
    CombineRgn(m_Region, other.m_Region, nullptr, RGN_COPY);
}

ZQCRegion& ZQCRegion::operator=(const ZQCRegion& other)
{
    if (this != &other)
        CombineRgn(m_Region, other.m_Region, nullptr, RGN_COPY);
    return *this;
}

ZQCRegion::~ZQCRegion()
{
    if (m_Region != nullptr)
        DeleteObject(m_Region);
}

// Only the bounding rectangle of the DC's clipping is kept; an irregular clip loses its shape.
ZQCRegion ZQCRegion::FromClipBox(HDC dc)
{
    RECT box {};
    GetClipBox(dc, &box);
    return ZQCRegion(box.left, box.top, box.right, box.bottom);
}

void ZQCRegion::SetRect(const ZQCRect& rect)
{
    SetRectRgn(m_Region, rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom);
}

ZQCRect ZQCRegion::GetBox() const
{
    RECT box {};
    GetRgnBox(m_Region, &box);
    ZQCRect rect;
    rect = box;
    return rect;
}

void SelectClipByRule(HDC dc, HRGN region)
{
    RECT box {};
    GetRgnBox(region, &box);
    // A region reaching past 640 on the right or 480 at the bottom means no clipping at all, not
    // clipping to that region. A box ending at (640, 480) still clips, one ending at (641, 480)
    // does not. The DC takes a copy of the region, so the caller may delete its own afterwards.
    if (box.right > 640 || box.bottom > 480)
        SelectClipRgn(dc, nullptr);
    else
        SelectClipRgn(dc, region);
}

ZQCDrawState::ZQCDrawState() = default;

void ZQCDrawState::SetMapping(const ZQCRect& device, const ZQCRect& logical)
{
    m_DeviceRect = device;
    m_LogicalRect = logical;
    // Both directions come from the same two rectangles, so they must be set together to remain
    // opposites.
    m_ToDevice = ZQCTransform::MapRect(logical, device);
    m_ToLogical = ZQCTransform::MapRect(device, logical);
}

void ZQCDrawState::OffsetOrigin(int dx, int dy)
{
    // The rectangle and both transforms move together, the transforms with opposite signs. The
    // clip region stays where it is on the device.
    m_LogicalRect.Offset(dx, dy);
    m_ToLogical.Translate(static_cast<float>(dx), static_cast<float>(dy));
    m_ToDevice.Translate(static_cast<float>(-dx), static_cast<float>(-dy));
}

void ZQCDrawState::SetClipRect(const ZQCRect& logical)
{
    // The region is stored in device coordinates, so a later change of mapping does not move it.
    m_ClipRegion.SetRect(m_ToDevice.ApplyToRect(logical));
}

void ZQCDrawState::SelectClip(HDC dc) const
{
    if (dc != nullptr)
        SelectClipByRule(dc, m_ClipRegion.GetHandle());
}

ZQCSlate::~ZQCSlate()
{
    // Savers hold raw pointers to this slate and its state, so those still registered are
    // detached, innermost first, before the slate goes.
    for (auto saver = m_Savers.rbegin(); saver != m_Savers.rend(); ++saver)
        (*saver)->Detach();
}

namespace {

// An edge moved on by a distance, held at the 16-bit limit: an edge that wrapped round would
// bring back pixels the clipping had cut away.
std::int16_t MoveEdge(std::int16_t edge, int distance)
{
    // The sum is formed as int: 32760 + 100 = 32860 is held at 32767, where a plain 16-bit cast
    // would give -32676.
    return static_cast<std::int16_t>(std::clamp(edge + distance, -32768, 32767));
}

}

ZQCBool ZQCSlate::CopyFrom(ZQCSlate* source, const ZQCRect* sourceRect, const ZQCRect* destinationRect, ZQCBool transparent)
{
    if (source == nullptr)
        return false;
    ZQCClipSaver clip(this);
    const ZQCRect sourceLogical = source->GetLogicalRectCopy();
    const ZQCRect destinationLogical = GetLogicalRectCopy();
    ZQCRect from = sourceRect != nullptr ? *sourceRect : sourceLogical;
    // Without a destination the copy lands at the same logical coordinates as the source, not at
    // this slate's corner.
    ZQCRect to = destinationRect != nullptr ? *destinationRect : from;
    // A destination starting left of or above this slate starts the source as much further on,
    // and starts itself at the slate's edge, so that a source cut next moves it from there.
    if (to.m_Left < destinationLogical.m_Left) {
        // Copying 0..100 to -10..90 on a slate starting at 0 turns the source into 10..100 and the
        // destination into 0..90.
        from.m_Left = MoveEdge(from.m_Left, destinationLogical.m_Left - to.m_Left);
        to.m_Left = destinationLogical.m_Left;
    }
    if (to.m_Top < destinationLogical.m_Top) {
        from.m_Top = MoveEdge(from.m_Top, destinationLogical.m_Top - to.m_Top);
        to.m_Top = destinationLogical.m_Top;
    }
    // And a source cut on the left or top by its own slate moves the destination as far.
    const ZQCRect asked = from;
    // Continuing that example with a source slate starting at 20, the source becomes 20..100 and
    // the destination's left edge moves by 10, to 10..90.
    from.Intersect(sourceLogical);
    if (!from.IsEmpty()) {
        if (from.m_Left > asked.m_Left)
            to.m_Left = MoveEdge(to.m_Left, from.m_Left - asked.m_Left);
        if (from.m_Top > asked.m_Top)
            to.m_Top = MoveEdge(to.m_Top, from.m_Top - asked.m_Top);
    }
    // Cutting the right or bottom here needs no source move, since the top left corners stay
    // paired.
    to.Intersect(destinationLogical);
    // Nothing of the source lies under the destination: a blit of the destination's size would
    // copy whatever lies at the source's corner.
    if (from.IsEmpty() || to.IsEmpty())
        return true;
    // The copy is as large as the part of the source it has, never larger.
    to.m_Right = static_cast<std::int16_t>(std::min<int>(to.m_Right, to.m_Left + from.Width()));
    to.m_Bottom = static_cast<std::int16_t>(std::min<int>(to.m_Bottom, to.m_Top + from.Height()));
    // The copy methods address pixels, so conversion comes last, after all trimming in logical
    // coordinates.
    const ZQCRect deviceFrom = source->ToDevice(from);
    const ZQCRect deviceTo = ToDevice(to);
    // This test picks the method by the source's kind, and the virtual call then picks the version
    // for the destination's kind.
    if (source->IsWindowSlate())
        return CopyFromWindowSlate(source, deviceFrom, deviceTo, transparent);
    return CopyFromOffscreenSlate(source, deviceFrom, deviceTo, transparent);
}

ZQCBool ZQCSlate::Scroll(int dx, int dy, const ZQCRect& logical, ZQCRect* update)
{
    ZQCClipSaver clip(this);
    RECT device;
    ToDevice(logical).GetRECT(device);
    RECT box {};
    // The distances are passed on unconverted, as device pixels, while the rectangle is converted.
    // Using it for both scrolling and clipping keeps pixels from moving outside it.
    const BOOL scrolled = ScrollDC(m_DC, dx, dy, &device, &device, nullptr, &box);
    if (update != nullptr) {
        ZQCRect uncovered;
        uncovered = box;
        *update = ToLogical(uncovered);
    }
    return scrolled != FALSE;
}

ZQCBool ZQCSlate::SetClipRect(const ZQCRect& logical)
{
    m_State.SetClipRect(logical);
    m_State.SelectClip(m_DC);
    return true;
}

HPALETTE ZQCSlate::SetPalette(HPALETTE palette, ZQCBool forceBackground)
{
    // Read before the call, which may replace it. A slate whose SelectPalette does nothing keeps
    // its palette.
    HPALETTE previous = m_Palette;
    SelectPalette(palette, forceBackground);
    return previous;
}

void ZQCSlate::SetLogicalRect(int left, int top, int right, int bottom)
{
    m_State.SetMapping(m_State.m_DeviceRect, ZQCRect(left, top, right, bottom));
}

ZQCBool ZQCSlate::OffsetOrigin(int dx, int dy)
{
    m_State.OffsetOrigin(dx, dy);
    return true;
}

void ZQCSlate::AddStateSaver(ZQCSlateStateSaver* saver)
{
    m_Savers.push_back(saver);
}

void ZQCSlate::RemoveStateSaver(ZQCSlateStateSaver* saver)
{
    // The innermost saver is the one that ends first.
    const auto found = std::find(m_Savers.rbegin(), m_Savers.rend(), saver);
    // The base of a reverse iterator points one element further on. With savers A, B, C and B
    // found, found.base() is C, so one more reverse step is needed to erase B.
    if (found != m_Savers.rend())
        m_Savers.erase(std::next(found).base());
}

ZQCSlateStateSaver::ZQCSlateStateSaver(ZQCSlate* slate)
    : m_Slate(slate)
    , m_State(slate != nullptr ? &slate->GetState() : nullptr)
{
    if (slate != nullptr) {
        // The whole state is copied, so changes of mapping, clip or font made during the scope are
        // all undone. A null slate makes the saver do nothing.
        m_Saved = slate->GetState();
        slate->AddStateSaver(this);
    }
}

ZQCSlateStateSaver::~ZQCSlateStateSaver()
{
    if (m_Slate != nullptr) {
        *m_State = m_Saved;
        // The state is already restored here, so this selects the earlier clip region. The DC is
        // touched only if ClipToRect changed it through this saver.
        if (m_ClipSelected)
            m_State->SelectClip(m_Slate->GetDC());
        m_Slate->RemoveStateSaver(this);
    }
}

void ZQCSlateStateSaver::ClipToRect(const ZQCRect& logical)
{
    if (m_Slate == nullptr)
        return;
    // The new rectangle replaces the current clip instead of being intersected with it.
    m_State->SetClipRect(logical);
    m_State->SelectClip(m_Slate->GetDC());
    m_ClipSelected = true;
}

void ZQCSlateStateSaver::SetFontId(const ZQCFontId& font)
{
    if (m_State != nullptr)
        m_State->SetFontId(font);
}

// The DC's clip box is read in the initialiser, before the body selects the slate's own clip over
// it. The slate must not be null.
ZQCClipSaver::ZQCClipSaver(ZQCSlate* slate) : m_Slate(slate), m_PreviousClip(ZQCRegion::FromClipBox(slate->GetDC()))
{
    slate->GetState().SelectClip(slate->GetDC());
}

ZQCClipSaver::~ZQCClipSaver()
{
    // The saved box goes through the same rule, so one reaching past 640 or 480 comes back as no
    // clipping.
    if (m_Slate->GetDC() != nullptr)
        SelectClipByRule(m_Slate->GetDC(), m_PreviousClip.GetHandle());
}
