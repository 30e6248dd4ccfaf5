// Script variables and the variable list of a scope.
#include "script/ZQCVariable.h"

#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "script/ZQCOperand.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

using namespace zq::value;

// Appends null slots until the array holds count elements; false when it cannot grow.
template <typename Array>
bool GrowTo(Array& store, std::int32_t count)
{
    // Only ever grows: a store already at or beyond the count is left as it is. Two slots and a
    // count of 5 give three null slots, which the getters treat as elements holding nothing.
    while (static_cast<std::int32_t>(store.GetCount()) < count)
        if (store.Append(nullptr) < 0)
            return false;
    return true;
}

// A BE32 count of at most MaxElements, then that many elements read by readOne into new slots.
template <typename Array, typename ReadOne>
bool ReadStore(ZQCBinaryReader& reader, Array& store, ReadOne readOne)
{
    std::int32_t count = 0;
    // The count is checked before the loop, so a damaged record is refused before any element is
    // made for it.
    if (!reader.ReadField([&] { reader.ReadLong(count); }) || count < 0 || count > ZQCVariable::MaxElements)
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        // A null element means either a field that did not read or no memory for it; both end the
        // read, and the elements appended before it stay in the store.
        auto element = readOne();
        if (element == nullptr || store.Append(std::move(element)) < 0)
            return false;
    }
    return true;
}

// Copies the pointed-to elements, not the pointers, so the two stores share nothing. The flag is
// only ever cleared here, never set to true, which lets the caller run several copies in a row and
// look at the result once.
template <typename T>
void CopyPointers(ZQCPtrArray<T>& to, const ZQCPtrArray<T>& from, bool& copied)
{
    to.RemoveAll();
    for (std::uint32_t i = 0; i < from.GetCount(); ++i) {
        const T* source = *from.GetAt(i);
        std::unique_ptr<T> element = source != nullptr ? zq::MakeNoThrow<T>(*source) : nullptr;
        // A null source slot is copied as a null slot, so later elements keep their index. A null
        // copy of a slot that did hold an element means memory ran out.
        if ((source != nullptr && element == nullptr) || to.Append(std::move(element)) < 0) {
            copied = false;
            return;
        }
    }
}

// Stores a value into an owned 32-bit slot, making it when the slot holds none.
template <typename Array>
void StoreValue(Array& store, std::uint32_t index, std::int32_t value)
{
    // The index must already be inside the store, because the slot is read without a check here;
    // callers get it through IndexIn.
    if (std::int32_t* slot = *store.GetAt(index))
        *slot = value;
    else
        store.Fill(index, zq::MakeNoThrow<std::int32_t>(value));
}

}

// The strings and the object path values live on the heap behind pointer arrays, so these four
// stores must be told to own them before anything is appended. The other stores hold their
// elements by value.
ZQCVariable::ZQCVariable()
{
    m_Strings.SetOwnsElements();
    m_ObjectNameIds.SetOwnsElements();
    m_ObjectPanelIds.SetOwnsElements();
    m_ObjectPageIds.SetOwnsElements();
}

ZQCBool ZQCVariable::CopyFrom(const ZQCVariable& other)
{
    // Needed for more than speed: CopyPointers empties its target first, so copying a variable
    // onto itself would lose its strings and object paths.
    if (&other == this)
        return true;
    m_NameId = other.m_NameId;
    m_Kind = other.m_Kind;
    m_Logicals.Copy(other.m_Logicals);
    m_Numbers.Copy(other.m_Numbers);
    m_Points.Copy(other.m_Points);
    m_Rects.Copy(other.m_Rects);
    m_Reals.Copy(other.m_Reals);
    m_Dimensions.Copy(other.m_Dimensions);
    // Whether the value arrays were copied in full is judged by comparing sizes afterwards. On a
    // shortfall the remaining stores are still copied, so a false result leaves a partly copied
    // variable rather than the old one.
    bool copied = m_Logicals.GetSize() == other.m_Logicals.GetSize() && m_Numbers.GetSize() == other.m_Numbers.GetSize()
        && m_Points.GetSize() == other.m_Points.GetSize() && m_Rects.GetSize() == other.m_Rects.GetSize()
        && m_Reals.GetSize() == other.m_Reals.GetSize() && m_Dimensions.GetSize() == other.m_Dimensions.GetSize();
    CopyPointers(m_Strings, other.m_Strings, copied);
    CopyPointers(m_ObjectNameIds, other.m_ObjectNameIds, copied);
    CopyPointers(m_ObjectPanelIds, other.m_ObjectPanelIds, copied);
    CopyPointers(m_ObjectPageIds, other.m_ObjectPageIds, copied);
    return copied;
}

// Fields are taken strictly in record order, and members are filled as they are read. After false
// the variable may hold a new name id and kind with incomplete stores, so the caller has to drop
// it.
ZQCBool ZQCVariable::Read(ZQCBinaryReader& reader)
{
    std::int32_t nameId = 0;
    std::int32_t kind = None;
    if (!reader.ReadField([&] { reader.ReadInt16(nameId).ReadInt16(kind); }))
        return false;
    m_NameId = nameId;
    m_Kind = kind;
    if (!reader.ReadField([&] { m_Dimensions.Read(reader); }) || kind < Number || kind > Real)
        return false;
    // A scalar has one element; an array the product of its dimensions, each at least 1.
    std::int64_t elements = 1;
    // With no dimensions the loop is skipped and the product stays 1, the scalar. Dimensions 3 and
    // 4 give 12; 200 and 200 give 40000 and are refused. Testing the limit after each factor also
    // keeps the 64-bit product from overflowing, however many dimensions follow.
    for (std::int32_t i = 0; i < m_Dimensions.GetSize(); ++i) {
        const std::int32_t dimension = m_Dimensions.GetAt(i);
        if (dimension < 1)
            return false;
        elements *= dimension;
        if (elements > MaxElements)
            return false;
    }
    const auto count = static_cast<std::int32_t>(elements);

    // Every store is read whatever the kind, because the record carries them all; skipping one
    // would leave the reader at the wrong place for the fields after it.
    if (!reader.ReadField([&] { m_Logicals.Read(reader); }) || !reader.ReadField([&] { m_Numbers.Read(reader); })
        || !reader.ReadField([&] { m_Points.Read(reader); }) || !reader.ReadField([&] { m_Rects.Read(reader); }))
        return false;
    const bool stringsRead = ReadStore(reader, m_Strings, [&reader]() -> std::unique_ptr<ZQCString> {
        std::unique_ptr<ZQCString> text = zq::MakeNoThrow<ZQCString>();
        if (text != nullptr && !reader.ReadField([&] { reader.ReadString(*text); }))
            return nullptr;
        return text;
    });
    if (!stringsRead || !reader.ReadField([&] { m_Reals.Read(reader); }))
        return false;
    // Name and panel ids are stored in 16 bits and page ids in 32, but all three are kept in
    // 32-bit slots, so the same helpers serve them.
    const auto readShort = [&reader]() -> std::unique_ptr<std::int32_t> {
        std::int32_t value = 0;
        return reader.ReadField([&] { reader.ReadInt16(value); }) ? zq::MakeNoThrow<std::int32_t>(value) : nullptr;
    };
    const auto readLong = [&reader]() -> std::unique_ptr<std::int32_t> {
        std::int32_t value = 0;
        return reader.ReadField([&] { reader.ReadLong(value); }) ? zq::MakeNoThrow<std::int32_t>(value) : nullptr;
    };
    if (!ReadStore(reader, m_ObjectNameIds, readShort) || !ReadStore(reader, m_ObjectPanelIds, readShort)
        || !ReadStore(reader, m_ObjectPageIds, readLong))
        return false;

    // The stores of the kind hold every element, also where the record carried fewer.
    switch (kind) {
    // Taking the larger size keeps surplus stored elements instead of cutting them off. For 12
    // elements, a record with 5 is extended to 12, while one with 20 keeps 20, of which subscripts
    // reach only the first 12.
    case Number:
        return m_Numbers.SetSize(std::max(count, m_Numbers.GetSize()));
    case Logical:
        return m_Logicals.SetSize(std::max(count, m_Logicals.GetSize()));
    case Point:
        return m_Points.SetSize(std::max(count, m_Points.GetSize()));
    case Rect:
        return m_Rects.SetSize(std::max(count, m_Rects.GetSize()));
    case Real:
        return m_Reals.SetSize(std::max(count, m_Reals.GetSize()));
    case String:
        return GrowTo(m_Strings, count);
    // Only object variables arrive here, since the kind was range-checked above. Each of the three
    // path stores is extended on its own, so their lengths can still differ if the record carried
    // surplus values.
    default:
        return GrowTo(m_ObjectNameIds, count) && GrowTo(m_ObjectPanelIds, count) && GrowTo(m_ObjectPageIds, count);
    }
}

std::int32_t ZQCVariable::GetElementCount() const
{
    if (m_Dimensions.GetSize() == 0)
        return 0;
    // Holding the product to INT32_MAX after each factor keeps the next 64-bit multiplication in
    // range. A negative dimension counts as 0 and makes the whole product 0.
    std::int64_t count = 1;
    for (std::int32_t i = 0; i < m_Dimensions.GetSize(); ++i)
        count = std::min<std::int64_t>(count * std::max(m_Dimensions.GetAt(i), 0), INT32_MAX);
    return static_cast<std::int32_t>(count);
}

std::int32_t ZQCVariable::FlatIndex(ZQCSubscripts subscripts) const
{
    // This comes before the dimension check, so an array accessed without subscripts also means
    // its first element. Assign relies on that.
    if (subscripts.empty())
        return 0;
    // A scalar has no dimensions, so even a single subscript 1 is refused for it.
    if (static_cast<std::int32_t>(subscripts.size()) != m_Dimensions.GetSize())
        return -1;
    std::int64_t index = 0;
    for (std::size_t i = 0; i < subscripts.size(); ++i) {
        const std::int32_t dimension = m_Dimensions.GetAt(static_cast<std::int32_t>(i));
        // Subscripts are 1-based. Each is held to its own dimension because the flat index alone
        // would not show the mistake: in a 3 by 4 array, (1, 5) would come out as 4, which is the
        // element (2, 1).
        if (subscripts[i] < 1 || subscripts[i] > dimension)
            return -1;
        // For dimensions 3 and 4, subscripts (2, 3) give 0 * 3 + 1 = 1, then 1 * 4 + 2 = 6.
        index = index * dimension + (subscripts[i] - 1);
        if (index > INT32_MAX)
            return -1;
    }
    return static_cast<std::int32_t>(index);
}

// Valid subscripts do not guarantee a slot, as only the stores of the variable's own kind are
// sized to the dimensions. The second check covers access to another kind's store, which may be
// shorter or empty.
std::int32_t ZQCVariable::IndexIn(ZQCSubscripts subscripts, std::int32_t storeSize) const
{
    const std::int32_t index = FlatIndex(subscripts);
    return index >= 0 && index < storeSize ? index : -1;
}

// The kind is not consulted: the logical store alone decides, so a variable of another kind gives
// false unless its record carried logicals too. The point, rect and string getters work the same
// way.
ZQCBool ZQCVariable::GetLogical(ZQCSubscripts subscripts) const
{
    const std::int32_t index = IndexIn(subscripts, m_Logicals.GetSize());
    return index >= 0 ? m_Logicals.GetAt(index) : ZQCBool(false);
}

std::int32_t ZQCVariable::GetNumber(ZQCSubscripts subscripts) const
{
    if (m_Kind == Number) {
        const std::int32_t index = IndexIn(subscripts, m_Numbers.GetSize());
        return index >= 0 ? static_cast<std::int32_t>(m_Numbers.GetAt(index)) : 0;
    }
    if (m_Kind == Real) {
        const std::int32_t index = IndexIn(subscripts, m_Reals.GetSize());
        return index >= 0 ? zq::SaturatedInt(m_Reals.GetAt(index)) : 0;
    }
    return 0;
}

double ZQCVariable::GetReal(ZQCSubscripts subscripts) const
{
    if (m_Kind == Number) {
        const std::int32_t index = IndexIn(subscripts, m_Numbers.GetSize());
        return index >= 0 ? static_cast<double>(m_Numbers.GetAt(index)) : 0.0;
    }
    // Any kind but number falls through to the real store, with no kind test as in GetNumber.
    const std::int32_t index = IndexIn(subscripts, m_Reals.GetSize());
    return index >= 0 ? m_Reals.GetAt(index) : 0.0;
}

ZQCPoint ZQCVariable::GetPoint(ZQCSubscripts subscripts) const
{
    const std::int32_t index = IndexIn(subscripts, m_Points.GetSize());
    return index >= 0 ? m_Points.GetAt(index) : ZQCPoint();
}

ZQCRect ZQCVariable::GetRect(ZQCSubscripts subscripts) const
{
    const std::int32_t index = IndexIn(subscripts, m_Rects.GetSize());
    return index >= 0 ? m_Rects.GetAt(index) : ZQCRect();
}

ZQCString ZQCVariable::GetString(ZQCSubscripts subscripts) const
{
    const std::int32_t index = IndexIn(subscripts, static_cast<std::int32_t>(m_Strings.GetCount()));
    // Null for an index outside the store and for a slot that never received a text; both read as
    // the empty string.
    const ZQCString* text = index >= 0 ? *m_Strings.GetAt(static_cast<std::uint32_t>(index)) : nullptr;
    return text != nullptr ? *text : ZQCString();
}

void ZQCVariable::SetLogical(ZQCBool value, ZQCSubscripts subscripts)
{
    const std::int32_t index = IndexIn(subscripts, m_Logicals.GetSize());
    if (index >= 0)
        m_Logicals.SetAt(index, value);
}

void ZQCVariable::SetPoint(const ZQCPoint& value, ZQCSubscripts subscripts)
{
    const std::int32_t index = IndexIn(subscripts, m_Points.GetSize());
    if (index >= 0)
        m_Points.SetAt(index, value);
}

void ZQCVariable::SetRect(const ZQCRect& value, ZQCSubscripts subscripts)
{
    const std::int32_t index = IndexIn(subscripts, m_Rects.GetSize());
    if (index >= 0)
        m_Rects.SetAt(index, value);
}

void ZQCVariable::SetReal(double value, ZQCSubscripts subscripts)
{
    const std::int32_t index = IndexIn(subscripts, m_Reals.GetSize());
    if (index >= 0)
        m_Reals.SetAt(index, value);
}

void ZQCVariable::SetString(const ZQCStringRef& value, ZQCSubscripts subscripts)
{
    const std::int32_t index = IndexIn(subscripts, static_cast<std::int32_t>(m_Strings.GetCount()));
    if (index < 0)
        return;
    // Slots added by GrowTo are null until their first write, so the text is created here on
    // demand and overwritten in place afterwards.
    if (ZQCString* slot = *m_Strings.GetAt(static_cast<std::uint32_t>(index)))
        *slot = value;
    else
        m_Strings.Fill(static_cast<std::uint32_t>(index), zq::MakeNoThrow<ZQCString>(value));
}

void ZQCVariable::SetNumber(std::int32_t value, ZQCSubscripts subscripts, std::int32_t member)
{
    // A number variable ignores the member. A real variable matches none of the branches in this
    // method, so its value stays as it was.
    if (m_Kind == Number) {
        const std::int32_t index = IndexIn(subscripts, m_Numbers.GetSize());
        if (index >= 0)
            m_Numbers.SetAt(index, value);
        return;
    }
    // Only the low 16 bits survive: 70000 becomes 4464.
    const auto coordinate = static_cast<std::int16_t>(value);
    if (m_Kind == Point) {
        const std::int32_t index = IndexIn(subscripts, m_Points.GetSize());
        if (index < 0)
            return;
        // ElementAt gives access to the stored point itself, so one coordinate changes and the
        // other is kept.
        ZQCPoint& point = *m_Points.ElementAt(index);
        if (member == MemberLeft)
            point.m_X = coordinate;
        else if (member == MemberTop || member == MemberRight)
            point.m_Y = coordinate;
        return;
    }
    if (m_Kind == Rect) {
        const std::int32_t index = IndexIn(subscripts, m_Rects.GetSize());
        if (index < 0)
            return;
        ZQCRect& rect = *m_Rects.ElementAt(index);
        if (member == MemberLeft)
            rect.m_Left = coordinate;
        else if (member == MemberTop)
            rect.m_Top = coordinate;
        else if (member == MemberRight)
            rect.m_Right = coordinate;
        else if (member == MemberBottom)
            rect.m_Bottom = coordinate;
    }
}

void ZQCVariable::SetObjectPath(std::int32_t id, std::int32_t panelId, std::int32_t pageId, ZQCSubscripts subscripts)
{
    // The smallest of the three stores sets the limit, so an index that one of them lacks writes
    // nothing at all, instead of leaving a path with mixed old and new parts.
    const std::int32_t index = IndexIn(subscripts,
        static_cast<std::int32_t>(std::min({ m_ObjectNameIds.GetCount(), m_ObjectPanelIds.GetCount(), m_ObjectPageIds.GetCount() })));
    if (index < 0)
        return;
    const auto slot = static_cast<std::uint32_t>(index);
    StoreValue(m_ObjectNameIds, slot, id);
    StoreValue(m_ObjectPanelIds, slot, panelId);
    StoreValue(m_ObjectPageIds, slot, pageId);
}

int ZQCVariable::GetMember(std::int32_t member, std::int32_t* value, ZQCSubscripts subscripts) const
{
    constexpr int Done = 0, Unknown = 1, NoPlace = 2, WrongKind = 7;
    // Handled before the member and kind checks, so it succeeds for every kind; kinds other than
    // number and real read as 0.
    if (member == 0) {
        if (value == nullptr)
            return NoPlace;
        *value = GetNumber(subscripts);
        return Done;
    }
    // An unknown member is reported ahead of a missing place for the value, so the order of these
    // two checks decides the code when both apply.
    if (member != MemberLeft && member != MemberTop && member != MemberWidth && member != MemberHeight && member != MemberRight
        && member != MemberBottom)
        return Unknown;
    if (value == nullptr)
        return NoPlace;
    if (m_Kind == Point) {
        // Subscripts that name no element give a default point here, and the result code still
        // says done. The rect branch behaves alike.
        const ZQCPoint point = GetPoint(subscripts);
        switch (member) {
        case MemberLeft:
            *value = point.m_X;
            return Done;
        case MemberTop:
        case MemberRight:
            *value = point.m_Y;
            return Done;
        // A point's x reads as left and its y as right, so width is y minus x: (3, 10) gives 7.
        // Widening to 32 bits first keeps the difference from wrapping.
        case MemberWidth:
            *value = static_cast<std::int32_t>(point.m_Y) - point.m_X;
            return Done;
        default:
            return WrongKind;
        }
    }
    if (m_Kind == Rect) {
        const ZQCRect rect = GetRect(subscripts);
        switch (member) {
        case MemberLeft:
            *value = rect.m_Left;
            break;
        case MemberTop:
            *value = rect.m_Top;
            break;
        case MemberWidth:
            *value = rect.Width();
            break;
        case MemberHeight:
            *value = rect.Height();
            break;
        case MemberRight:
            *value = rect.m_Right;
            break;
        // Only the bottom member is left at this point, the others having been handled or rejected
        // above.
        default:
            *value = rect.m_Bottom;
            break;
        }
        return Done;
    }
    return WrongKind;
}

int ZQCVariable::SetMember(std::int32_t member, std::int32_t value, ZQCSubscripts subscripts)
{
    constexpr int Done = 0, Unknown = 1, WrongKind = 7;
    // Width and height can be read through GetMember but not written, so here they count as
    // unknown members.
    if (member != MemberLeft && member != MemberTop && member != MemberRight && member != MemberBottom)
        return Unknown;
    if (m_Kind != Rect && (m_Kind != Point || member == MemberBottom))
        return WrongKind;
    // SetNumber silently ignores subscripts that name no element, so done means the member suits
    // the kind, not that a value was stored.
    SetNumber(value, subscripts, member);
    return Done;
}

// Null covers both an index outside the store and an empty slot. Otherwise the pointer leads into
// the store itself, so it must not be kept past a change to that store.
const std::int32_t* ZQCVariable::ObjectValue(const ZQCShortPtrArray& store, ZQCSubscripts subscripts) const
{
    const std::int32_t index = IndexIn(subscripts, static_cast<std::int32_t>(store.GetCount()));
    return index >= 0 ? *store.GetAt(static_cast<std::uint32_t>(index)) : nullptr;
}

const std::int32_t* ZQCVariable::ObjectValue(const ZQCLongPtrArray& store, ZQCSubscripts subscripts) const
{
    const std::int32_t index = IndexIn(subscripts, static_cast<std::int32_t>(store.GetCount()));
    return index >= 0 ? *store.GetAt(static_cast<std::uint32_t>(index)) : nullptr;
}

void ZQCVariable::GetObjectPath(std::int32_t& id, std::int32_t& panelId, std::int32_t& pageId, ZQCSubscripts subscripts) const
{
    const std::int32_t* name = ObjectValue(m_ObjectNameIds, subscripts);
    const std::int32_t* panel = ObjectValue(m_ObjectPanelIds, subscripts);
    const std::int32_t* page = ObjectValue(m_ObjectPageIds, subscripts);
    // Each part falls back to -1 on its own, the same value the IsUnset tests look for, so an
    // absent part and a stored -1 look alike to callers.
    id = name != nullptr ? *name : -1;
    panelId = panel != nullptr ? *panel : -1;
    pageId = page != nullptr ? *page : -1;
}

const std::int32_t* ZQCVariable::GetObjectNameId(ZQCSubscripts subscripts) const { return ObjectValue(m_ObjectNameIds, subscripts); }

ZQCBool ZQCVariable::IsNameUnset(ZQCSubscripts subscripts) const
{
    const std::int32_t* value = ObjectValue(m_ObjectNameIds, subscripts);
    return value == nullptr || *value == -1;
}

ZQCBool ZQCVariable::IsPanelUnset(ZQCSubscripts subscripts) const
{
    const std::int32_t* value = ObjectValue(m_ObjectPanelIds, subscripts);
    return value == nullptr || *value == -1;
}

ZQCBool ZQCVariable::IsPageUnset(ZQCSubscripts subscripts) const
{
    const std::int32_t* value = ObjectValue(m_ObjectPageIds, subscripts);
    return value == nullptr || *value == -1;
}

ZQCBool ZQCVariable::ToLogical(ZQCSubscripts subscripts) const
{
    switch (m_Kind) {
    case Number:
        return GetNumber(subscripts) != 0;
    case Logical:
        return GetLogical(subscripts);
    case String:
        return !GetString(subscripts).IsEmpty();
    case Point: {
        const ZQCPoint point = GetPoint(subscripts);
        // Both coordinates must be non-zero, so a point such as (0, 5) counts as false.
        return point.m_X != 0 && point.m_Y != 0;
    }
    case Rect:
        return !GetRect(subscripts).IsEmpty();
    case Object:
        return !IsNameUnset(subscripts);
    case Real:
        return GetReal(subscripts) != 0.0;
    default:
        return false;
    }
}

ZQCDisplayObject* ZQCVariable::ResolveObject(ZQCEventObject* context, ZQCSubscripts subscripts) const
{
    const std::int32_t* id = ObjectValue(m_ObjectNameIds, subscripts);
    // Without an id the lookup is skipped. A missing panel or page does not stop it; those are
    // passed on as -1.
    if (id == nullptr)
        return nullptr;
    std::int32_t name = -1, panelId = -1, pageId = -1;
    GetObjectPath(name, panelId, pageId, subscripts);
    return zq::FindScriptObject(context, pageId, panelId, name);
}

// The variable's kind picks the conversion and the operand carries it out, using the context. The
// empty subscripts address element 0, so assigning to an array changes only its first element.
ZQCBool ZQCVariable::Assign(const ZQCOperand& operand, ZQCEventObject* context)
{
    switch (m_Kind) {
    case Logical:
        SetLogical(operand.GetLogical(context), {});
        return true;
    case Number:
        SetNumber(operand.GetNumber(context), {}, 0);
        return true;
    case Real:
        SetReal(operand.GetReal(context), {});
        return true;
    case Point:
        SetPoint(operand.GetPoint(context), {});
        return true;
    case Rect:
        SetRect(operand.GetRect(context), {});
        return true;
    case String:
        SetString(operand.GetString(context), {});
        return true;
    case Object: {
        // Checked before anything is written, so a refused operand leaves the old path in place.
        if (operand.m_State != zq::operand::VariableRef && operand.m_State != zq::operand::ObjectRef)
            return false;
        std::int32_t id = -1, panelId = -1, pageId = -1;
        operand.GetObjectPath(id, panelId, pageId);
        SetObjectPath(id, panelId, pageId, {});
        return true;
    }
    default:
        return false;
    }
}

ZQCBool ZQCVariableList::Read(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCVariable> variable = zq::MakeNoThrow<ZQCVariable>();
        // The order matters: a variable joins the list only after its whole record has been read.
        // One that fails is still held by the local pointer and is deleted on return.
        if (variable == nullptr || !variable->Read(reader) || !Append(std::move(variable)))
            return false;
    }
    return true;
}

ZQCBool ZQCVariableList::CopyFrom(const ZQCVariableList& other)
{
    RemoveAll();
    // Walks the nodes directly and appends at each step, so the copies keep the order FindByName
    // depends on when a name id occurs twice. On failure the old variables are already gone and
    // the copies made so far remain.
    for (const ZQCListNode* node = other.m_Head; node != nullptr; node = node->m_Next) {
        std::unique_ptr<ZQCVariable> copy = zq::MakeNoThrow<ZQCVariable>();
        if (copy == nullptr || !copy->CopyFrom(*ToItem(node->m_Item)) || !Append(std::move(copy)))
            return false;
    }
    return true;
}

// A linear search from the head. The list keeps ownership of the variable returned, so the pointer
// is good only while that variable stays in the list.
ZQCVariable* ZQCVariableList::FindByName(std::int32_t nameId) const
{
    for (const ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        ZQCVariable* variable = ToItem(node->m_Item);
        if (variable->GetNameId() == nameId)
            return variable;
    }
    return nullptr;
}
