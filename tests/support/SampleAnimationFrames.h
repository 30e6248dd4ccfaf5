// Which frame of a sample animation shows on a screen. The sample's insects rise a row a frame
// (samplebuild's MakeAnimation): frame n of N, from 1, shows the top of the insect's grey body
// N - n rows below the top of the frame, the rows above it the pale green ground.
#pragma once

#include "tools/driver/IndexedPng.h"

namespace zqtest {

// The number (from 1) of the frame of an animation of frameCount frames, width pixels wide and
// placed with its top-left corner at (left, top), that the image shows; 0 when none does.
inline int SampleAnimationFrameAt(const zq::driver::IndexedImage& image, int left, int top, int width, int frameCount)
{
    constexpr std::uint8_t kGround = 145, kBody = 53;
    const int body = left + width / 2;
    for (int row = 0; row < frameCount; ++row) {
        const std::uint8_t index = image.At(body, top + row);
        if (index == kBody)
            return frameCount - row;
        if (index != kGround)
            return 0;
    }
    return 0;
}

}
