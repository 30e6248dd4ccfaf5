// Starts the SDL2 back end on a display (Xvfb in CI, with SDL's dummy audio driver), checks that
// it opens a stream on the host's audio device, then plays a short buffer through waveOut and
// waits for its MM_WOM_DONE. Exits 0 when the stream opened and the notice came, after the host
// had played the buffer, within five seconds.
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"
#include "platform/win32/Wave.h"

#include <cstdio>
#include <vector>

namespace {

int Failed(const char* what)
{
    std::fprintf(stderr, "SdlAudio: %s\n", what);
    plat::Shutdown();
    return 1;
}

constexpr UINT_PTR GiveUpTimer = 1;

}

int main()
{
    plat::Options options;
    options.backend = "sdl";
    if (!plat::Initialise(options) || plat::ChosenBackendName() != "sdl") {
        std::fprintf(stderr, "SdlAudio: the SDL2 back end did not start\n");
        return 1;
    }
    // 8-bit mono at 11,025 Hz: 2,205 bytes play for 200 ms.
    const WAVEFORMATEX format { WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0 };
    if (!plat::CurrentBackend()->OpenAudio(plat::AudioFormat { 11025, 1, 8 }))
        return Failed("the back end opened no audio stream");

    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqSdlAudio";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "ZqSdlAudio", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (hwnd == nullptr)
        return Failed("no window");
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(hwnd), 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR)
        return Failed("waveOutOpen failed");

    // A quiet square wave around the unsigned midpoint.
    std::vector<char> samples(2205);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i / 25) % 2 ? 0x88 : 0x78);
    WAVEHDR header { samples.data(), static_cast<DWORD>(samples.size()), 0, 0, 0, 0, nullptr, 0 };
    const DWORD start = timeGetTime();
    if (waveOutPrepareHeader(device, &header, sizeof header) != MMSYSERR_NOERROR || waveOutWrite(device, &header, sizeof header) != MMSYSERR_NOERROR)
        return Failed("the buffer was not queued");
    SetTimer(hwnd, GiveUpTimer, 5000, nullptr);

    bool done = false;
    MSG message;
    while (!done && GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.wParam == GiveUpTimer)
            return Failed("no MM_WOM_DONE within five seconds");
        done = message.message == MM_WOM_DONE && message.lParam == reinterpret_cast<LPARAM>(&header);
    }
    if (!done || (header.dwFlags & WHDR_DONE) == 0)
        return Failed("the buffer did not come back done");
    std::printf("SdlAudio: the buffer came back after %u ms\n", static_cast<unsigned>(timeGetTime() - start));
    waveOutUnprepareHeader(device, &header, sizeof header);
    if (waveOutClose(device) != MMSYSERR_NOERROR)
        return Failed("waveOutClose failed");
    KillTimer(hwnd, GiveUpTimer);
    DestroyWindow(hwnd);
    plat::Shutdown();
    return 0;
}
