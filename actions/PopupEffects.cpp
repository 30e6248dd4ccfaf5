// The pop-up windows' opening and closing effects: the effect table, the effect sounds, the outline
// animation on the screen DC and the lift animation through the modal runner.
#include "actions/PopupEffects.h"

#include "actions/PicsActions.h"
#include "actions/WaveActions.h"
#include "actions/ZQCDragTracker.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Messages.h"
#include "pages/ZQCPopupPage.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct EffectEntry {
    const char* keyword;
    zq::PopupEffect effect;
};

using Code = zq::PopupEffectCode;

constexpr std::array<EffectEntry, 8> kEffects { {
    { "none", { Code::SoundOnly, "" } },
    { "zoom", { Code::Outline, "" } },
    { "trn_MZ", { Code::Outline, "trn_MZ" } },
    { "trn_A", { Code::SoundOnly, "" } },
    { "trn_G", { Code::SoundOnly, "NULL" } },
    { "navOpen", { Code::SoundOnly, "NULL" } },
    { "liftup", { Code::Lift, "liftup" } },
    { "liftdwn", { Code::Lift, "liftdwn" } },
} };

constexpr int kOutlineCount = 10;
constexpr int kTickCount = 12;
constexpr DWORD kTickInterval = 50;
constexpr int kShares[kOutlineCount] = { 0, 1, 3, 10, 17, 25, 33, 50, 70, 100 };

// Suspends the engine's refresh for the operation unless it is suspended already, and asks for
// one at every way out when it suspended it.
class RefreshBracket {
public:
    RefreshBracket()
    {
        if (ZQCEngine* engine = GetEngine(); engine != nullptr && !engine->IsRefreshSuspended()) {
            engine->SuspendRefresh();
            m_Suspended = true;
        }
    }
    ~RefreshBracket()
    {
        if (ZQCEngine* engine = GetEngine(); engine != nullptr && m_Suspended)
            engine->RequestRefresh();
    }
    RefreshBracket(const RefreshBracket&) = delete;
    RefreshBracket& operator=(const RefreshBracket&) = delete;

private:
    bool m_Suspended { false };
};

// The library's folder, a backslash and the name with the extension.
ZQCString ContentPath(const ZQCString& name, const char* extension)
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    ZQCString path = library != nullptr ? library->GetDirectory() : ZQCString();
    path += ZQCStringRef("\\");
    path += name;
    path += ZQCStringRef(extension);
    return path;
}

// Plays the sound of the name once through a temporary wave action when its file exists.
void PlayEffectSound(const ZQCString& name)
{
    if (!FileExists(ContentPath(name, ".wav").CStr()))
        return;
    ZQCWaveAction sound;
    if (sound.SetParameters(name, -1, -1, 1, 1, true, nullptr))
        (void)sound.Fire();
}

ZQCString NavName(const char* prefix, const char* name)
{
    ZQCString text(prefix);
    text += ZQCStringRef(name);
    return text;
}

// The last press, in the page window's client coordinates, moved onto the screen by the parent's
// client origin; the sums are 16-bit, as the outline's edges are.
ZQCPoint PressPointOnScreen(HWND parent)
{
    ZQCEngine* engine = GetEngine();
    const ZQCPoint press = engine != nullptr ? engine->GetLastMousePoint() : ZQCPoint();
    POINT origin {};
    if (parent != nullptr && IsWindow(parent))
        ClientToScreen(parent, &origin);
    return ZQCPoint(static_cast<std::int16_t>(press.m_X + origin.x), static_cast<std::int16_t>(press.m_Y + origin.y));
}

// Outlines the rectangle with the DC's pen, each line leaving out its last pixel.
void Outline(HDC dc, const RECT& rect)
{
    MoveToEx(dc, rect.left, rect.top, nullptr);
    LineTo(dc, rect.right, rect.top);
    LineTo(dc, rect.right, rect.bottom);
    LineTo(dc, rect.left, rect.bottom);
    LineTo(dc, rect.left, rect.top);
}

std::int16_t Blend(std::int32_t from, std::int32_t to, std::int32_t share)
{
    return static_cast<std::int16_t>((100 - share) * from / 100 + share * to / 100);
}

// The messages the outline loop holds back: a close request or a key handled inside it could
// delete the window that is opening or closing, or its owner.
bool IsSetAside(const MSG& message)
{
    if (message.message == WM_CLOSE)
        return true;
    if (message.message == WM_SYSCOMMAND && (message.wParam & 0xFFF0) == SC_CLOSE)
        return true;
    return message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
}

}

namespace zq {

PopupEffect OpenEffectAt(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kEffects.size())
        return PopupEffect {};
    return kEffects[static_cast<std::size_t>(index)].effect;
}

std::int32_t OpenEffectIndexFromName(const ZQCStringRef& keyword)
{
    for (std::size_t i = 0; i < kEffects.size(); ++i)
        if (CompareNoCase(kEffects[i].keyword, keyword.CStr()) == 0)
            return static_cast<std::int32_t>(i);
    return 0;
}

}

void AnimateZoomRect(const ZQCRect& first, const ZQCRect& second, bool opening)
{
    std::unique_ptr<RECT[]> rects = zq::MakeArrayNoThrow<RECT>(kOutlineCount);
    if (rects == nullptr) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return;
    }
    for (int i = 0; i < kOutlineCount; ++i) {
        const std::int32_t share = opening ? kShares[i] : kShares[kOutlineCount - 1 - i];
        const ZQCRect& from = opening ? first : second;
        const ZQCRect& to = opening ? second : first;
        rects[i] = RECT { Blend(from.m_Left, to.m_Left, share), Blend(from.m_Top, to.m_Top, share), Blend(from.m_Right, to.m_Right, share),
            Blend(from.m_Bottom, to.m_Bottom, share) };
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return;
    SetROP2(screen, R2_NOT);
    std::vector<MSG> setAside;
    bool quit = false;
    int quitCode = 0;
    int step = 0;
    // Inverts the outlines that stand on the screen: those drawn and not yet removed.
    const auto invertShown = [&] {
        for (int i = std::max(0, step - 3); i < std::min(step, kOutlineCount); ++i)
            Outline(screen, rects[i]);
    };
    DWORD next = timeGetTime();
    while (step < kTickCount) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                quitCode = static_cast<int>(message.wParam);
                break;
            }
            if (message.message >= WM_MOUSEFIRST && message.message <= WM_MBUTTONDBLCLK) {
                // Clicks during the effect are lost.
            } else if (IsSetAside(message)) {
                setAside.push_back(message);
            } else {
                // What the message draws lands on the screen as it is, and the outlines go back
                // over it: each is removed later by inverting what it inverted.
                invertShown();
                TranslateMessage(&message);
                DispatchMessageA(&message);
                invertShown();
            }
        }
        // The clock is read after every message, so a busy queue does not stretch the effect.
        if (static_cast<std::int32_t>(timeGetTime() - next) < 0)
            continue;
        if (step < kOutlineCount)
            Outline(screen, rects[step]);
        if (step >= 3)
            Outline(screen, rects[step - 3]);
        ++step;
        next += kTickInterval;
    }
    // The outlines still on the screen go: the last one after a full run, up to three after a quit.
    invertShown();
    ReleaseDC(nullptr, screen);
    for (const MSG& message : setAside)
        PostMessageA(message.hwnd, message.message, message.wParam, message.lParam);
    if (quit)
        PostQuitMessage(quitCode);
}

HWND OpenZoomBoxPage(const ZQCStringRef& windowName, int x, int y, int width, int height, HWND parent, std::int32_t effectIndex,
    ZQCPoint& point, DWORD style)
{
    RefreshBracket bracket;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->AreTransitionsOff()) {
        point = PressPointOnScreen(parent);
        return zq::OpenPlainPopupWindow(windowName, x, y, width, height, parent, style);
    }
    const zq::PopupEffect effect = zq::OpenEffectAt(effectIndex);
    if (effect.name[0] != '\0')
        PlayEffectSound(NavName("nav\\", effect.name));
    if (effect.code == zq::PopupEffectCode::Outline) {
        point = PressPointOnScreen(parent);
        AnimateZoomRect(ZQCRect(point.m_X, point.m_Y, point.m_X, point.m_Y), ZQCRect(x, y, x + width, y + height), true);
    } else if (effect.code == zq::PopupEffectCode::Lift) {
        ZQCPage* current = zq::AsPage(engine->Pages().GetCurrentPage());
        if (current == nullptr)
            return nullptr;
        std::unique_ptr<ZQCDragTracker> tracker = zq::MakeNoThrow<ZQCDragTracker>();
        if (tracker == nullptr)
            return nullptr;
        const ZQCString animation = NavName("nav\\", effect.name);
        ZQCPageContents* contents = current->GetPageContents();
        ZQCPanel* panel = contents != nullptr ? contents->GetPanels().First() : nullptr;
        if (FileExists(ContentPath(animation, ".ani").CStr()) && tracker->Prepare(animation, panel)) {
            // The frames are drawn over the page without its objects knowing: the page window
            // repaints once the animation is over, so its last frame does not stay there.
            const HWND drawnOn = current->GetHwnd();
            tracker->GetAction()->SetWithoutHost(true);
            (void)tracker->Track();
            if (drawnOn != nullptr && IsWindow(drawnOn))
                InvalidateRect(drawnOn, nullptr, FALSE);
        }
    }
    return zq::OpenPlainPopupWindow(windowName, x, y, width, height, parent, style);
}

bool CloseZoomBoxPage(HWND window, std::int32_t effectIndex, const ZQCPoint& point)
{
    RefreshBracket bracket;
    if (!IsWindow(window))
        return false;
    RECT place {};
    GetWindowRect(window, &place);
    ShowWindow(window, SW_HIDE);
    if (ZQCEngine* engine = GetEngine()) {
        // The windows are named before any repaints: a paint may close pages.
        std::vector<HWND> shown;
        ZQCPageList& pages = engine->GetOpenPages();
        for (zq::PageWindowBase* page = pages.First(); page != nullptr; page = pages.Next(page))
            if (page->GetHwnd() != nullptr)
                shown.push_back(page->GetHwnd());
        for (HWND each : shown)
            if (IsWindow(each))
                UpdateWindow(each);
    }
    if (IsWindow(window))
        DestroyWindow(window);
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || engine->AreTransitionsOff())
        return true;
    const zq::PopupEffect effect = zq::OpenEffectAt(effectIndex);
    if (effect.name[0] != '\0')
        PlayEffectSound(NavName("nav\\r", effect.name));
    if (effect.code == zq::PopupEffectCode::Outline)
        AnimateZoomRect(ZQCRect(place.left, place.top, place.right, place.bottom), ZQCRect(point.m_X, point.m_Y, point.m_X, point.m_Y), false);
    return true;
}
