// The micons: hotspots that show a small looping animation made of a list of frames, each a
// picture and the point inside it where the frame starts, stepping on an engine timer while their
// page is open; and the transparent micon, which centres its frames over the panel's background.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "objects/ZQCNormalHotspot.h"

#include <cstdint>
#include <vector>

// Draws its frames opaque and steps to the next every interval (tenths of a second; 0 or below
// steps every 100 ms). A click shows the highlight, fires on_click with the Micon kind and holds
// the animation until none of its on_click actions runs any more. It owns its frame pictures.
class ZQCMicon : public ZQCNormalHotspot {
public:
    ZQCMicon() = default;
    // Stops its timer and deletes the frame pictures.
    ~ZQCMicon() override;
    void OnRetire() override;

    // The hotspot record, the interval, the frame count and each frame's picture name and point.
    // False at the first field that does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Loads each frame's picture ("@name" a bitmap resource, any other name from the library's
    // directory, whatever the panel's folder), first deleting those of an earlier Open. A frame
    // whose file the user went on without stays empty. False at the first picture that does not
    // load otherwise, the earlier ones kept.
    ZQCBool Open() override;
    // The current frame's part of the area, opaque; nothing without frames.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& area) override;
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // Starts the frame timer when there is more than one frame.
    ZQCBool OnPageOpened() override;
    // One step drawn straight onto the object's slate; while a click shows, the tick only ends
    // the highlight once the click's actions are over.
    void OnTimer(const ZQCMessageInfo& message) override;

    std::int32_t GetFrameCount() const { return static_cast<std::int32_t>(m_FrameOffsets.size()); }
    std::int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    ZQCBool IsClicked() const { return m_Clicked; }
    std::int32_t GetFrameInterval() const { return m_FrameInterval; }

protected:
    // The next frame, back to the first after the last.
    void StepFrame();
    // Deletes the frame pictures.
    void FreeFrames();

    std::int32_t m_FrameInterval { 10 };
    std::int32_t m_CurrentFrame { 0 };
    ZQCBool m_Clicked;
    // Views into the store's name table.
    std::vector<ZQCStringRef> m_FrameNames;
    std::vector<ZQCPoint> m_FrameOffsets;
    // One picture per frame once Open has loaded them; owned.
    std::vector<ZQCDibBitmap> m_FrameTable;
};

// Draws its frames without their transparent colour, each centred on the largest frame, and has
// the panel repaint it at every step so that the background shows through.
class ZQCTransparentMicon : public ZQCMicon {
public:
    // The micon's Open; the rectangle then grows to the largest frame's width and height.
    ZQCBool Open() override;
    // The current frame, from its picture's top-left, at the rectangle moved by the centring
    // offset, clipped to the area.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& area) override;
    void OnTimer(const ZQCMessageInfo& message) override;

    ZQCSize GetLargestSize() const { return m_LargestSize; }

private:
    ZQCSize m_LargestSize;
};
