// The text caret over the system caret.
#include "engine/ZQCCaret.h"

#include "engine/PageBases.h"
#include "engine/ZQCEngine.h"
#include "platform/win32/Caret.h"
#include "platform/win32/User.h"

namespace {

// Lends the system caret to one owner at a time and keeps the owner, window, place and shown flag
// on its own, so the caret can be made again after a focus change. Attach takes it over;
// SetPosition, Show and Hide then answer only that owner, until Detach or OnWindowClosing.
// ShownRect works out place and size, which MakeSystemCaret and PlaceSystemCaret apply. HideCaret
// calls add up, so a hide lasts until a matching ShowCaret or a newly made caret that is shown.
HWND WindowOf(const zq::PageWindowBase* page)
{
    return page != nullptr ? page->GetHwnd() : nullptr;
}

}

void ZQCCaret::Attach(zq::CaretOwner* owner, const ZQCPoint& position, std::int32_t height)
{
    if (owner == nullptr)
        return;
    if (m_Owner != nullptr && m_Owner != owner && m_Window != nullptr) {
        m_Coming = owner;
        m_Owner->OnCaretLost();
        // A Detach of the new owner during OnCaretLost clears m_Coming. Its pointer may then be
        // dead, so Attach must stop before it calls GetCaretOrigin.
        const bool went = m_Coming != owner;
        m_Coming = nullptr;
        (void)Destroy(m_Window);
        m_Window = nullptr;
        if (went) {
            m_Owner = nullptr;
            return;
        }
    }
    ZQCEngine* engine = GetEngine();
    m_Window = engine != nullptr ? WindowOf(engine->Pages().GetCurrentPage()) : nullptr;
    m_Owner = owner;
    m_Origin = owner->GetCaretOrigin();
    m_Position = position;
    m_Height = height;
    (void)Hide(owner);
    if (m_Window != nullptr)
        MakeSystemCaret(m_Window);
    (void)SetPosition(owner, position);
    (void)Show(owner);
}

ZQCBool ZQCCaret::SetPosition(zq::CaretOwner* owner, const ZQCPoint& position)
{
    if (owner == nullptr || owner != m_Owner)
        return false;
    const bool shown = m_Shown && m_Window != nullptr;
    if (shown)
        HideCaret(m_Window);
    m_Position = position;
    // The owner's panel may have scrolled since the caret came to it.
    m_Origin = owner->GetCaretOrigin();
    PlaceSystemCaret();
    if (shown)
        ShowCaret(m_Window);
    return true;
}

ZQCBool ZQCCaret::Show(zq::CaretOwner* owner)
{
    if (owner == nullptr || owner != m_Owner)
        return false;
    ZQCEngine* engine = GetEngine();
    const HWND focus = engine != nullptr ? WindowOf(engine->GetFocusWindow()) : nullptr;
    // The null test matters: a caret held by no window has a null m_Window, which would equal a
    // null focus.
    if (focus == nullptr || focus != m_Window)
        return false;
    // Set before the focus trip, because SetFocus sends its messages at once and OnWindowFocus
    // shows the remade caret only when this flag is set.
    m_Shown = true;
    const HWND window = m_Window;
    SetFocus(nullptr);
    ShowCaret(window);
    SetFocus(window);
    return true;
}

ZQCBool ZQCCaret::Hide(zq::CaretOwner* owner)
{
    if (owner == nullptr || owner != m_Owner)
        return false;
    m_Shown = false;
    if (m_Window == nullptr)
        return false;
    HideCaret(m_Window);
    return true;
}

ZQCBool ZQCCaret::Detach(zq::CaretOwner* owner)
{
    // Reached while Attach is inside OnCaretLost: m_Owner is still the previous owner, so only the
    // arrival is cancelled.
    if (owner != nullptr && owner == m_Coming) {
        m_Coming = nullptr;
        return true;
    }
    if (owner == nullptr || owner != m_Owner)
        return false;
    (void)Hide(owner);
    // Forgotten whether or not a window held it: the owner is about to go.
    m_Owner = nullptr;
    m_Window = nullptr;
    m_HiddenForPaint = false;
    return true;
}

ZQCBool ZQCCaret::HideForPaint(HWND window, const ZQCRect* area)
{
    if (window == nullptr || window != m_Window || m_Owner == nullptr || !m_Shown || m_HiddenForPaint)
        return false;
    if (area != nullptr && !area->Intersects(m_Owner->GetCaretArea()))
        return false;
    // While this is set a nested paint is turned away above, so RestoreAfterPaint has one hide to
    // balance.
    m_HiddenForPaint = true;
    HideCaret(window);
    return true;
}

void ZQCCaret::RestoreAfterPaint()
{
    if (!m_HiddenForPaint)
        return;
    m_HiddenForPaint = false;
    // A window that is not the focus window any more still gets its hide balanced.
    if (!Show(m_Owner) && m_Window != nullptr && m_Shown)
        ShowCaret(m_Window);
}

int ZQCCaret::OnWindowFocus(HWND window)
{
    if (window == nullptr || window != m_Window)
        return 1;
    MakeSystemCaret(window);
    if (!m_Shown)
        return 1;
    ShowCaret(window);
    return 0;
}

void ZQCCaret::OnWindowClosing(HWND window)
{
    if (window == nullptr || window != m_Window)
        return;
    if (m_Owner != nullptr)
        (void)Hide(m_Owner);
    m_Shown = false;
    (void)Destroy(window);
    m_Owner = nullptr;
    m_Window = nullptr;
    m_HiddenForPaint = false;
}

ZQCBool ZQCCaret::Destroy(HWND window)
{
    HideCaret(window);
    DestroyCaret();
    // Keeps a later move from making a caret in PlaceSystemCaret; OnWindowFocus makes the next one
    // from the kept position.
    m_SystemCaret = false;
    return true;
}

ZQCRect ZQCCaret::ShownRect() const
{
    // Position (5, 3), origin (100, 40) and height 10 give (105, 43) to (107, 53).
    const ZQCRect whole(m_Position.m_X + m_Origin.m_X, m_Position.m_Y + m_Origin.m_Y, m_Position.m_X + m_Origin.m_X + kWidth,
        m_Position.m_Y + m_Origin.m_Y + m_Height);
    if (m_Owner == nullptr)
        return whole;
    const ZQCRect shown = m_Owner->GetShownPart(whole);
    if (!shown.IsEmpty())
        return shown;
    // Above and left of the client area the caret inverts nothing; it keeps its size there.
    return ZQCRect(-kWidth - 1, -m_Height - 1, -1, -1);
}

void ZQCCaret::MakeSystemCaret(HWND window)
{
    const ZQCRect shown = ShownRect();
    // CreateCaret destroys the caret that stood before and the new one starts hidden, so showing
    // it is left to the caller.
    m_SystemCaret = CreateCaret(window, nullptr, shown.Width(), shown.Height()) != FALSE;
    m_SystemSize = ZQCSize(shown.Width(), shown.Height());
    SetCaretPos(shown.m_Left, shown.m_Top);
}

void ZQCCaret::PlaceSystemCaret()
{
    const ZQCRect shown = ShownRect();
    // A caret cut from 10 to 4 pixels high cannot be resized in place, so it is made anew.
    if (m_SystemCaret && m_Window != nullptr && (shown.Width() != m_SystemSize.m_Width || shown.Height() != m_SystemSize.m_Height)) {
        MakeSystemCaret(m_Window);
        if (m_HiddenForPaint)
            HideCaret(m_Window);
        return;
    }
    SetCaretPos(shown.m_Left, shown.m_Top);
}
