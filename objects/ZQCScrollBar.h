// The scroll bar: a vertical bar of up to eight part pictures (arrows, track and thumb, each with
// a pressed look) that keeps a position in a range, steps it from its arrows and track with timed
// repeats, follows drags of its thumb, and keeps a linked scrollable object and a listener in step.
#pragma once

#include "objects/ZQCScrollable.h"

#include <array>
#include <cstdint>

// The parts are numbered 0 up arrow, 1 down arrow, 2 thumb, 3 track, 4 the track above the thumb
// and 5 the track below it; the pictures 0 up arrow, 1 down arrow, 2 thumb, 3 track, 4 and 5 the
// pressed arrows, 6 the dragged thumb and 7 the pressed track. The bar owns its pictures.
//
// Positions map onto the thumb's travel from the minimum up; the thumb never passes the down
// arrow. The listener, an object of the bar's own panel, hears notice 7 when the position changes
// (during a drag only with live tracking, else at the release) and notice 8 when the bar goes; it
// is looked up among the panel's objects before each notice, so a listener destroyed meanwhile
// is never called. A press on an arrow or the track steps at once, again after about 300 ms and
// every 100 ms while the pointer stays on the pressed part; a tick or a drag that finds the mouse
// button already up ends the press as a release there.
class ZQCScrollBar : public ZQCScrollable {
public:
    static constexpr int kPartCount = 6;
    static constexpr int kPictureCount = 8;
    enum Part : int { UpArrow = 0, DownArrow = 1, Thumb = 2, Track = 3, TrackAbove = 4, TrackBelow = 5 };
    static constexpr std::int32_t kPositionChanged = 7;
    static constexpr std::int32_t kBarDestroyed = 8;

    // Page step 1, pixel length 1, line step and acceleration 1, enabled, live tracking.
    ZQCScrollBar();
    // Stops the repeat, tells the listener (notice 8) and deletes the pictures.
    ~ZQCScrollBar() override;
    void OnRetire() override;

    // The scrollable record, then the eight picture names, the two spare values, the line step,
    // the acceleration, the live-tracking flag and the BE32 page step (0 or below counts as 1).
    // False when any of it does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Checks the step values (false, loading nothing, when SetStepParameters refuses them), loads
    // the named pictures ("@name" a program resource), lays the parts out and takes OwnCapture.
    ZQCBool Open() override;
    // The up arrow, the track above the thumb (tiled), the thumb, the track below (tiled) and the
    // down arrow, each whose rectangle the update rectangle meets; false while invisible.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // The capture was taken away: the repeat and the drag end as at a release.
    void OnPressEnded(const ZQCPoint& point) override;
    void OnTimer(const ZQCMessageInfo& message) override;
    // The new rectangle, then Layout and UpdateTravel.
    void SetRect(const ZQCRect& rect) override;

    void SetRange(std::int32_t minimum, std::int32_t maximum) override;
    // Stores the clamped position and tells the listener (not while dragging); while enabled the
    // thumb moves and the track is redrawn. The bar may be gone when it returns.
    void SetPosition(std::int32_t position) override;
    // One line step back or forward.
    void StepBack() override;
    void StepForward() override;
    // Redraws the marked part of the bar, the whole bar when nothing is marked.
    ZQCBool OnPositionChanged() override;

    // Stores the listener (an object of the bar's panel, or none) and answers the previous one.
    ZQCDisplayObject* SetListener(ZQCDisplayObject* listener);
    // The bar takes the pictures over, deleting those they replace, then lays the parts out.
    void SetPartPictures(const std::array<ZQCDibBitmap, kPictureCount>& pictures);
    // Pictures 1 to 7 only; any other index changes nothing.
    void SetPartPicture(std::int32_t index, const ZQCDibBitmap& picture);
    // Refuses (false, nothing stored) high < low, low <= 0, acceleration > 4680, acceleration <
    // line step and line step <= 0.
    ZQCBool SetStepParameters(std::int32_t spareHigh, std::int32_t spareLow, std::int32_t lineStep, std::int32_t acceleration);
    ZQCBool GetLiveTracking() const { return m_LiveTracking; }
    void SetLiveTracking(ZQCBool live) { m_LiveTracking = live; }
    void Enable() { m_Enabled = true; }
    void Disable() { m_Enabled = false; }
    ZQCBool IsEnabled() const { return m_Enabled; }
    // Refuses n <= 0; else the page step is the smaller of n and the range size.
    ZQCBool SetPageStep(std::int32_t step);
    // SetPageStep, answering n.
    std::int32_t ChangePageStep(std::int32_t step);
    // The picture drawn for the part now (the pressed look while held); null for other parts.
    const ZQCDibBitmap& GetPartPicture(std::int32_t part) const;
    // Places the parts inside the bar's rectangle from the pictures' sizes; the thumb at the top.
    void Layout();
    // The thumb's travel: track height - thumb height + 1, with travel and range size 1 when it
    // is 0 or below.
    void UpdateTravel();
    // SetRange, SetPageStep and Disable when the maximum is below 1.
    void SetRangeAndPage(std::int32_t minimum, std::int32_t maximum, std::int32_t page);

    const ZQCRect& GetPartRect(std::int32_t part) const { return m_PartRects[static_cast<std::size_t>(part)]; }
    ZQCBool IsRepeating() const { return m_Repeating; }
    ZQCBool IsDragging() const { return m_Dragging; }
    std::int32_t GetLineStep() const { return m_LineStep; }

protected:
    // Ends a repeat or a drag (the listener hears of a drag's end) and redraws the pressed part.
    // False when the bar was destroyed meanwhile.
    bool EndPress();
    // The listener when it is still an object of the bar's panel; forgotten otherwise.
    ZQCDisplayObject* FindListener();
    // Notice 7 to the listener; false when the bar was destroyed meanwhile.
    bool TellListener();
    // Moves the thumb to the position's offset along the track, at most to the down arrow.
    void PlaceThumb();
    // Draws the picture into the part of the rectangle inside the update rectangle, from the
    // picture's top-left; tiled repeats it downwards, each copy as high as the picture.
    bool DrawPart(ZQCSlate* slate, const ZQCRect& update, const ZQCRect& rect, const ZQCDibBitmap& picture, bool tiled);
    void DeletePictures();

    std::array<ZQCRect, kPartCount> m_PartRects {};
    // Views into the store's name table, which outlives every object.
    std::array<ZQCStringRef, kPictureCount> m_PartNames {};
    std::array<ZQCDibBitmap, kPictureCount> m_PartBitmaps {};
    ZQCBool m_Repeating;
    ZQCBool m_Dragging;
    std::int32_t m_PressedPart { -1 };
    ZQCBool m_Enabled { true };
    ZQCRect m_DirtyRect;
    std::int32_t m_AccelCountdown { 0 };
    std::int32_t m_RepeatCountdown { 0 };
    std::int32_t m_RepeatStep { 0 };
    ZQCDisplayObject* m_Listener { nullptr };
    std::int32_t m_SpareHigh { 1 };
    std::int32_t m_SpareLow { 1 };
    std::int32_t m_LineStep { 1 };
    std::int32_t m_Acceleration { 1 };
    ZQCBool m_LiveTracking { true };
};
