// The PICS reader and player on any bytes: the first byte chooses whether the rest is read as a
// "WINPICS" resource's data or from a file, transparent or not, and with the first frame read at
// open; the animation is then played to its end (or a step budget) on the virtual clock, every
// frame decoded and drawn into a window.
#include "fuzz/FuzzHarness.h"

#include "foundation/Allocation.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCWindowSlate.h"
#include "media/PicsPlayer.h"
#include "media/ZQCPicsStream.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr int kStepBudget = 4000;

// A window for the sound device's notices and the frames, and a drive for the files, made once.
struct PicsHarness {
    PicsHarness()
    {
        zq::GetDCPool().Create(4);
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqFuzzPics";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "ZqFuzzPics", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
        folder = std::filesystem::temp_directory_path() / ("zq-fuzz-pics-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        (void)plat::MapDrive('F', folder.string());
    }
    HWND window { nullptr };
    std::filesystem::path folder;
};

PicsHarness& Harness()
{
    static auto* s_Harness = new PicsHarness;
    return *s_Harness;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    if (size < 1)
        return 0;
    PicsHarness& harness = Harness();
    const std::uint8_t choice = data[0];
    const bool fromFile = (choice & 1) != 0;
    const bool transparent = (choice & 2) != 0;
    const bool readFirstFrame = (choice & 4) != 0;
    int code = 0;
    ZQCPicsAnimationPtr animation;
    if (fromFile) {
        if (FILE* file = std::fopen((harness.folder / "input.ani").c_str(), "wb")) {
            std::fwrite(data + 1, 1, size - 1, file);
            std::fclose(file);
        }
        animation = OpenPICS("F:\\input.ani", harness.window, zq::GetCurrentPalette(), code, readFirstFrame, false, 0, 0);
    } else {
        animation = OpenPICSStream(zq::MakeNoThrow<ZQCPicsStream>(data + 1, size - 1), harness.window, zq::GetCurrentPalette(), code,
            readFirstFrame, 3, -2);
    }
    if (animation == nullptr)
        return 0;
    {
        ZQCWindowSlate slate(harness.window, 0, 0);
        PlayPICS(animation.get(), &slate, nullptr, transparent, true, 3, -2);
        for (int step = 0; step < kStepBudget && GetPICSState(animation.get()) == kPicsPlaying; ++step) {
            MSG message;
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                plat::AdvanceClock(50);
                continue;
            }
            if (message.message == MM_WOM_DONE)
                AdvancePICS(animation.get(), &slate, 3, -2, reinterpret_cast<const WAVEHDR*>(message.lParam));
            else
                DispatchMessageA(&message);
        }
    }
    ClosePICS(std::move(animation));
    // Notices of the closed device must not outlive it (a window left to paint would answer a
    // peek for any message for ever).
    MSG message;
    while (PeekMessageA(&message, nullptr, MM_WOM_OPEN, MM_WOM_DONE, PM_REMOVE)) {
    }
    return 0;
}
