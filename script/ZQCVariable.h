// Script variables: named values of one kind, a scalar or a multi-dimensional array, with one
// element store per kind, their stored record, element and member access, and the list of the
// variables of one scope.
#pragma once

#include "foundation/ZQCArray.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCPtrArray.h"
#include "foundation/ZQCString.h"
#include "script/ScriptValues.h"

#include <cstdint>

class ZQCDisplayObject;
class ZQCEventObject;
class ZQCOperand;

// Every access checks the number of subscripts (none, or one per dimension), each subscript
// against its own dimension and the flat index against the store: a read outside gives the
// neutral value of the kind, a write outside is ignored.
class ZQCVariable : public ZQCObject {
public:
    // The most elements a variable holds; a record that asks for more, or whose stores count
    // more, is refused.
    static constexpr std::int32_t MaxElements = 32767;

    // The member ids of point and rect elements (the display-object property ids Left, Top,
    // Width, Height, and two more).
    static constexpr std::int32_t MemberLeft = 1;
    static constexpr std::int32_t MemberTop = 2;
    static constexpr std::int32_t MemberWidth = 3;
    static constexpr std::int32_t MemberHeight = 4;
    static constexpr std::int32_t MemberRight = 43;
    static constexpr std::int32_t MemberBottom = 101;

    ZQCVariable();
    ZQCVariable(const ZQCVariable&) = delete;
    ZQCVariable& operator=(const ZQCVariable&) = delete;
    ~ZQCVariable() override = default;

    // Becomes a copy of the other variable, every store included; false when memory runs out.
    ZQCBool CopyFrom(const ZQCVariable& other);

    // Reads the stored record: name id, kind, dimensions and the twelve stores. The stores of the
    // kind are sized to the larger of the element count and the stored count (one element at
    // least). False for a kind outside 1 to 7, a dimension below 1, more than MaxElements
    // elements, or a field that does not read.
    ZQCBool Read(ZQCBinaryReader& reader);

    std::int32_t GetNameId() const { return m_NameId; }
    std::int32_t GetKind() const { return m_Kind; }
    // The product of the dimensions; 0 for a scalar, which has one element all the same.
    std::int32_t GetElementCount() const;
    const ZQCArray<int>& GetDimensions() const { return m_Dimensions; }
    // The index of the element in its store, row-major with the first subscript most significant;
    // -1 when the subscripts do not name an element (no subscripts name element 0).
    std::int32_t FlatIndex(ZQCSubscripts subscripts) const;

    // The element of that store. GetNumber converts a real element (held to the 32-bit range,
    // truncated toward zero) and gives 0 for any kind but number and real; GetReal converts a
    // number element. A string slot without text is "".
    ZQCBool GetLogical(ZQCSubscripts subscripts) const;
    std::int32_t GetNumber(ZQCSubscripts subscripts) const;
    double GetReal(ZQCSubscripts subscripts) const;
    ZQCPoint GetPoint(ZQCSubscripts subscripts) const;
    ZQCRect GetRect(ZQCSubscripts subscripts) const;
    ZQCString GetString(ZQCSubscripts subscripts) const;

    void SetLogical(ZQCBool value, ZQCSubscripts subscripts);
    void SetPoint(const ZQCPoint& value, ZQCSubscripts subscripts);
    void SetRect(const ZQCRect& value, ZQCSubscripts subscripts);
    void SetReal(double value, ZQCSubscripts subscripts);
    void SetString(const ZQCStringRef& value, ZQCSubscripts subscripts);
    // A number element, or the member of a point (1 x; 2 and 43 y) or a rect (1 left, 2 top, 43
    // right, 101 bottom), 16 bits kept; any other member or kind changes nothing.
    void SetNumber(std::int32_t value, ZQCSubscripts subscripts, std::int32_t member);
    void SetObjectPath(std::int32_t id, std::int32_t panelId, std::int32_t pageId, ZQCSubscripts subscripts);

    // Member access, answering a property result code: 0 done, 1 no such member, 2 no place for
    // the value, 7 not a member of this kind. Member 0 reads the element as a number.
    int GetMember(std::int32_t member, std::int32_t* value, ZQCSubscripts subscripts) const;
    int SetMember(std::int32_t member, std::int32_t value, ZQCSubscripts subscripts);

    // The element's path; -1 each when the element holds none.
    void GetObjectPath(std::int32_t& id, std::int32_t& panelId, std::int32_t& pageId, ZQCSubscripts subscripts) const;
    // The element's object id, or null when it holds none.
    const std::int32_t* GetObjectNameId(ZQCSubscripts subscripts) const;
    ZQCBool IsNameUnset(ZQCSubscripts subscripts) const;
    ZQCBool IsPanelUnset(ZQCSubscripts subscripts) const;
    ZQCBool IsPageUnset(ZQCSubscripts subscripts) const;

    // The element's truth by kind: a number or real not 0, a true logical, a text not empty, a
    // point with both coordinates non-zero, a rect not empty, an object element with an id.
    ZQCBool ToLogical(ZQCSubscripts subscripts) const;
    // The display object the object element names, looked up from the context; null when the
    // page, the panel or the object is missing.
    ZQCDisplayObject* ResolveObject(ZQCEventObject* context, ZQCSubscripts subscripts) const;
    // Sets element 0 from the operand, by the variable's kind; an object variable takes the path
    // of a variable or object reference. False, changing nothing, for any other operand.
    ZQCBool Assign(const ZQCOperand& operand, ZQCEventObject* context);
    std::int32_t GetScalarNumber() const { return GetNumber({}); }
    void SetScalarPoint(const ZQCPoint& point) { SetPoint(point, {}); }

private:
    // The element's slot in a store of that many elements, or -1.
    std::int32_t IndexIn(ZQCSubscripts subscripts, std::int32_t storeSize) const;
    // The object element's three values; each null when the element holds none.
    const std::int32_t* ObjectValue(const ZQCShortPtrArray& store, ZQCSubscripts subscripts) const;
    const std::int32_t* ObjectValue(const ZQCLongPtrArray& store, ZQCSubscripts subscripts) const;

    std::int32_t m_NameId { 0 };
    std::int32_t m_Kind { zq::value::None };
    ZQCArray<ZQCBool> m_Logicals;
    ZQCArray<long> m_Numbers;
    ZQCArray<ZQCPoint> m_Points;
    ZQCArray<ZQCRect> m_Rects;
    ZQCArray<double> m_Reals;
    ZQCStringArray m_Strings;
    ZQCShortPtrArray m_ObjectNameIds;
    ZQCShortPtrArray m_ObjectPanelIds;
    ZQCLongPtrArray m_ObjectPageIds;
    ZQCArray<int> m_Dimensions;
};

// The variables of one scope, in stored order; owns them.
class ZQCVariableList : public ZQCOwningList<ZQCVariable> {
public:
    ZQCVariableList() = default;
    ~ZQCVariableList() override = default;

    // A BE16 count (none when 0 or below) and that many variable records. Stops with false at the
    // first record that fails; the variables read before it stay.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Replaces the variables by copies of the other list's; false when memory runs out.
    ZQCBool CopyFrom(const ZQCVariableList& other);

    // The first variable in list order with the name id, or null; moves no cursor.
    ZQCVariable* FindByName(std::int32_t nameId) const;
};
