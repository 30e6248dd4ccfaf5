// The Media Control Interface as far as the program drives its video device: one driver that opens
// AVI files, plays them from and to a frame in a playback window of its own (or over the whole
// screen), seeks, stops and closes, and answers the status items the program asks for. Frames are
// decoded, scaled into the window and drawn in the current system palette by the layer; the sound
// track plays through the layer's wave output. Positions and lengths are in frames.
#pragma once

#include "platform/win32/Multimedia.h"
#include "platform/win32/Types.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;
constexpr UINT MCI_WINDOW = 0x0841;
constexpr UINT MCI_WHERE = 0x0843;
constexpr UINT MCI_SETVIDEO = 0x0876;

// Flags every command takes.
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;

// MCI_OPEN.
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_ANIM_OPEN_WS = 0x00010000;
constexpr DWORD MCI_ANIM_OPEN_PARENT = 0x00020000;

// MCI_SET.
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_FRAMES = 3;

// MCI_STATUS.
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
constexpr DWORD MCI_STATUS_MODE = 0x00000004;
constexpr DWORD MCI_ANIM_STATUS_HWND = 0x00004001;
constexpr DWORD MCI_MODE_NOT_READY = 524;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_SEEK = 528;
constexpr DWORD MCI_MODE_PAUSE = 529;

// MCI_SEEK.
constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
constexpr DWORD MCI_SEEK_TO_END = 0x00000200;

// MCI_WHERE and MCI_WINDOW.
constexpr DWORD MCI_ANIM_WHERE_SOURCE = 0x00020000;
constexpr DWORD MCI_ANIM_WHERE_DESTINATION = 0x00040000;
constexpr DWORD MCI_ANIM_WINDOW_STATE = 0x00040000;

// MCI_SETVIDEO.
constexpr DWORD MCI_DGV_SETVIDEO_ITEM = 0x00100000;
constexpr DWORD MCI_DGV_SETVIDEO_VALUE = 0x01000000;
constexpr DWORD MCI_DGV_SETVIDEO_PALHANDLE = 0x00004007;

// MCI_PLAY over the whole screen.
constexpr DWORD MCI_MCIAVI_PLAY_FULLSCREEN = 0x02000000;

// Errors.
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 264;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;
constexpr MCIERROR MCIERR_FILENAME_REQUIRED = 304;
constexpr MCIERROR MCIERR_NO_WINDOW = 346;
constexpr MCIERROR MCIERR_CREATEWINDOW = 347;
constexpr MCIERROR MCIERR_FILE_READ = 348;

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};

struct MCI_ANIM_OPEN_PARMSA {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
    DWORD dwStyle;
    HWND hWndParent;
};

struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};

struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

struct MCI_SEEK_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTo;
};

struct MCI_ANIM_RECT_PARMS {
    DWORD_PTR dwCallback;
    RECT rc;
};

struct MCI_ANIM_WINDOW_PARMSA {
    DWORD_PTR dwCallback;
    HWND hWnd;
    UINT nCmdShow;
    LPCSTR lpstrText;
};

struct MCI_DGV_SETVIDEO_PARMSA {
    DWORD_PTR dwCallback;
    DWORD dwItem;
    DWORD dwValue;
    DWORD dwOver;
    LPSTR lpstrAlgorithm;
    LPSTR lpstrQuality;
    DWORD dwSourceNumber;
};

// Sends a command to an open device (MCI_OPEN makes one, its id in wDeviceID). The answer is 0 or
// an MCIERR_ code. OPEN takes an element (the file, a Windows path) and, with MCI_ANIM_OPEN_WS and
// MCI_ANIM_OPEN_PARENT, the playback window's style and parent; the window starts hidden at the
// video's own size. A missing file is MCIERR_FILE_NOT_FOUND; a file that is no AVI the layer can
// decode, or whose frames are not 1 to 4096 pixels a side, is MCIERR_INVALID_FILE. PLAY returns at
// once in play mode: frames follow on the layer's clock as the interface thread looks at its
// queue, one frame per look at most. With MCI_NOTIFY, MM_MCINOTIFY (wParam the code, lParam the
// device) goes to the callback window: successful at the end, aborted by STOP, SEEK or CLOSE,
// superseded by a later notifying PLAY, failure on a decode or read error. STOP keeps the frame
// reached as the position, and answers MCIERR_NO_WINDOW once the playback window is gone.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);
// The text of an error code; FALSE (with a text all the same) for a code the layer does not know.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT length);

inline constexpr auto& mciSendCommand = mciSendCommandA;
inline constexpr auto& mciGetErrorString = mciGetErrorStringA;
