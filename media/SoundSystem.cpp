// The sound-system probe.
#include "media/SoundSystem.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Wave.h"

namespace {

// Opens the wave mapper once on a fixed compressed format and closes it at once, so that only the
// open result matters. Each kind of refusal leads to another attempt or to a message and an answer
// for the caller.
constexpr int kFormatRetries = 5;

// The title's sound format: MS ADPCM, mono, 22,050 Hz, 512-byte blocks, with the seven standard
// coefficient pairs.
ADPCMWAVEFORMAT ProbeFormat()
{
    ADPCMWAVEFORMAT format {};
    format.wfx.wFormatTag = WAVE_FORMAT_ADPCM;
    format.wfx.nChannels = 1;
    format.wfx.nSamplesPerSec = 22050;
    format.wfx.nAvgBytesPerSec = 11025;
    format.wfx.nBlockAlign = 512;
    format.wfx.wBitsPerSample = 4;
    // The extra bytes after the WAVEFORMATEX part: two 2-byte counts and seven 4-byte coefficient
    // pairs, 2 + 2 + 28 = 32. It must change with the number of pairs.
    format.wfx.cbSize = 32;
    format.wSamplesPerBlock = 76;
    format.wNumCoef = 7;
    const ADPCMCOEFSET coefficients[7] = { { 256, 0 }, { 512, -256 }, { 0, 0 }, { 192, 64 }, { 240, 0 }, { 460, -208 }, { 392, -232 } };
    for (int i = 0; i < 7; ++i)
        format.aCoef[i] = coefficients[i];
    return format;
}

}

ZQCBool CheckSoundSystem()
{
    const ADPCMWAVEFORMAT format = ProbeFormat();
    // Set outside the loop, so a Retry on a busy device does not renew it.
    int formatRetries = kFormatRetries;
    for (;;) {
        HWAVEOUT device = nullptr;
        const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format.wfx, 0, 0, CALLBACK_NULL);
        switch (result) {
        case MMSYSERR_NOERROR:
            waveOutClose(device);
            return true;
        case MMSYSERR_ALLOCATED:
        case MMSYSERR_NOTSUPPORTED: {
            // An Abort the user confirms ends the program inside the box.
            const int answer = ReportSoundError(zq::msg::kSoundDeviceBusy);
            if (answer == IDRETRY)
                continue;
            // Any answer but Retry and Ignore fails the probe.
            return answer == IDIGNORE;
        }
        case WAVERR_BADFORMAT:
            // The test comes before the decrement: the values 5 to 1 each allow another open, and
            // the sixth refusal finds 0 and reports.
            if (formatRetries-- > 0)
                continue;
            ReportSoundError(zq::msg::kSoundDecompressorMissing);
            return false;
        case MMSYSERR_BADDEVICEID:
            ReportSoundError(zq::msg::kSoundHardwareFailed);
            return false;
        case MMSYSERR_NODRIVER:
            ReportSoundError(zq::msg::kSoundDriverMissing);
            return false;
        default:
            ReportSoundError(zq::msg::kSoundDriverProblem);
            return false;
        }
    }
}
