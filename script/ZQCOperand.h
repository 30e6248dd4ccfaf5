// The operand, the smallest record of a compiled script: one value of the seven types, a reference
// to a script variable (optionally an element or a member of one), or a reference to a display
// object (optionally one of its numbered properties); its reading, resolving, conversions and
// operators; and the list of operands that serves as an expression's operands and as the one value
// stack every evaluation shares.
#pragma once

#include "foundation/ZQCArray.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "script/ScriptValues.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCDisplayObject;
class ZQCEventObject;
class ZQCPage;
class ZQCPanel;
class ZQCSpriteObject;
class ZQCVariable;

// Every operand carries all six value fields; the one its type names holds a literal's value. An
// operand is evaluated for a context object (the object the running procedure was started for);
// references without page or panel ids are resolved relative to it. A reference whose variable or
// object is gone reads as the neutral value of its type (false, 0, 0.0, "", (0, 0), all edges 0).
class ZQCOperand : public ZQCObject {
public:
    // Ids -1, unresolved, no type, property 0, every value zero or empty, no subscripts.
    ZQCOperand() = default;
    // Copies every field, the subscripts included; a copy onto an operand reuses its room.
    ZQCOperand(const ZQCOperand& other);
    ZQCOperand& operator=(const ZQCOperand& other);
    ~ZQCOperand() override = default;

    // Reads the stored record (42 bytes and the text), then resolves it (Resolve). False when a
    // field does not read (the stream ends, or the text is longer than a stored text may be).
    ZQCBool Read(ZQCBinaryReader& reader);
    // Reads the stored record only; its procedure resolves it once the whole procedure is read.
    ZQCBool ReadRecord(ZQCBinaryReader& reader);
    // An unresolved operand is looked up once against the scopes registered now: a variable of
    // its name makes it a variable reference, which takes the variable's kind as its type when it
    // has no property id; otherwise it becomes an object reference, of type object when it has no
    // property id. Any other state stays.
    void Resolve();

    // Make the operand a literal of the setter's type holding the value; nothing else changes.
    void SetLogical(ZQCBool value);
    void SetNumber(std::int32_t value);
    void SetReal(double value);
    void SetPoint(const ZQCPoint& value);
    void SetRect(const ZQCRect& value);
    void SetString(const ZQCStringRef& value);

    ZQCBool HasPage() const { return m_PageId != -1; }
    ZQCBool HasPanel() const { return m_PanelId != -1; }
    ZQCBool HasName() const { return m_NameId != -1; }

    // The current value type: the operand's own, except for a property or member of a variable:
    // a member of a point or rect is a number, and a property of an object variable's object has
    // the type the object answers (points and rects by property id); 0, with the mouse capture
    // released, when that object is missing or answers no usable type.
    std::int32_t GetType(ZQCEventObject* context) const;
    // The current value read as that type, converted where the types differ: a real read as a
    // number is truncated toward zero and held to the 32-bit range; a logical read as a number is
    // 0 or 1.
    ZQCBool GetLogical(ZQCEventObject* context) const;
    std::int32_t GetNumber(ZQCEventObject* context) const;
    double GetReal(ZQCEventObject* context) const;
    ZQCPoint GetPoint(ZQCEventObject* context) const;
    ZQCRect GetRect(ZQCEventObject* context) const;
    ZQCString GetString(ZQCEventObject* context) const;
    // The truth value of the current value, decided by the operand's own type.
    ZQCBool ToLogical(ZQCEventObject* context) const;
    // Replaces a reference by a literal of its current value; an object variable's element gives
    // an object reference to the object it names, and one that is gone gives no object (a literal
    // of type object). An object reference stays one. Subscripts stay.
    void Dereference(ZQCEventObject* context);
    // For a reference to an object variable, the path in the element (-1 each when the element
    // holds none); otherwise the operand's own name, panel and page ids.
    void GetObjectPath(std::int32_t& id, std::int32_t& panelId, std::int32_t& pageId) const;
    // The variable of the operand's name and ids; null when no scope holds it.
    ZQCVariable* FindVariable() const;

    // The open page window the page id names, or the context's panel's window without one.
    ZQCPage* ResolvePage(ZQCEventObject* context) const;
    // The panel of the panel id in that page, or the context's panel without one.
    ZQCPanel* ResolvePanel(ZQCEventObject* context) const;
    // For an object reference: the object it names, or the context itself for name id -1 (a panel
    // context stands for its first display object). With a page id and no panel id the page's
    // panels are searched in order. Null for any other state and whenever something is missing.
    ZQCEventObject* ResolveObject(ZQCEventObject* context) const;
    // As ResolveObject in any state, for the id given, in the panel this operand's ids name.
    ZQCEventObject* FindObjectByName(ZQCEventObject* context, std::int32_t id) const;
    // A variable reference takes the index's number as its next subscript; false, changing
    // nothing, for any other state.
    ZQCBool AddSubscript(const ZQCOperand& index, ZQCEventObject* context);
    ZQCSubscripts Subscripts() const;

    // The operators (Operators.cpp). IsCompatible pairs the two types for the operator code;
    // ApplyBinary makes this operand the literal result, false when the pairing is refused or the
    // type does not support the operator (message 1409, or 1401 without a type); ApplyUnary
    // negates (15) or inverts the truth value (any other code) in place.
    ZQCBool IsCompatible(const ZQCOperand& right, std::int32_t code, ZQCEventObject* context) const;
    ZQCBool ApplyBinary(const ZQCOperand& right, std::int32_t code, ZQCEventObject* context);
    void ApplyUnary(ZQCEventObject* context, std::int32_t code);

    std::int32_t m_PageId { -1 };
    std::int32_t m_PanelId { -1 };
    std::int32_t m_NameId { -1 };
    std::int32_t m_State { zq::operand::Unresolved };
    std::int32_t m_Type { zq::value::None };
    std::int32_t m_PropertyId { 0 };
    ZQCBool m_Logical;
    std::int32_t m_Number { 0 };
    ZQCPoint m_Point;
    ZQCRect m_Rect;
    ZQCString m_String;
    double m_Real { 0.0 };
    ZQCArray<int> m_Subscripts;

private:
    // The object a property read goes to: an object variable's element's or the referred one.
    ZQCEventObject* PropertyObject(ZQCEventObject* context, const ZQCVariable* variable) const;
};

// An ordered list of operands, owned: an expression's operands, and the value stack. Slots are
// kept when operands go, so pushing onto a stack that was as deep before allocates nothing but
// what a copied text needs. Pointers to its operands stay valid until they are dropped.
class ZQCOperandList {
public:
    // The deepest the value stack may grow; a push beyond it fails.
    static constexpr std::int32_t MaxDepth = 65536;

    ZQCOperandList() = default;
    ZQCOperandList(const ZQCOperandList&) = delete;
    // Replaces the contents by copies of the other list's operands, in order.
    ZQCOperandList& operator=(const ZQCOperandList& other);
    ~ZQCOperandList() = default;

    // A copy of the operand on top; false when the list is at MaxDepth or no slot can be had.
    ZQCBool Push(const ZQCOperand& operand);
    // The last operand, or null when empty; the operand at a 0-based index, or null outside.
    ZQCOperand* Top() { return m_Count > 0 ? m_Slots[static_cast<std::size_t>(m_Count - 1)].get() : nullptr; }
    ZQCOperand* GetAt(std::int32_t index) const
    {
        return index >= 0 && index < m_Count ? m_Slots[static_cast<std::size_t>(index)].get() : nullptr;
    }
    std::int32_t GetCount() const { return m_Count; }
    // Drops the operands above count; nothing when the list holds no more.
    void Truncate(std::int32_t count)
    {
        if (count >= 0 && count < m_Count)
            m_Count = count;
    }
    // Drops the operand at the index, moving the ones above it down.
    void RemoveAt(std::int32_t index);
    // Keeps, of the operands above count, only the top one, which moves down to index count.
    void KeepOnlyTop(std::int32_t count);

    // The depth below which the running evaluation may not take operands; 0 outside any.
    std::int32_t GetFloor() const { return m_Floor; }
    void SetFloor(std::int32_t floor) { m_Floor = floor; }

private:
    std::vector<std::unique_ptr<ZQCOperand>> m_Slots;
    std::int32_t m_Count { 0 };
    std::int32_t m_Floor { 0 };
};

// The program's one value stack, shared by every evaluation; it lives with the script floor.
ZQCOperandList& GetValueStack();

namespace zq {

// The panel a context object draws in: a display object's panel, a panel itself; null otherwise.
ZQCPanel* DrawingPanel(ZQCEventObject* context);
// The display object of the id: in the panel of panelId on the open page of pageId; without a
// panel id in the page's panels in order; without a page id on the context panel's page, or in
// the context panel itself. Null when the page, the panel or the object is missing.
// The object as a sprite of the kind SpriteObject itself (the kinds that only share its class do
// not count), for the point and rect properties only such a sprite has; null otherwise.
ZQCSpriteObject* AsScriptSprite(ZQCEventObject* object);
ZQCDisplayObject* FindScriptObject(ZQCEventObject* context, std::int32_t pageId, std::int32_t panelId, std::int32_t objectId);

}
