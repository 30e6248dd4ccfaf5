// Numbered PNGs of the frames a headless run presents.
#include "platform/backend/headless/HeadlessFrames.h"

#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace plat {

// Writes screens as numbered PNGs into one folder; the constructor and Save share a failure flag
// that, once set, makes every later Save return at once.
HeadlessFrames::HeadlessFrames(std::string folder)
    : m_Folder(std::move(folder))
{
    // Filesystem failures land in this code instead of being thrown, and a folder that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    if (error) {
        Log("HeadlessFrames: cannot make the folder %s (%s); no frames are saved", m_Folder.c_str(), error.message().c_str());
        m_Failed = true;
    }
}

void HeadlessFrames::Save(const Surface8& screen, const RGBQUAD (&palette)[256])
{
    if (m_Failed)
        return;
    char name[32];
    // Six digits is a minimum width: a ten-digit number makes 20 characters, which still fits.
    std::snprintf(name, sizeof name, "frame-%06u.png", m_Saved + 1);
    const std::string path = (std::filesystem::path(m_Folder) / name).string();
    if (!WriteSurfacePng(path.c_str(), screen, palette)) {
        Log("HeadlessFrames: frame %u is not saved; no more frames are saved", m_Saved + 1);
        m_Failed = true;
        return;
    }
    // Counted only after a successful write, so the numbers run from 000001 without gaps.
    ++m_Saved;
}

}
