// The display-object base as panels use it: what every object a panel holds shares, the list that
// keeps a panel's objects in layer order, and the answer the engine asks of an object before a
// page opens.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"

#include <cstdint>

class ZQCKeyMessage;
class ZQCPanel;
class ZQCSlate;

// A display object of a panel. It records its kind and its panel when its panel hands them to its
// read operation, so two kinds served by one class stay apart. Points and rectangles are in its
// panel's content coordinates.
class ZQCDisplayObject : public ZQCEventObject {
public:
    // Style bits. An object with OwnCapture manages the mouse capture itself: a press does not
    // make it the panel's capture object, and it keeps the capture while a page opens.
    static constexpr std::uint32_t AlwaysActive = 1;
    static constexpr std::uint32_t OwnCapture = 2;
    static constexpr std::uint32_t ResetResources = 4;
    static constexpr std::uint32_t FixedPosition = 512;
    // State bits; a Disabled object refuses every hit test.
    static constexpr std::uint32_t Disabled = 1;

    ZQCDisplayObject() = default;
    // Makes its panel forget it as the object under the mouse, so it is never rolled off after.
    ~ZQCDisplayObject() override;

    int Kind() override { return 1; }

    // Records the panel and the kind, then reads the object's record.
    // FIXME: the base record and the kinds' records are read by the display objects, which are
    // not built yet, so every stored object is refused after its panel and kind are recorded.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind);
    // Stores the owner panel (the object's drawing host) and the kind.
    void Attach(ZQCPanel* owner, ZQCTypeId kind);

    // The rectangle in content coordinates, edges included; callers may change it.
    virtual ZQCRect& GetRect() { return m_Rect; }
    // Where the object was placed in the page: the fixed-position rectangle with FixedPosition,
    // else the rectangle.
    virtual ZQCRect GetPlacementRect();
    // Inside the rectangle (edges included) and not Disabled.
    virtual ZQCBool HitTest(const ZQCPoint& point);
    // Draws the part of the object inside the update rectangle; the base draws nothing.
    virtual ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update);
    // The object's mouse handling; the release carries a flag the panels pass false. The base
    // accepts each and does nothing.
    virtual ZQCBool OnMouseDown(const ZQCPoint& point);
    virtual ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag);
    virtual ZQCBool OnDoubleClick(const ZQCPoint& point);
    virtual ZQCBool OnMouseMove(const ZQCPoint& point);
    // The mouse entered or left the object (the panel tracks the object under it).
    virtual ZQCBool OnRollOn();
    virtual ZQCBool OnRollOff();
    // Called for each object when its page opens.
    virtual ZQCBool OnPageOpened();
    // With FixedPosition the rectangle becomes the placement rectangle moved by the offset;
    // nothing otherwise.
    virtual void MoveRelative(const ZQCPoint& offset);
    // A key or character message; the base takes it and does nothing.
    virtual ZQCBool OnKey(const ZQCKeyMessage& key);
    // The object stops being the keyboard focus object.
    virtual void LoseFocus();
    // Loads a new picture by name; false for objects without one, which the base is.
    virtual ZQCBool ReloadImage(const ZQCStringRef& name, ZQCBool flag);
    virtual void SetTransparent() { m_Transparent = true; }
    // Whether the object's current picture shows the title's transparent colour at the content
    // point; points outside the picture count as transparent. False for an object without a
    // picture, which the base is.
    virtual ZQCBool IsTransparentAt(const ZQCPoint&) { return false; }

    ZQCTypeId GetKindId() const { return m_KindId; }
    // The kind's type id and the object's id in its panel, as scripts and panels find objects.
    ZQCTypeId GetKind() const { return m_KindId; }
    std::int32_t GetId() override { return m_ObjectId; }
    ZQCPanel* GetOwner() const { return m_Owner; }
    std::int32_t GetObjectId() const { return m_ObjectId; }
    std::int32_t GetMessageId() const { return m_MessageId; }
    std::int32_t GetZOrder() const { return m_ZOrder; }
    ZQCBool IsTransparent() const { return m_Transparent; }
    // True when any of the bits is set.
    ZQCBool TestStyle(std::uint32_t bits) const { return (m_Style & bits) != 0; }
    ZQCBool TestState(std::uint32_t bits) const { return (m_State & bits) != 0; }
    void SetStateBits(std::uint32_t bits) { m_State |= bits; }
    void ClearStateBits(std::uint32_t bits) { m_State &= ~bits; }

protected:
    ZQCTypeId m_KindId;
    std::uint32_t m_Style { 0 };
    ZQCRect m_Rect;
    ZQCPanel* m_Owner { nullptr };
    std::uint32_t m_State { 0 };
    std::int32_t m_ObjectId { -1 };
    std::int32_t m_MessageId { -1 };
    ZQCRect m_FixedRect;
    ZQCBool m_Visible { true };
    std::int32_t m_ZOrder { 0 };
    ZQCBool m_Transparent;
};

// A panel's objects in drawing order: the first is drawn first (bottom), the last is on top and
// is asked first by hit tests. Owns its objects unless told otherwise.
class ZQCDisplayObjectList : public ZQCList {
public:
    ZQCDisplayObjectList() = default;
    ~ZQCDisplayObjectList() override = default;

    ZQCDisplayObject* First() { return ToObject(FirstItem()); }
    ZQCDisplayObject* Last() { return ToObject(LastItem()); }
    ZQCDisplayObject* Next(ZQCDisplayObject* object) { return ToObject(NextItem(static_cast<ZQCObject*>(object))); }
    ZQCDisplayObject* Previous(ZQCDisplayObject* object) { return ToObject(PrevItem(static_cast<ZQCObject*>(object))); }
    ZQCBool Contains(const ZQCDisplayObject* object) const { return FindItemNode(static_cast<const ZQCObject*>(object)) != nullptr; }
    // Before the first object of a greater Z Order, so objects of equal Z Order keep the order
    // they were inserted in; appended when none is greater. False when no node can be made.
    ZQCBool InsertByLayer(ZQCDisplayObject* object);
    // At the head, under every other object, whatever its Z Order.
    ZQCBool Prepend(ZQCDisplayObject* object) { return PrependItem(static_cast<ZQCObject*>(object)); }
    // Unlinks the object, deleting it when the list owns its objects; false when absent.
    ZQCBool Remove(ZQCDisplayObject* object) { return ZQCList::Remove(object); }

private:
    static ZQCDisplayObject* ToObject(void* item) { return static_cast<ZQCDisplayObject*>(static_cast<ZQCObject*>(item)); }
};

namespace zq {

// The engine's question before it opens a page: whether the object holding the capture keeps it.
// Registered with the page kinds.
ZQCBool DisplayObjectOwnsCapture(const ZQCDisplayObject& object);

}
