// The group control: its members' record, the calls it passes on, the selection a release makes
// and the moves its members see; and the plain and toggle radio buttons.
#include "objects/ZQCGroupControl.h"

#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCOptionSet.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "pages/ZQCPanel.h"

#include <memory>

namespace {

constexpr std::int32_t kPageCloseIfClickedProperty = 22;

// The title's option set, or none without a title.
ZQCOptionSet* TitleOptions()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    return title != nullptr ? title->GetOptions() : nullptr;
}

}

// The group control.

ZQCGroupControl::ZQCGroupControl()
{
    m_CursorName = ZQCStringRef("Arrow");
}

ZQCGroupControl::~ZQCGroupControl()
{
    Retire();
}

void ZQCGroupControl::OnRetire()
{
    // The radio buttons of the panel, and of its other groups, that found this group forget it.
    if (m_Owner != nullptr) {
        const auto forget = [this](ZQCDisplayObjectList& objects) {
            for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object))
                if (auto* radio = dynamic_cast<ZQCRadioButton*>(object))
                    radio->ForgetGroupControl(this);
        };
        ZQCDisplayObjectList& objects = m_Owner->GetObjects();
        forget(objects);
        for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object))
            if (auto* group = dynamic_cast<ZQCGroupControl*>(object); group != nullptr && group != this)
                forget(group->m_Members);
    }
    // The members go with the group: each leaves the engine's tables and the panel now, while the
    // panel is there.
    const ZQCDisplayObjectList::Snapshot members(m_Members);
    for (std::int32_t i = 0; i < members.GetCount(); ++i)
        if (ZQCDisplayObject* member = members.At(i))
            member->Retire();
    ZQCDisplayObject::OnRetire();
}

void ZQCGroupControl::OnDead()
{
    const ZQCDisplayObjectList::Snapshot members(m_Members);
    for (std::int32_t i = 0; i < members.GetCount(); ++i)
        if (ZQCDisplayObject* member = members.At(i); member != nullptr && !member->IsDead())
            member->MarkDead();
    ZQCDisplayObject::OnDead();
}

template <typename Call>
ZQCBool ZQCGroupControl::PassOn(Call call)
{
    // A member's call may reorder the list through its Z Order; each is still met once.
    const ZQCDisplayObjectList::Snapshot members(m_Members);
    for (std::int32_t i = 0; i < members.GetCount(); ++i) {
        ZQCDisplayObject* member = members.At(i);
        if (member == nullptr)
            continue;
        if (!call(*member) || IsDead())
            return false;
    }
    return true;
}

ZQCBool ZQCGroupControl::DrawToDC(HDC dc)
{
    return PassOn([dc](ZQCDisplayObject& member) { return member.DrawToDC(dc); });
}

ZQCBool ZQCGroupControl::Open()
{
    return PassOn([](ZQCDisplayObject& member) { return member.Open(); });
}

ZQCBool ZQCGroupControl::Close()
{
    return PassOn([](ZQCDisplayObject& member) { return member.Close(); });
}

ZQCBool ZQCGroupControl::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    // Each member paints the part of the update over it, as the panel gives its objects theirs.
    return PassOn([slate, &update](ZQCDisplayObject& member) {
        ZQCRect part = member.GetRect();
        if (!part.Intersects(update))
            return ZQCBool(true);
        part.Intersect(update);
        return member.Paint(slate, part);
    });
}

ZQCBool ZQCGroupControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        ZQCTypeId memberKind;
        if (!reader.ReadField([&] { reader.ReadObjectKind(memberKind); }))
            return false;
        // A group inside a group would read groups without end; the record is refused instead.
        if (memberKind == zq::obj::GroupControl)
            return false;
        std::unique_ptr<ZQCDisplayObject> member = zq::CreateDisplayObject(memberKind.Get());
        if (member == nullptr) {
            // The unknown kind's record has no length to skip by: the rest cannot be read.
            OhNoItsAnError(zq::msg::kDisplayObjectMissing, static_cast<int>(memberKind.Get()));
            return false;
        }
        // A member whose record does not read leaves the stream out of step with the next.
        if (!member->ReadFromStore(reader, owner, memberKind) || !m_Members.InsertByLayer(std::move(member)))
            return false;
    }
    return true;
}

ZQCBool ZQCGroupControl::OnMouseDown(const ZQCPoint&)
{
    return true;
}

ZQCDisplayObject* ZQCGroupControl::MemberAt(const ZQCPoint& point)
{
    for (ZQCDisplayObject* member = m_Members.First(); member != nullptr; member = m_Members.Next(member)) {
        if (member->GetRect().Contains(point))
            return member;
    }
    return nullptr;
}

bool ZQCGroupControl::IsStillOpen(const ZQCPanel* panel) const
{
    // The panel outlives the group, so it is looked at only while the group lives.
    return !IsDead() && (panel == nullptr || !panel->IsClosing());
}

void ZQCGroupControl::ClickMember(ZQCDisplayObject& member, const ZQCPoint& point, ZQCBool flag)
{
    // Members go only with the group; the press may already end it.
    const ZQCPanel* panel = m_Owner;
    (void)member.OnMouseDown(point);
    if (IsStillOpen(panel))
        (void)member.OnMouseUp(point, flag);
}

ZQCBool ZQCGroupControl::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    ZQCDisplayObject* clicked = MemberAt(point);
    if (clicked == nullptr)
        return true;
    ZQCPanel* panel = m_Owner;
    ZQCDisplayObject* previous = m_Selection;
    if (previous != nullptr && previous != clicked && previous->IsSelected()) {
        ClickMember(*previous, m_LastClickPoint, flag);
        if (!IsStillOpen(panel))
            return true;
    }
    if (clicked != m_Selection) {
        if (panel != nullptr) {
            ZQCBool closed;
            (void)panel->CloseChildPages(closed, true);
            if (!IsStillOpen(panel))
                return true;
        }
        // The point is the selection's before its click runs handlers that may end the group.
        m_Selection = clicked;
        m_LastClickPoint = point;
        ClickMember(*clicked, point, flag);
        return true;
    }
    if (!clicked->IsSelected())
        ClickMember(*clicked, m_LastClickPoint, flag);
    return true;
}

ZQCBool ZQCGroupControl::OnMouseMove(const ZQCPoint& point)
{
    ZQCBool taken;
    for (ZQCDisplayObject* member = m_Members.First(); member != nullptr && !taken; member = m_Members.Next(member)) {
        if (!member->GetRect().Contains(point))
            continue;
        ZQCPanel* panel = m_Owner;
        if (panel == nullptr) {
            taken = member->OnMouseMove(point);
        } else {
            const ZQCBool closesPages = panel->GetPageCloseIfClicked();
            panel->SetBoolProperty(kPageCloseIfClickedProperty, false);
            taken = member->OnMouseMove(point);
            if (!panel->IsDead())
                panel->SetBoolProperty(kPageCloseIfClickedProperty, closesPages);
        }
        if (IsDead())
            return true;
    }
    return taken ? taken : ZQCDisplayObject::OnMouseMove(point);
}

ZQCBool ZQCGroupControl::ClearSelection()
{
    if (m_Selection != nullptr)
        m_Selection->Deselect();
    return true;
}

ZQCBool ZQCGroupControl::SelectById(std::int32_t id)
{
    for (ZQCDisplayObject* member = m_Members.First(); member != nullptr; member = m_Members.Next(member)) {
        if (member->GetId() == id) {
            m_Selection = member;
            break;
        }
    }
    return true;
}

// The radio button.

ZQCBool ZQCRadioButton::Open()
{
    const ZQCBool opened = ZQCButton::Open();
    m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + GetBitmapWidth(m_NormalBitmap));
    m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + GetBitmapHeight(m_NormalBitmap));
    return opened;
}

ZQCBool ZQCRadioButton::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    const ZQCBool buttonRead = ZQCButton::ReadFromStore(reader, owner, kind);
    // The two fields are read whatever the button's answer; a record cut short in them is refused.
    const bool ownRead = reader.ReadField([&] { reader.ReadString(m_GroupName).ReadInt16(m_Value); });
    return buttonRead && ownRead;
}

ZQCBool ZQCRadioButton::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    ZQCRect part = m_Rect;
    part.Intersect(update);
    if (part.IsEmpty())
        return true;
    const ZQCDibBitmap* picture = &m_NormalBitmap;
    if (TestState(Disabled))
        picture = &m_DisabledBitmap;
    else if (m_Selected)
        picture = &m_HighlightBitmap;
    (void)DrawImage(slate, &part, *picture, false);
    return true;
}

ZQCBool ZQCRadioButton::OnMouseDown(const ZQCPoint&)
{
    m_Pressed = true;
    return true;
}

ZQCBool ZQCRadioButton::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if (!m_Pressed || TestState(Disabled) || flag)
        return true;
    m_Selected = !m_Selected;
    m_Pressed = false;
    Repaint();
    if (!IsDead() && m_Selected && m_Rect.Contains(point))
        FireEvent(zq::evt::on_click, static_cast<std::int16_t>(m_TypeId.Get()));
    return true;
}

ZQCBool ZQCRadioButton::OnMouseMove(const ZQCPoint& point)
{
    return ZQCDisplayObject::OnMouseMove(point);
}

void ZQCRadioButton::Deselect()
{
    m_Selected = false;
    m_Pressed = false;
    if (m_Owner != nullptr)
        (void)m_Owner->Paint(nullptr, &m_Rect, false);
}

// The toggle radio button.

ZQCBool ZQCToggleRadioButton::Open()
{
    const ZQCBool opened = ZQCRadioButton::Open();
    ZQCOptionSet* options = TitleOptions();
    // An option the title lacks reads as off.
    m_Selected = options != nullptr && options->GetState(m_Id);
    if (!m_Selected || m_Owner == nullptr)
        return opened;
    // Only a group control takes the selection; another object with the id is left alone.
    ZQCDisplayObject* found = m_Owner->FindObjectById(m_Value);
    if (found != nullptr && found->GetKind() == zq::obj::GroupControl) {
        if (auto* group = dynamic_cast<ZQCGroupControl*>(found)) {
            m_GroupControl = group;
            (void)group->SelectById(m_Id);
        }
    }
    return opened;
}

ZQCBool ZQCToggleRadioButton::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    (void)ZQCRadioButton::Paint(slate, update);
    if (ZQCOptionSet* options = TitleOptions())
        options->SetState(m_Id, m_Selected);
    return true;
}
