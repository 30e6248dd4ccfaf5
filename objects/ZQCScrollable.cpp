// The scrollable base: its record, range and position, steps, the link between a controller and
// the object it drives, and the mapping between positions and pixels.
#include "objects/ZQCScrollable.h"

#include "engine/PageStore.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "pages/ZQCPanel.h"

#include <algorithm>
#include <limits>

namespace {

// The quotient rounded half up: the doubled product divided (truncating), plus one, halved by an
// arithmetic shift. The denominator is at least 1 and below 2^31, so a product past 64 bits gives
// a quotient past 32 bits: that saturates at the 64-bit ends, which Saturate cuts to 32.
std::int64_t ScaleRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(value, numerator * 2, &product))
        return (value < 0) != (numerator < 0) ? std::numeric_limits<std::int64_t>::min() / 2 : std::numeric_limits<std::int64_t>::max() / 2;
    return (product / denominator + 1) >> 1;
}

}

ZQCScrollable::~ZQCScrollable()
{
    Retire();
}

void ZQCScrollable::OnRetire()
{
    // The partner of a pair, and any other object of the panel that linked here, must not call
    // this object after it is gone.
    if (m_Owner != nullptr) {
        ZQCDisplayObjectList& objects = m_Owner->GetObjects();
        for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object)) {
            auto* other = dynamic_cast<ZQCScrollable*>(object);
            if (other == nullptr || other == this)
                continue;
            if (other->m_LinkedObject == this)
                other->m_LinkedObject = nullptr;
            if (other->m_Controller == this)
                other->m_Controller = nullptr;
        }
    }
    ZQCDisplayObject::OnRetire();
}

ZQCBool ZQCScrollable::SetDefaults()
{
    if (!ZQCDisplayObject::SetDefaults())
        return false;
    SetStyleBits(ResetResources);
    return true;
}

ZQCBool ZQCScrollable::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    Attach(owner, kind);
    if (!SetDefaults())
        return false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    const bool read = reader.ReadField([&] {
        reader.ReadInt16(m_Id).ReadRect(m_Rect);
        ReadStoreName(reader, m_CursorName);
        reader.ReadBool(m_Linked).ReadInt16(m_LinkedId);
        reader.ReadLong(minimum).ReadLong(maximum).ReadLong(m_StartPosition);
    });
    if (!read)
        return false;
    m_Minimum = minimum;
    m_Maximum = maximum;
    m_Position = ClampPosition(m_StartPosition);
    SetRange(minimum, maximum);
    return true;
}

ZQCBool ZQCScrollable::OnMouseDown(const ZQCPoint&)
{
    return true;
}

ZQCBool ZQCScrollable::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    if (TestStyle(ResetResources))
        (void)StopAllMedia(false);
    return true;
}

ZQCBool ZQCScrollable::OnPageOpened()
{
    // A position left from an earlier showing of the page is kept.
    if (m_Position != 0)
        m_StartPosition = m_Position;
    if (m_Linked) {
        ZQCDisplayObject* found = m_Owner != nullptr ? m_Owner->FindObjectById(m_LinkedId) : nullptr;
        // Only a scrollable object can be driven; any other kind leaves this one unlinked.
        auto* target = dynamic_cast<ZQCScrollable*>(found);
        if (target != nullptr)
            LinkTo(target);
        else
            m_LinkedObject = nullptr;
    }
    SetPosition(m_StartPosition);
    return true;
}

void ZQCScrollable::LinkTo(ZQCScrollable* target)
{
    if (m_LinkedObject != nullptr && m_LinkedObject != target && m_LinkedObject->m_Controller == this)
        m_LinkedObject->m_Controller = nullptr;
    m_LinkedObject = target;
    if (target == nullptr)
        return;
    // Read before this object's position is reset: the target may be this object.
    const std::int32_t targetPosition = target->m_Position;
    target->m_Controller = this;
    SetRange(target->m_Minimum, target->m_Maximum);
    m_PageStep = target->m_PageStep;
    m_Position = 0;
    m_StartPosition = targetPosition;
}

void ZQCScrollable::SetRange(std::int32_t minimum, std::int32_t maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
    const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
    m_Range = range <= 0 ? 1 : zq::SaturateToInt32(range);
}

void ZQCScrollable::ChangeRange(std::int32_t minimum, std::int32_t maximum)
{
    SetRange(minimum, maximum);
    // The position stays inside the new range.
    if (m_Position != ClampPosition(m_Position))
        SetPosition(m_Position);
}

std::int32_t ZQCScrollable::ClampPosition(std::int64_t position) const
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(position, m_Maximum), m_Minimum));
}

void ZQCScrollable::SetPosition(std::int32_t position)
{
    m_Position = ClampPosition(position);
    (void)OnPositionChanged();
}

void ZQCScrollable::ChangePosition(std::int32_t position)
{
    SetPosition(position);
}

void ZQCScrollable::ScrollToStart()
{
    SetPosition(m_Minimum);
}

void ZQCScrollable::ScrollToEnd()
{
    SetPosition(m_Maximum);
}

void ZQCScrollable::StepBack()
{
    SetPosition(ClampPosition(static_cast<std::int64_t>(m_Position) - 1));
}

void ZQCScrollable::StepForward()
{
    SetPosition(ClampPosition(static_cast<std::int64_t>(m_Position) + 1));
}

void ZQCScrollable::PageBack()
{
    SetPosition(ClampPosition(static_cast<std::int64_t>(m_Position) - m_PageStep));
}

void ZQCScrollable::PageForward()
{
    SetPosition(ClampPosition(static_cast<std::int64_t>(m_Position) + m_PageStep));
}

ZQCBool ZQCScrollable::OnPositionChanged()
{
    return true;
}

std::int32_t ZQCScrollable::PositionToPixels(std::int32_t position) const
{
    const std::int64_t range = m_Range > 0 ? m_Range : 1;
    return zq::SaturateToInt32(ScaleRounded(static_cast<std::int64_t>(position) - m_Minimum, m_PixelLength, range));
}

std::int32_t ZQCScrollable::PixelsToPosition(std::int32_t pixels) const
{
    return zq::SaturateToInt32(static_cast<std::int64_t>(PixelsToDistance(pixels)) + m_Minimum);
}

std::int32_t ZQCScrollable::PixelsToDistance(std::int32_t pixels) const
{
    const std::int64_t pixelLength = m_PixelLength > 0 ? m_PixelLength : 1;
    const std::int64_t range = m_Range > 0 ? m_Range : 1;
    return zq::SaturateToInt32(ScaleRounded(pixels, range, pixelLength));
}
