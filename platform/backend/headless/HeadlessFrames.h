// The frames of a headless run saved for looking at: every frame the back end is given, as an
// indexed PNG numbered in order, so a failing end-to-end run can be gone through frame by frame.
#pragma once

#include "platform/win32/Types.h"

#include <string>

struct RGBQUAD;

namespace plat {

class Surface8;

class HeadlessFrames {
public:
    // Saves into folder, which is made when missing.
    explicit HeadlessFrames(std::string folder);

    // Writes the screen through the palette as the next frame-NNNNNN.png. After a failure, with
    // one log line, no more frames are saved.
    void Save(const Surface8& screen, const RGBQUAD (&palette)[256]);

    // How many frames were saved.
    unsigned Saved() const { return m_Saved; }

private:
    std::string m_Folder;
    unsigned m_Saved = 0;
    bool m_Failed = false;
};

}
