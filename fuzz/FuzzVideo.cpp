// The video device on any bytes: the input is written to a file, opened as a video, asked its
// length and size, sought and played for a few frames on the virtual clock, then closed.
#include "fuzz/FuzzHarness.h"

#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Mci.h"
#include "platform/win32/User.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A folder of the fuzzer's own, mapped as drive V: once.
const std::string& InputFolder()
{
    static const std::string* s_Folder = [] {
        auto* folder = new std::string((std::filesystem::temp_directory_path() / ("zq-fuzz-video-" + std::to_string(getpid()))).string());
        std::filesystem::create_directories(*folder);
        (void)plat::MapDrive('V', *folder);
        return folder;
    }();
    return *s_Folder;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    {
        std::ofstream out(InputFolder() + "/input.avi", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    MCI_ANIM_OPEN_PARMSA open {};
    open.lpstrElementName = "V:\\input.avi";
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return 0;
    const MCIDEVICEID device = open.wDeviceID;
    MCI_STATUS_PARMS status {};
    status.dwItem = MCI_STATUS_LENGTH;
    mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    const DWORD length = static_cast<DWORD>(status.dwReturn);
    status.dwItem = MCI_ANIM_STATUS_HWND;
    mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    ShowWindow(reinterpret_cast<HWND>(status.dwReturn), SW_SHOW);
    MCI_SEEK_PARMS seek {};
    seek.dwTo = length / 2;
    mciSendCommandA(device, MCI_SEEK, MCI_TO | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
    MCI_PLAY_PARMS play {};
    play.dwFrom = 0;
    play.dwTo = length < 12 ? length : 12;
    if (mciSendCommandA(device, MCI_PLAY, MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&play)) == 0) {
        // At most a second of the clock, a frame or less per look at the queue.
        for (int step = 0; step < 100; ++step) {
            Sleep(10);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            status.dwItem = MCI_STATUS_MODE;
            mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
            if (status.dwReturn != MCI_MODE_PLAY)
                break;
        }
    }
    mciSendCommandA(device, MCI_CLOSE, 0, 0);
    return 0;
}
