// The PICS bench of the media floor and the floors above it: an object that is its own drawing
// host on the test's frame and keeps its files in the scratch drive, and small animations made
// with the PICS writer.
#pragma once

#include "engine/ZQCEventObject.h"
#include "graphics/ZQCWindowSlate.h"
#include "tools/writers/PicsWriter.h"

#include <cstdint>
#include <vector>

namespace zqtest {

class HostObject : public ZQCEventObject {
public:
    explicit HostObject(HWND window) : m_Window(window) { }
    void GetDirectory(ZQCString& directory) override { directory = "Q:\\"; }
    ZQCEventObject* GetDrawingHost() override { return this; }
    ZQCSlate* CreateSlate() override { return new ZQCWindowSlate(m_Window, 0, 0); }
    ZQCBool ReleaseSlate(ZQCSlate* slate) override
    {
        delete slate;
        return true;
    }
    ZQCBool OnMediaEnd() override
    {
        ++m_MediaEnds;
        return true;
    }
    int m_MediaEnds { 0 };

private:
    HWND m_Window;
};

// Frames of 4 x 2 pixels of colour 50 + index, each with soundMs of silence at 11,025 Hz.
inline std::vector<std::uint8_t> SmallAnimation(int frames, std::uint32_t soundMs)
{
    zq::writers::PicsAnimation animation;
    for (int i = 0; i < frames; ++i) {
        zq::writers::PicsFrame frame;
        frame.right = 4;
        frame.bottom = 2;
        frame.pixels.assign(8, static_cast<std::uint8_t>(50 + i));
        frame.sound.assign(11025 * soundMs / 1000, 0x80);
        animation.frames.push_back(frame);
    }
    return zq::writers::WritePics(animation);
}

}
