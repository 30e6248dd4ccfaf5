// The scroll bitmaps: a picture taller (or wider) than the object's rectangle, shown through the
// rectangle at the offset of the scroll position, which can step itself on an engine timer; and
// the search for a page's first scrolling text.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCScrollable.h"

#include <cstdint>

class ZQCPage;

// The picture is loaded when the panel loads its resources, or by the first paint. A picture that
// did not load is not tried again by painting until the panel closes and opens the object once
// more: the loader's message box lets paints through while it is up, and each would otherwise try,
// and report, again.
class ZQCScrollBitmap : public ZQCScrollable {
public:
    // Range and pixel length 1, no picture.
    ZQCScrollBitmap();
    // Closes the object.
    ~ZQCScrollBitmap() override;

    // The scrollable record, then the picture name, the auto-scroll flag and its interval; false
    // when the scrollable part fails.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Closes, loads the picture (reporting a failure with the loader's message), measures the
    // pixel length (picture height less the rectangle's, at least 0) and the page step (one
    // rectangle height); with auto-scroll starts the engine timer whether or not the picture
    // loaded, except on the horizontal kind, which does not tick. True when the picture loaded,
    // or when the user went on without its file.
    ZQCBool Open() override;
    // Deletes the picture and stops the auto-scroll timer; true.
    ZQCBool Close() override;
    // Draws the picture from the scroll offset into the update rectangle; opens first when no
    // picture is loaded and none failed to load since the last Close. False without a picture.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // One position forward, from the maximum back to 0 (clamped into the range).
    void OnTimer(const ZQCMessageInfo& message) override;
    // Repaints the object's rectangle at once; true. The object may be gone when it returns.
    ZQCBool OnPositionChanged() override;

    // Position, maximum and minimum as number properties: 91, 93 and 95 here, 90, 92 and 94 on the
    // horizontal kind. Setting the maximum or minimum goes through ChangeRange, the position
    // through ChangePosition. Other ids go to the display object.
    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    ZQCBool HasPicture() const { return !m_Bitmap.IsNull(); }
    const ZQCRect& GetBitmapRect() const { return m_BitmapRect; }
    ZQCBool IsAutoScroll() const { return m_AutoScroll; }

protected:
    // Which way the picture scrolls; the horizontal kind answers true.
    virtual bool IsHorizontal() const { return false; }
    // Takes the loaded picture's measures: the bitmap rectangle, the pixel length along the
    // scrolling direction (never below 0; 0 makes it and the range 1) and the page step.
    void MeasurePicture();
    // The scroll offset of the position, kept inside the picture.
    std::int32_t ClampedOffset() const;
    // Deletes the picture, if any.
    void DeletePicture();

    // A view into the store's name table.
    ZQCStringRef m_BitmapName;
    // Owned.
    ZQCDibBitmap m_Bitmap;
    ZQCRect m_BitmapRect;
    ZQCBool m_AutoScroll { false };
    std::int32_t m_AutoScrollInterval { 0 };
    // A load was tried since the last Close; painting does not try again.
    bool m_LoadTried { false };
};

// The same picture scrolled sideways; it starts no timer.
class ZQCScrollHorizBitmap : public ZQCScrollBitmap {
public:
    ZQCScrollHorizBitmap() = default;

protected:
    bool IsHorizontal() const override { return true; }
};

// The first object of kind ScrollingBitmap on the page's panels, panels in order and objects in
// order; false, with none, when the page has none.
ZQCBool FindScrollingBitmap(ZQCPage* page, ZQCScrollable*& object);
