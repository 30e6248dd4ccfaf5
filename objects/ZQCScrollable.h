// The base of every object that shows a window onto something larger: a position inside a range,
// a page step, the mapping between positions and pixels, and the link by which one scrollable
// object (a scroll bar) drives another on the same panel.
#pragma once

#include "pages/ZQCDisplayObject.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zq {

// A 64-bit position or step held to the 32-bit range, as scrollables store them.
inline std::int32_t SaturateToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
}

}

// Positions are the content author's units; pixels follow from them through m_PixelLength and
// m_Range. A controlling object (m_LinkedObject set) repeats its steps on the object it drives,
// and a driven object that scrolls itself tells its m_Controller. Both links point into the same
// panel; an object going away clears the other's link to it, so neither is left dangling.
class ZQCScrollable : public ZQCDisplayObject {
public:
    // Unlinked, and every number 0.
    ZQCScrollable() = default;
    // Clears the links the two objects of a pair hold to this one.
    ~ZQCScrollable() override;
    void OnRetire() override;

    // Attaches to the panel with the kind and sets the defaults, then reads the object's own
    // record (it takes the place of the display-object record): id, rectangle, cursor name, link
    // flag, linked id, minimum, maximum and start position. The position becomes the start
    // position clamped into the range. False when the defaults refuse (nothing is read then) or a
    // field does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The display-object defaults with ResetResources.
    ZQCBool SetDefaults() override;
    // Accepts the press.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // With ResetResources, stops whatever plays; true.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // A position left from an earlier showing wins over the start position; with the link flag
    // the object of the linked id is linked when it is scrollable (none otherwise); then
    // SetPosition with the start position. True.
    ZQCBool OnPageOpened() override;

    // Stores both ends; m_Range is maximum - minimum, taken as 1 when it is 0 or below and
    // saturated at the 32-bit maximum.
    virtual void SetRange(std::int32_t minimum, std::int32_t maximum);
    // The public range change: SetRange, then a position left outside the new range is brought
    // inside through SetPosition (so kinds that show the position redraw). The object may be gone
    // when it returns.
    virtual void ChangeRange(std::int32_t minimum, std::int32_t maximum);
    // Stores the position clamped into the range (the minimum wins when it exceeds the maximum),
    // then calls OnPositionChanged. The object may be gone when it returns.
    virtual void SetPosition(std::int32_t position);
    // The public position change.
    virtual void ChangePosition(std::int32_t position);
    virtual void ScrollToStart();
    virtual void ScrollToEnd();
    // One position back or forward.
    virtual void StepBack();
    virtual void StepForward();
    // One page step back or forward, in 64 bits so that no step wraps round.
    virtual void PageBack();
    virtual void PageForward();
    // Told after every SetPosition; true and nothing else in the base.
    virtual ZQCBool OnPositionChanged();

    void GetRange(std::int32_t& minimum, std::int32_t& maximum) const
    {
        minimum = m_Minimum;
        maximum = m_Maximum;
    }
    std::int32_t GetPosition() const { return m_Position; }
    std::int32_t GetPageStep() const { return m_PageStep; }
    std::int32_t GetPixelLength() const { return m_PixelLength; }
    std::int32_t GetRangeSize() const { return m_Range; }
    std::int32_t GetStartPosition() const { return m_StartPosition; }
    ZQCScrollable* GetLinkedObject() const { return m_LinkedObject; }
    ZQCScrollable* GetController() const { return m_Controller; }

    // Drives the target from now on: the target's controller becomes this object, which takes the
    // target's range and page step and, at the next SetPosition of the page opening, its position.
    // None only forgets the target.
    void LinkTo(ZQCScrollable* target);

    // The pixel offset of a position, (position - minimum) scaled from the range onto the pixel
    // length and rounded half up; computed in 64 bits and saturated to 32.
    std::int32_t PositionToPixels(std::int32_t position) const;
    // The position of a pixel offset, the inverse mapping with the minimum added back; a pixel
    // length of 0 or below counts as 1.
    std::int32_t PixelsToPosition(std::int32_t pixels) const;
    // The number of positions a pixel distance spans (the inverse mapping without the minimum),
    // as a page step of one visible length is measured.
    std::int32_t PixelsToDistance(std::int32_t pixels) const;

protected:
    // The position clamped into the range, the minimum winning over the maximum.
    std::int32_t ClampPosition(std::int64_t position) const;

    ZQCBool m_Linked { false };
    // Not owned; an object of the same panel.
    ZQCScrollable* m_LinkedObject { nullptr };
    std::int32_t m_LinkedId { 0 };
    // Not owned: the object that linked to this one.
    ZQCScrollable* m_Controller { nullptr };
    std::int32_t m_Minimum { 0 };
    std::int32_t m_Maximum { 0 };
    std::int32_t m_StartPosition { 0 };
    std::int32_t m_Position { 0 };
    std::int32_t m_PageStep { 0 };
    std::int32_t m_Range { 0 };
    std::int32_t m_PixelLength { 0 };
};
