// The system's settings as the program reads them: metrics of the screen, the pointer and the
// controls, the double-click time, and the system colours with a brush of each.
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/NonClient.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

namespace plat {

constexpr int SystemColourCount = 25;

// The brushes GetSysColorBrush hands out, made on first use and owned by the GDI table.
struct SystemParameterState {
    HBRUSH colourBrushes[SystemColourCount] {};
};

void StateDeleter::operator()(SystemParameterState* state) const { delete state; }
StatePtr<SystemParameterState> MakeSystemParameterState() { return StatePtr<SystemParameterState>(new SystemParameterState); }

}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return plat::GetScreen().Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return plat::GetScreen().Height();
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return plat::FixedFrameWidth;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return plat::SizingFrameWidth;
    case SM_CYCAPTION:
        return plat::CaptionHeight;
    case SM_CXSIZE:
        return plat::CaptionBoxWidth + 2;
    case SM_CYSIZE:
        return plat::CaptionBoxHeight + 4;
    default:
        // Windows here have no menu bar.
        return 0;
    }
}

UINT GetDoubleClickTime()
{
    return 500;
}

DWORD GetSysColor(int index)
{
    static constexpr COLORREF Colours[plat::SystemColourCount] = {
        RGB(192, 192, 192), RGB(0, 128, 128), RGB(0, 0, 128), RGB(128, 128, 128), RGB(192, 192, 192), // 0-4
        RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255),              // 5-9
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128), RGB(255, 255, 255), // 10-14
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0), RGB(192, 192, 192),  // 15-19
        RGB(255, 255, 255), RGB(0, 0, 0), RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 225),         // 20-24
    };
    return index >= 0 && index < plat::SystemColourCount ? Colours[index] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= plat::SystemColourCount)
        return nullptr;
    HBRUSH& brush = plat::Layer().systemParameters->colourBrushes[index];
    // A caller that deleted the brush gets a fresh one.
    if (brush == nullptr || GetObjectType(brush) != OBJ_BRUSH)
        brush = CreateSolidBrush(GetSysColor(index));
    return brush;
}
