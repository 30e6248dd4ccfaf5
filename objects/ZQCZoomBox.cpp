// The zoom box's pictures, mouse and members.
#include "objects/ZQCZoomBox.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "media/MediaList.h"

#include <algorithm>

namespace {

constexpr std::int32_t kZOrderProperty = 29;

}

ZQCZoomBox::ZQCZoomBox()
{
    SetVisible(false);
    m_CursorName = ZQCStringRef("Arrow");
}

ZQCZoomBox::~ZQCZoomBox()
{
    m_Members.clear();
    // The highlight shares the normal picture: the button deletes it once.
    m_HighlightBitmap = ZQCDibBitmap();
}

ZQCBool ZQCZoomBox::Open()
{
    (void)Close();
    // The layer is set before the picture is looked at, so a box with no picture name, or one
    // whose picture fails to load, still lies where its member count puts it.
    SetIntProperty(kZOrderProperty, CountMembers() >= 2 ? kShownZOrder : kHiddenZOrder);
    if (m_NormalName.GetLength() == 0)
        return true;
    if (!LoadPicture(m_NormalName, m_NormalBitmap))
        return false;
    m_HighlightBitmap = m_NormalBitmap;
    return true;
}

ZQCBool ZQCZoomBox::Close()
{
    // The highlight lets go of the shared picture first, so that the button's Close finds it in
    // the normal picture alone and deletes it once.
    m_HighlightBitmap = ZQCDibBitmap();
    return ZQCButton::Close();
}

ZQCBool ZQCZoomBox::OnMouseDown(const ZQCPoint&)
{
    if (!IsVisible())
        return true;
    EnsureOpen();
    if (!TestState(Disabled) && TestStyle(ResetResources))
        (void)StopAllMedia(false);
    return true;
}

ZQCBool ZQCZoomBox::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    if (!IsVisible())
        return true;
    EnsureOpen();
    // The pressed look goes even when the release lands outside the box or the box is Disabled;
    // only the event depends on those.
    ClearStateBits(Selected);
    if (!TestState(Disabled) && m_Rect.Contains(point))
        FireEvent(zq::evt::on_click, static_cast<std::int16_t>(GetKind().Get()));
    return true;
}

ZQCBool ZQCZoomBox::OnMouseMove(const ZQCPoint&)
{
    ZQCEngine* engine = GetEngine();
    if (!IsVisible()) {
        if (engine != nullptr)
            engine->SetCursorByName(ZQCStringRef("Arrow"));
        return true;
    }
    EnsureOpen();
    if (engine != nullptr)
        engine->SetCursorByName(TestState(Disabled) ? ZQCStringRef("Arrow") : m_CursorName);
    return true;
}

void ZQCZoomBox::SetIconState(ZQCZoomBoxMember* member, ZQCBool grouped)
{
    if (ZQCSiteIcon* icon = member != nullptr ? member->GetZoomBoxIcon() : nullptr)
        icon->SetState(grouped);
}

void ZQCZoomBox::Show(ZQCBool shown, ZQCRect& update)
{
    SetVisible(shown);
    SetIntProperty(kZOrderProperty, shown ? kShownZOrder : kHiddenZOrder);
    // Appearing and vanishing both change what the box's rectangle shows, so it joins the update
    // either way.
    update.Union(m_Rect);
}

ZQCBool ZQCZoomBox::AddMember(ZQCZoomBoxMember* member, ZQCRect& update)
{
    // Refusing null and duplicates keeps the list's size equal to the number of distinct members,
    // on which the switch below relies.
    if (member == nullptr || std::find(m_Members.begin(), m_Members.end(), member) != m_Members.end())
        return false;
    m_Members.push_back(member);
    // The size already counts the newcomer: the first keeps its normal icon, the second groups
    // both icons and shows the box, and a third switches only its own.
    switch (m_Members.size()) {
    case 1:
        SetIconState(member, false);
        break;
    case 2:
        SetIconState(member, true);
        SetIconState(m_Members.front(), true);
        Show(true, update);
        break;
    default:
        SetIconState(member, true);
        break;
    }
    return true;
}

ZQCBool ZQCZoomBox::RemoveMember(ZQCZoomBoxMember* member, ZQCRect& update)
{
    const auto found = std::find(m_Members.begin(), m_Members.end(), member);
    if (found == m_Members.end())
        return false;
    // Only the list's pointer goes; the member itself lives on, so its icon can still be switched
    // back.
    m_Members.erase(found);
    SetIconState(member, false);
    // From three members to two the box stays; from two to one the last icon turns normal and the
    // box hides; from one to none it was hidden already.
    if (m_Members.size() == 1) {
        SetIconState(m_Members.front(), false);
        Show(false, update);
    }
    return true;
}
