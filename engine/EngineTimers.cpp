// The engine's timer slots, idle passes, refresh state, pointer updates, capture, focus, modal
// object and palettes.
#include "engine/ZQCEngine.h"

#include "engine/PageBases.h"
#include "foundation/ErrorReporting.h"
#include "foundation/ProgramHandles.h"
#include "graphics/PaletteEffects.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"

#include <new>
#include <vector>

namespace {

constexpr UINT kDefaultTimerElapse = 100;
constexpr std::int32_t kResourcesShortMessage = 1019;
constexpr std::int32_t kKillTimerMessage = 1025;
constexpr int kCaptionEffectMode = 10;

}

// Takes the lowest free slot and uses its index as the Windows timer id, so a timer message leads
// straight back to its owner. With slots 0 and 2 taken, the new timer gets 1.
ZQCBool ZQCEngine::AddTimer(ZQCEngineObject* owner, std::int32_t* slot, std::int32_t elapse)
{
    std::int32_t free = 0;
    while (free < kTimerSlots && m_Timers[free].inUse)
        ++free;
    if (free == kTimerSlots)
        return false;
    // A negative elapse (a stored interval gone wrong) would become a timer of weeks.
    const UINT milliseconds = elapse > 0 ? static_cast<UINT>(elapse) : kDefaultTimerElapse;
    if (SetTimer(GetMainWindow(), static_cast<UINT_PTR>(free), milliseconds, nullptr) == 0) {
        ErrorBoxOk(kResourcesShortMessage);
        return false;
    }
    m_Timers[free] = TimerSlot { owner, true, true };
    if (slot != nullptr)
        *slot = free;
    return true;
}

// Only the owner recorded in a slot can stop it here, so an object holding an outdated slot number
// cannot end a timer that now belongs to another.
ZQCBool ZQCEngine::KillTimerOf(ZQCEngineObject* owner, std::int32_t slot)
{
    if (slot == -1) {
        // Every slot of the owner: an owner stops its timers once before it is destroyed.
        ZQCBool killed;
        for (std::int32_t i = 0; i < kTimerSlots; ++i) {
            if (m_Timers[i].inUse && m_Timers[i].owner == owner && KillTimer(i))
                killed = true;
        }
        return killed;
    }
    if (!IsTimerSlot(slot) || !m_Timers[slot].inUse || m_Timers[slot].owner != owner)
        return false;
    return KillTimer(slot);
}

ZQCBool ZQCEngine::KillTimer(std::int32_t slot)
{
    if (!IsTimerSlot(slot))
        return false;
    TimerSlot& timer = m_Timers[slot];
    // An inactive slot is cleared without asking Windows. When Windows refuses, the slot stays
    // taken, so AddTimer cannot hand out an id whose timer may still run.
    if (timer.active && !::KillTimer(GetMainWindow(), static_cast<UINT_PTR>(slot))) {
        OhNoItsAnError(kKillTimerMessage);
        return false;
    }
    timer = TimerSlot {};
    return true;
}

void ZQCEngine::DispatchTimer(const ZQCMessageInfo& message)
{
    const std::int32_t slot = message.m_WParam;
    if (!IsTimerSlot(slot))
        return;
    // Windows may still deliver a timer message queued before its timer was killed; the cleared
    // slot drops it. Nothing reads the slot after OnTimer, so the owner may kill its timer there.
    const TimerSlot& timer = m_Timers[slot];
    if (timer.inUse && timer.owner != nullptr)
        timer.owner->OnTimer(message);
}

ZQCBool ZQCEngine::RunIdleHandlers(long idleCount)
{
    ZQCBool worked;
    if (!m_ApplicationActive)
        return worked;
    const DWORD start = GetTickCount();
    // Walked by index, found again after each call: a handler may add handlers or remove any,
    // itself included (a panel whose idle work closes its page takes the page's others along).
    // The walk goes on with the handler that followed, wherever it now stands; when that one
    // left too, after this handler, or at its old place when it left.
    for (std::int32_t i = 0; ZQCEngineObject* handler = m_IdleHandlers.GetAt(i);) {
        // After the call both pointers serve only for comparison, since OnIdle may have destroyed
        // either object.
        ZQCEngineObject* next = m_IdleHandlers.GetAt(i + 1);
        if (handler->OnIdle(idleCount))
            worked = true;
        // The budget is checked after the call, so the first handler runs however slow it is. The
        // unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (GetTickCount() - start > kIdleBudget)
            break;
        std::int32_t resume = next != nullptr ? IdleHandlerIndex(next) : -1;
        // With A, B, C and A running: if A removes itself, B is found at 0 and comes next. If A
        // takes B along, neither is found and the walk stays at 0, where C now stands.
        if (resume < 0) {
            const std::int32_t self = IdleHandlerIndex(handler);
            resume = self >= 0 ? self + 1 : i;
        }
        i = resume;
    }
    return worked;
}

std::int32_t ZQCEngine::IdleHandlerIndex(const ZQCEngineObject* handler) const
{
    for (std::int32_t i = 0; const ZQCEngineObject* entry = m_IdleHandlers.GetAt(i); ++i) {
        if (entry == handler)
            return i;
    }
    return -1;
}

// Bit 0 of the refresh state marks a suspension, and BeginUpdate counts above it in twos:
// suspended inside two updates is 5. Suspending twice therefore needs only one RequestRefresh.
void ZQCEngine::SuspendRefresh()
{
    ShowWatchCursor();
    m_SuspendTime = GetTickCount();
    m_RefreshState |= 1u;
}

void ZQCEngine::RequestRefresh()
{
    m_RefreshState &= ~1u;
    // Open updates keep the engine busy: 5 becomes 4 here, and the last EndUpdate then updates the
    // pointer instead.
    if (m_RefreshState == 0) {
        m_ResumeTime = GetTickCount();
        UpdatePointer();
    }
}

std::uint32_t ZQCEngine::BeginUpdate()
{
    ShowWatchCursor();
    if (m_RefreshState == 0)
        m_SuspendTime = GetTickCount();
    m_RefreshState += 2;
    return m_RefreshState;
}

std::uint32_t ZQCEngine::EndUpdate()
{
    // Steps down singly and stops at zero, so a surplus call cannot wrap the unsigned state: 3
    // becomes 1, keeping the suspend bit, and 0 stays 0.
    for (int i = 0; i < 2; ++i) {
        if (m_RefreshState != 0)
            --m_RefreshState;
    }
    if (m_RefreshState == 0)
        UpdatePointer();
    return m_RefreshState;
}

void ZQCEngine::SetRefreshState(std::uint32_t state)
{
    // The pointer is updated while the old state still holds, so it does nothing when the
    // engine was busy; the new idle state shows at the next mouse move.
    if (m_RefreshState != 0 && state == 0)
        UpdatePointer();
    else if (m_RefreshState == 0 && state != 0) {
        ShowWatchCursor();
        m_SuspendTime = GetTickCount();
    }
    m_RefreshState = state;
}

void ZQCEngine::ShowWatchCursor()
{
    m_Cursors.ShowWatch();
}

void ZQCEngine::SetCursorByName(const ZQCStringRef& name)
{
    if (IsRefreshSuspended())
        return;
    m_Cursors.SetCursorByName(name);
}

// Replays a mouse move at the pointer's present position, so the page under it can respond without
// waiting for the mouse to move.
void ZQCEngine::UpdatePointer()
{
    if (IsRefreshSuspended())
        return;
    POINT point {};
    if (!GetCursorPos(&point))
        return;
    HWND window = WindowFromPoint(point);
    if (window == nullptr || !ScreenToClient(window, &point))
        return;
    if (zq::PageWindowBase* page = FindOpenPageByWindow(window))
        page->OnMouseMove(ZQCPoint(point.x, point.y));
}

// The result is relative to the client area of whichever window lies under the pointer; with no
// window there it stays in screen coordinates.
ZQCPoint ZQCEngine::GetPointerPosition()
{
    POINT point {};
    GetCursorPos(&point);
    if (HWND window = WindowFromPoint(point))
        ScreenToClient(window, &point);
    return ZQCPoint(point.x, point.y);
}

void ZQCEngine::ReleaseCaptureObject()
{
    ReleaseCapture();
    if (m_CaptureWindow != nullptr) {
        m_CaptureWindow->ReleaseCapturePanel();
        m_CaptureWindow = nullptr;
    }
}

// Only records the page; the Windows focus is not moved. The previous page goes back to the
// caller, who can restore it later.
zq::PageWindowBase* ZQCEngine::SetFocusWindow(zq::PageWindowBase* page)
{
    zq::PageWindowBase* previous = m_FocusWindow;
    if (page != m_FocusWindow)
        m_FocusWindow = page;
    return previous;
}

zq::PageWindowBase* ZQCEngine::SetSavedFocusWindow(zq::PageWindowBase* page)
{
    zq::PageWindowBase* previous = m_SavedFocusWindow;
    m_SavedFocusWindow = page;
    return previous;
}

ZQCBool ZQCEngine::SetModalObject(ZQCEngineObject* object)
{
    m_ModalObject = object;
    return true;
}

// Null clears whatever is set. An object can otherwise clear only itself, so one that ends late
// does not remove its successor.
ZQCBool ZQCEngine::ClearModalObject(ZQCEngineObject* object)
{
    if (object != nullptr && object != m_ModalObject)
        return false;
    m_ModalObject = nullptr;
    return true;
}

void ZQCEngine::ForwardToModalObject(const ZQCMessageInfo& message)
{
    if (m_ModalObject != nullptr)
        m_ModalObject->OnTimer(message);
}

void ZQCEngine::BeginModalState()
{
    m_ModalState = true;
    ShowWatchCursor();
}

void ZQCEngine::UpdatePanelCloseFlags()
{
    // Deciding sends no message, so the lists are walked with their cursors.
    for (zq::PageWindowBase* page = m_OpenPages.First(); page != nullptr; page = m_OpenPages.Next(page)) {
        zq::PageContentsBase* contents = page->GetPageContents();
        if (contents == nullptr)
            continue;
        ZQCList& panels = contents->GetPanels();
        for (ZQCObject* panel = panels.First(); panel != nullptr; panel = panels.Next(panel))
            static_cast<zq::PanelBase*>(panel)->UpdatePageCloseIfClicked();
    }
}

// Returns a new palette handle that nothing here records or deletes, or null when the resource is
// absent, too short or malformed.
HPALETTE ZQCEngine::LoadPalette(int id)
{
    HRSRC resource = FindResourceA(GetInstanceHandle(), MAKEINTRESOURCEA(id), "PALETTE");
    if (resource == nullptr)
        return nullptr;
    HGLOBAL loaded = LoadResource(GetInstanceHandle(), resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    const DWORD size = SizeofResource(GetInstanceHandle(), resource);
    // A LOGPALETTE image: version and entry count (little-endian words), then the entries.
    if (bytes == nullptr || size < 4)
        return nullptr;
    const unsigned count = static_cast<unsigned>(bytes[2] | (bytes[3] << 8));
    // Checked before any entry is read: 256 entries need 4 + 256 * 4 = 1028 bytes of resource.
    if (count == 0 || count > 256 || size < 4 + count * 4)
        return nullptr;
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
    palette->palNumEntries = static_cast<WORD>(count);
    for (unsigned i = 0; i < count; ++i) {
        const BYTE* entry = bytes + 4 + i * 4;
        palette->palPalEntry[i] = PALETTEENTRY { entry[0], entry[1], entry[2], entry[3] };
    }
    return CreatePalette(palette);
}

HPALETTE ZQCEngine::SelectCurrentPalette(HPALETTE palette, ZQCBool alsoDefault)
{
    HPALETTE previous = m_CurrentPalette;
    m_CurrentPalette = palette;
    if (alsoDefault)
        m_DefaultPalette = palette;
    return previous;
}

void ZQCEngine::ReleasePalettes()
{
    if (m_CurrentPalette != nullptr)
        DeleteObject(m_CurrentPalette);
    // One handle can fill both roles after a selection with alsoDefault, and must be deleted only
    // once.
    if (m_DefaultPalette != nullptr && m_DefaultPalette != m_CurrentPalette)
        DeleteObject(m_DefaultPalette);
    m_CurrentPalette = m_DefaultPalette = nullptr;
}

// Built on the first call from the palette current at that moment, then returned as it is while it
// exists. A failed allocation stores nothing, so the next call tries again.
const std::uint16_t* ZQCEngine::BuildCaptionColourMap()
{
    if (m_CaptionColourMap == nullptr) {
        std::unique_ptr<std::uint16_t[]> map(new (std::nothrow) std::uint16_t[256]());
        if (map == nullptr)
            return nullptr;
        GetPaletteEffectMap(m_CurrentPalette, kCaptionEffectMode, 0, 0, map.get());
        m_CaptionColourMap = std::move(map);
    }
    return m_CaptionColourMap.get();
}

// Like the two functions after it, gives null while no engine exists, so callers need not test for
// one.
HPALETTE GetCurrentPalette()
{
    return GetEngine() != nullptr ? GetEngine()->GetCurrentPalette() : nullptr;
}

HPALETTE GetDefaultPalette()
{
    return GetEngine() != nullptr ? GetEngine()->GetDefaultPalette() : nullptr;
}

HPALETTE SelectCurrentPalette(HPALETTE palette, ZQCBool alsoDefault)
{
    return GetEngine() != nullptr ? GetEngine()->SelectCurrentPalette(palette, alsoDefault) : nullptr;
}
