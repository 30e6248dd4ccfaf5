// The repeating buttons: the pressed look that a repaint keeps, and the scroll arrow's hiding and
// showing of the navigation palette around its press.
#include "objects/ZQCRepeatingButton.h"

#include "pages/ZQCHidingPage.h"
#include "pages/ZQCPanel.h"

// The repeating button.

ZQCBool ZQCRepeatingButton::Close()
{
    m_ShowPressed = false;
    return ZQCRepeatButton::Close();
}

ZQCBool ZQCRepeatingButton::OnMouseDown(const ZQCPoint& point)
{
    // Set before the base press runs, so a repaint made during it already gets the pressed look
    // from ShowsHighlight.
    m_ShowPressed = true;
    return ZQCRepeatButton::OnMouseDown(point);
}

ZQCBool ZQCRepeatingButton::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    m_ShowPressed = false;
    return ZQCRepeatButton::OnMouseUp(point, flag);
}

ZQCBool ZQCRepeatingButton::OnMouseMove(const ZQCPoint& point)
{
    m_ShowPressed = IsCurrent() && m_Rect.Contains(point);
    return ZQCRepeatButton::OnMouseMove(point);
}

// The repeating scroll button.

ZQCRepeatingScrollButton::~ZQCRepeatingScrollButton()
{
    // Retire runs here, while the object is still a scroll button; from a base destructor a
    // virtual call would no longer reach this class's OnRetire.
    Retire();
}

void ZQCRepeatingScrollButton::OnRetire()
{
    // The window is shown directly, not through SetNavigatorShown, since a button on its way out
    // must not take the capture again.
    if (m_ShowPressed) {
        m_ShowPressed = false;
        if (ZQCPage* navigator = FindNavigatorPage())
            zq::ShowPageWindow(*navigator);
    }
    ZQCRepeatingButton::OnRetire();
}

ZQCPage* ZQCRepeatingScrollButton::FindNavigatorPage()
{
    m_NavigatorPage = zq::FindNavPalettePage();
    return m_NavigatorPage;
}

bool ZQCRepeatingScrollButton::SetNavigatorShown(bool shown)
{
    ZQCPage* navigator = FindNavigatorPage();
    if (navigator == nullptr)
        return true;
    if (shown)
        zq::ShowPageWindow(*navigator);
    else
        zq::HidePageWindow(*navigator);
    // On false the callers leave at once, before they write a member or go on to the base class.
    if (IsDead())
        return false;
    if (IsCurrent())
        m_Owner->SetCaptureObject(this);
    return true;
}

ZQCBool ZQCRepeatingScrollButton::Open()
{
    FindNavigatorPage();
    return ZQCRepeatingButton::Open();
}

ZQCBool ZQCRepeatingScrollButton::Close()
{
    // The flag goes down before the call, so a second Close or a retirement during it does not
    // show the palette again.
    if (m_ShowPressed) {
        m_ShowPressed = false;
        if (!SetNavigatorShown(true))
            return true;
    }
    return ZQCRepeatingButton::Close();
}

ZQCBool ZQCRepeatingScrollButton::OnMouseDown(const ZQCPoint& point)
{
    if (!SetNavigatorShown(false))
        return true;
    return ZQCRepeatingButton::OnMouseDown(point);
}

ZQCBool ZQCRepeatingScrollButton::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if (!SetNavigatorShown(true))
        return true;
    return ZQCRepeatingButton::OnMouseUp(point, flag);
}

ZQCBool ZQCRepeatingScrollButton::OnMouseMove(const ZQCPoint& point)
{
    // Only a change of side touches the palette; moves that stay on or off the button leave it
    // alone. m_ShowPressed still holds the last side here, so it is written after the test.
    if (IsCurrent() && m_Rect.Contains(point)) {
        // The pointer has just come back onto the button.
        if (!m_ShowPressed && !SetNavigatorShown(false))
            return true;
        m_ShowPressed = true;
    } else {
        // The pointer has just left the button.
        if (IsCurrent() && m_ShowPressed && !SetNavigatorShown(true))
            return true;
        m_ShowPressed = false;
    }
    return ZQCRepeatingButton::OnMouseMove(point);
}
