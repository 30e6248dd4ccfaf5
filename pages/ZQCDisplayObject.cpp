// The display-object base's defaults, the layer-ordered object list and the object's answer to
// the engine.
#include "pages/ZQCDisplayObject.h"

#include "pages/ZQCPanel.h"

ZQCDisplayObject::~ZQCDisplayObject()
{
    if (m_Owner != nullptr)
        m_Owner->ForgetObject(this);
}

ZQCBool ZQCDisplayObject::ReadFromStore(ZQCBinaryReader&, ZQCPanel* owner, ZQCTypeId kind)
{
    Attach(owner, kind);
    return false;
}

void ZQCDisplayObject::Attach(ZQCPanel* owner, ZQCTypeId kind)
{
    m_Owner = owner;
    m_KindId = kind;
}

ZQCRect ZQCDisplayObject::GetPlacementRect()
{
    return TestStyle(FixedPosition) ? m_FixedRect : GetRect();
}

ZQCBool ZQCDisplayObject::HitTest(const ZQCPoint& point)
{
    return GetRect().Contains(point) && !TestState(Disabled);
}

ZQCBool ZQCDisplayObject::Paint(ZQCSlate*, const ZQCRect&) { return true; }
ZQCBool ZQCDisplayObject::OnMouseDown(const ZQCPoint&) { return true; }
ZQCBool ZQCDisplayObject::OnMouseUp(const ZQCPoint&, ZQCBool) { return true; }
ZQCBool ZQCDisplayObject::OnDoubleClick(const ZQCPoint&) { return true; }
ZQCBool ZQCDisplayObject::OnMouseMove(const ZQCPoint&) { return true; }
ZQCBool ZQCDisplayObject::OnRollOn() { return true; }
ZQCBool ZQCDisplayObject::OnRollOff() { return true; }
ZQCBool ZQCDisplayObject::OnPageOpened() { return true; }
ZQCBool ZQCDisplayObject::OnKey(const ZQCKeyMessage&) { return true; }
void ZQCDisplayObject::LoseFocus() { }
ZQCBool ZQCDisplayObject::ReloadImage(const ZQCStringRef&, ZQCBool) { return false; }

void ZQCDisplayObject::MoveRelative(const ZQCPoint& offset)
{
    if (!TestStyle(FixedPosition))
        return;
    m_Rect = m_FixedRect;
    m_Rect.Offset(offset);
}

ZQCBool ZQCDisplayObjectList::InsertByLayer(ZQCDisplayObject* object)
{
    for (ZQCDisplayObject* item = First(); item != nullptr; item = Next(item)) {
        if (item->GetZOrder() > object->GetZOrder()) {
            const std::int32_t before = GetCount();
            InsertBefore(item, object);
            return GetCount() > before;
        }
    }
    return AppendItem(static_cast<ZQCObject*>(object));
}

namespace zq {

ZQCBool DisplayObjectOwnsCapture(const ZQCDisplayObject& object)
{
    return object.TestStyle(ZQCDisplayObject::OwnCapture);
}

}
