// Operands: their record, resolution, value conversions and object lookup; the operand list and
// the value stack. The operators are in Operators.cpp.
#include "script/ZQCOperand.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCScope.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ObjectKinds.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "script/ScriptState.h"
#include "script/ZQCVariable.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <new>

namespace {

using namespace zq::value;
using namespace zq::operand;

// Copies the values into the array's room, growing it only when the room is too small.
void CopySubscripts(ZQCArray<int>& to, const ZQCArray<int>& from)
{
    // The size is tested against the capacity, so an operand slot that is reused often allocates
    // only when it meets a longer list. If growing fails, the target is left with no subscripts at
    // all rather than with stale ones.
    if (from.m_Size > to.m_Capacity && !to.SetSize(from.m_Size)) {
        to.m_Size = 0;
        return;
    }
    std::copy(from.m_Data, from.m_Data + from.m_Size, to.m_Data);
    // Set here for both paths: when the room was already large enough, SetSize was not called and
    // the old count would still stand.
    to.m_Size = from.m_Size;
}

// Gives the default point for anything that is not a sprite, null included, and for a sprite
// property other than these two.
ZQCPoint ObjectPoint(ZQCEventObject* object, std::int32_t property)
{
    if (ZQCSpriteObject* sprite = zq::AsScriptSprite(object)) {
        if (property == zq::property::Position)
            return sprite->GetCurrentPosition();
        if (property == zq::property::HotPoint)
            return sprite->GetHotPoint();
    }
    return ZQCPoint();
}

// For a sprite the property picks the rect, and an unlisted property gives the default one. Any
// other display object has a single rect, which is returned whatever the property says.
ZQCRect ObjectRect(ZQCEventObject* object, std::int32_t property)
{
    if (ZQCSpriteObject* sprite = zq::AsScriptSprite(object)) {
        if (property == zq::property::Boundary)
            return sprite->GetBoundary();
        if (property == zq::property::ClipRect)
            return sprite->GetClipRect();
        return ZQCRect();
    }
    if (object != nullptr && object->Kind() == EventObjectKind::DisplayObject)
        return static_cast<ZQCDisplayObject*>(object)->GetRect();
    return ZQCRect();
}

}

// The members take their defaults first, so the assignment finds a valid subscript array to copy
// into.
ZQCOperand::ZQCOperand(const ZQCOperand& other)
    : ZQCObject()
{
    *this = other;
}

ZQCOperand& ZQCOperand::operator=(const ZQCOperand& other)
{
    if (&other == this)
        return *this;
    m_PageId = other.m_PageId;
    m_PanelId = other.m_PanelId;
    m_NameId = other.m_NameId;
    m_State = other.m_State;
    m_Type = other.m_Type;
    m_PropertyId = other.m_PropertyId;
    m_Logical = other.m_Logical;
    m_Number = other.m_Number;
    m_Point = other.m_Point;
    m_Rect = other.m_Rect;
    m_String = other.m_String;
    m_Real = other.m_Real;
    // Subscripts reuse the target's array. If they cannot be copied the operand ends with none,
    // and the assignment does not report it.
    CopySubscripts(m_Subscripts, other.m_Subscripts);
    return *this;
}

ZQCBool ZQCOperand::Read(ZQCBinaryReader& reader)
{
    // Resolve looks the name up at once, so the scope that declares the variable must already be
    // in the scope list; otherwise the operand becomes an object reference and stays one.
    if (!ReadRecord(reader))
        return false;
    Resolve();
    return true;
}

// Reads everything into locals and assigns the members only after the whole field has read, so a
// failed read leaves the operand as it was. The operand is not resolved here: the caller must call
// Resolve once the scopes are in place.
ZQCBool ZQCOperand::ReadRecord(ZQCBinaryReader& reader)
{
    std::int32_t pageId = -1, panelId = -1, nameId = -1, state = Unresolved, type = None, property = 0, number = 0;
    ZQCBool logical;
    ZQCPoint point;
    ZQCRect rect;
    ZQCString text;
    double real = 0.0;
    if (!reader.ReadField([&] {
            // The order and widths of these reads are the stored format and must match it exactly.
            reader.ReadLong(pageId).ReadInt16(panelId).ReadInt16(nameId).ReadInt16(state).ReadInt16(type).ReadInt16(property);
            reader.ReadBool(logical).ReadLong(number).ReadPoint(point).ReadRect(rect).ReadString(text).ReadDouble(real);
        }))
        return false;
    m_PageId = pageId;
    m_PanelId = panelId;
    m_NameId = nameId;
    m_State = state;
    m_Type = type;
    m_PropertyId = property;
    m_Logical = logical;
    m_Number = number;
    m_Point = point;
    m_Rect = rect;
    m_String = static_cast<ZQCString&&>(text);
    m_Real = real;
    // The record holds no subscripts; they are added afterwards with AddSubscript. Setting only
    // the size keeps the room for reuse.
    m_Subscripts.m_Size = 0;
    return true;
}

// Decides once whether the name means a variable or an object: a variable visible now wins,
// anything else is an object reference. A second call does nothing, because the state is no longer
// Unresolved.
void ZQCOperand::Resolve()
{
    if (m_State != Unresolved)
        return;
    const ZQCVariable* variable = FindVariable();
    m_State = variable != nullptr ? VariableRef : ObjectRef;
    // With a property, the stored type describes the property and must stay; without one, the
    // operand takes the variable's own kind.
    if (m_PropertyId == 0)
        m_Type = variable != nullptr ? variable->GetKind() : Object;
}

// Like the other setters, this changes only the state, the type and the one matching value. Ids,
// property and subscripts keep their old contents, which the getters ignore for a literal.
void ZQCOperand::SetLogical(ZQCBool value)
{
    m_State = Literal;
    m_Type = Logical;
    m_Logical = value;
}

void ZQCOperand::SetNumber(std::int32_t value)
{
    m_State = Literal;
    m_Type = Number;
    m_Number = value;
}

void ZQCOperand::SetReal(double value)
{
    m_State = Literal;
    m_Type = Real;
    m_Real = value;
}

void ZQCOperand::SetPoint(const ZQCPoint& value)
{
    m_State = Literal;
    m_Type = Point;
    m_Point = value;
}

void ZQCOperand::SetRect(const ZQCRect& value)
{
    m_State = Literal;
    m_Type = Rect;
    m_Rect = value;
}

void ZQCOperand::SetString(const ZQCStringRef& value)
{
    m_State = Literal;
    m_Type = String;
    m_String = value;
}

// The lookup runs again at each use and nothing is cached, so an operand may outlive its variable;
// callers must handle null.
ZQCVariable* ZQCOperand::FindVariable() const { return TheScopeList().FindVariable(m_NameId, m_PanelId, m_PageId); }

ZQCSubscripts ZQCOperand::Subscripts() const
{
    return ZQCSubscripts(m_Subscripts.m_Data, static_cast<std::size_t>(m_Subscripts.m_Size));
}

// Only a variable with a property needs work, because the object it holds can change between
// calls. Other operands answer with the type fixed at reading, resolving or setting.
std::int32_t ZQCOperand::GetType(ZQCEventObject* context) const
{
    if (m_State != VariableRef || m_PropertyId == 0)
        return m_Type;
    const ZQCVariable* variable = FindVariable();
    if (variable == nullptr)
        return m_Type;
    // A property on a variable that holds no object selects a member of its value, which GetNumber
    // reads through GetMember as a number.
    if (variable->GetKind() != Object)
        return Number;
    ZQCEventObject* object = variable->ResolveObject(context, Subscripts());
    std::int32_t label = 0;
    const PropertyType type = object != nullptr ? object->GetPropertyType(m_PropertyId, label) : PropertyType::None;
    switch (type) {
    case PropertyType::Logical:
        return Logical;
    case PropertyType::Number:
        return Number;
    // Objects report point and rect properties as strings too, so the property id separates them
    // from real text.
    case PropertyType::String:
        switch (m_PropertyId) {
        case zq::property::Position:
        case zq::property::LoadFrames:
        case zq::property::UnloadFrames:
        case zq::property::Location:
        case zq::property::HotPoint:
            return Point;
        case zq::property::Boundary:
        case zq::property::ClipRect:
            return Rect;
        default:
            return String;
        }
    default:
        // Reached when there is no object or its property has none of the types above. Asking for
        // the type then has a side effect: the engine lets go of its capture object.
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        return None;
    }
}

// A variable passed in leads to the object it holds; without one, only an object reference can
// name an object itself.
ZQCEventObject* ZQCOperand::PropertyObject(ZQCEventObject* context, const ZQCVariable* variable) const
{
    if (variable != nullptr)
        return variable->ResolveObject(context, Subscripts());
    return m_State == ObjectRef ? ResolveObject(context) : nullptr;
}

// Reads a variable, an object property or the literal, in that order of tests. It does not convert
// by type: a literal returns m_Logical whatever m_Type is, so conditions on other types belong in
// ToLogical.
ZQCBool ZQCOperand::GetLogical(ZQCEventObject* context) const
{
    const ZQCVariable* variable = nullptr;
    if (m_State == VariableRef) {
        variable = FindVariable();
        if (variable == nullptr)
            return false;
        if (variable->GetKind() != Object)
            return variable->GetLogical(Subscripts());
    } else if (m_State != ObjectRef) {
        return m_Logical;
    }
    ZQCBool value;
    if (ZQCEventObject* object = PropertyObject(context, variable))
        (void)object->GetBoolProperty(m_PropertyId, value);
    return value;
}

std::int32_t ZQCOperand::GetNumber(ZQCEventObject* context) const
{
    const ZQCVariable* variable = nullptr;
    if (m_State == VariableRef) {
        variable = FindVariable();
        if (variable == nullptr)
            return 0;
        if (variable->GetKind() != Object) {
            if (m_PropertyId == 0)
                return variable->GetNumber(Subscripts());
            std::int32_t member = 0;
            // GetMember signals success with 0; any other result gives 0 as the value.
            return variable->GetMember(m_PropertyId, &member, Subscripts()) == 0 ? member : 0;
        }
    } else if (m_State != ObjectRef) {
        // Real and logical literals are converted here, so a true literal gives 1. Other types
        // return m_Number as it stands; text is not parsed.
        if (m_Type == Real)
            return zq::SaturatedInt(m_Real);
        if (m_Type == Logical)
            return m_Logical ? 1 : 0;
        return m_Number;
    }
    std::int32_t value = 0;
    if (ZQCEventObject* object = PropertyObject(context, variable))
        (void)object->GetIntProperty(m_PropertyId, value);
    return value;
}

double ZQCOperand::GetReal(ZQCEventObject* context) const
{
    // Only a plain variable without a property is read as a real directly. Members and object
    // properties go through GetNumber, as does a missing variable, which therefore gives 0.0.
    if (m_State == VariableRef) {
        const ZQCVariable* variable = FindVariable();
        if (variable != nullptr && variable->GetKind() != Object && m_PropertyId == 0)
            return variable->GetReal(Subscripts());
        return static_cast<double>(GetNumber(context));
    }
    if (m_State == ObjectRef)
        return static_cast<double>(GetNumber(context));
    return m_Type == Number ? static_cast<double>(m_Number) : m_Real;
}

ZQCPoint ZQCOperand::GetPoint(ZQCEventObject* context) const
{
    if (m_State == VariableRef) {
        const ZQCVariable* variable = FindVariable();
        if (variable == nullptr)
            return ZQCPoint();
        // The property is not consulted for a variable that holds no object: the whole point is
        // returned.
        if (variable->GetKind() != Object)
            return variable->GetPoint(Subscripts());
        return ObjectPoint(variable->ResolveObject(context, Subscripts()), m_PropertyId);
    }
    if (m_State == ObjectRef)
        return ObjectPoint(ResolveObject(context), m_PropertyId);
    return m_Point;
}

// Follows the same path as GetPoint: a missing variable gives a default rect, an object supplies
// the rect its property selects, and a literal returns its own.
ZQCRect ZQCOperand::GetRect(ZQCEventObject* context) const
{
    if (m_State == VariableRef) {
        const ZQCVariable* variable = FindVariable();
        if (variable == nullptr)
            return ZQCRect();
        if (variable->GetKind() != Object)
            return variable->GetRect(Subscripts());
        return ObjectRect(variable->ResolveObject(context, Subscripts()), m_PropertyId);
    }
    if (m_State == ObjectRef)
        return ObjectRect(ResolveObject(context), m_PropertyId);
    return m_Rect;
}

ZQCString ZQCOperand::GetString(ZQCEventObject* context) const
{
    const ZQCVariable* variable = nullptr;
    if (m_State == VariableRef) {
        variable = FindVariable();
        if (variable == nullptr)
            return ZQCString();
        if (variable->GetKind() != Object)
            return variable->GetString(Subscripts());
    } else if (m_State != ObjectRef) {
        // A literal returns its text field without formatting other types, so a number literal
        // does not become digits here.
        return m_String;
    }
    ZQCString value;
    if (ZQCEventObject* object = PropertyObject(context, variable))
        (void)object->GetStringProperty(m_PropertyId, value);
    return value;
}

ZQCBool ZQCOperand::ToLogical(ZQCEventObject* context) const
{
    // The switch uses the stored m_Type, not GetType, so the property's type is not looked up
    // again.
    switch (m_Type) {
    case Number:
        return GetNumber(context) != 0;
    case Logical:
        return GetLogical(context);
    case String:
        return !GetString(context).IsEmpty();
    case Point: {
        const ZQCPoint point = GetPoint(context);
        // Both coordinates must be non-zero: (5, 3) is true, (5, 0) is false.
        return point.m_X != 0 && point.m_Y != 0;
    }
    case Rect:
        return !GetRect(context).IsEmpty();
    case Object: {
        // Only a variable can be tested for holding an object; a direct object reference counts as
        // false.
        if (m_State != VariableRef)
            return false;
        const ZQCVariable* variable = FindVariable();
        return variable != nullptr && variable->ToLogical(Subscripts());
    }
    case Real:
        return GetReal(context) != 0.0;
    default:
        return false;
    }
}

// Freezes the operand: the current value is copied into its own field, and it then becomes a
// literal. A variable holding 7 leaves 7 here even if a script changes the variable later. The
// state must change last, because the getters use it to find the source.
void ZQCOperand::Dereference(ZQCEventObject* context)
{
    switch (m_Type) {
    case Number:
        m_Number = GetNumber(context);
        break;
    case Logical:
        m_Logical = GetLogical(context);
        break;
    case String:
        m_String = GetString(context);
        break;
    case Point:
        m_Point = GetPoint(context);
        break;
    case Rect:
        m_Rect = GetRect(context);
        break;
    case Real:
        m_Real = GetReal(context);
        break;
    case Object: {
        // A direct object reference already carries its path, so there is nothing to fetch.
        if (m_State != VariableRef)
            return;
        const ZQCVariable* variable = FindVariable();
        if (variable == nullptr) {
            // The variable is gone: no object.
            m_State = Literal;
            return;
        }
        switch (variable->GetKind()) {
        case Object:
            // Overwrites the operand's ids with the path of the object held. They no longer name
            // the variable, so the state has to become ObjectRef below, and the variable must have
            // been found before this call.
            variable->GetObjectPath(m_NameId, m_PanelId, m_PageId, Subscripts());
            break;
        case Number:
            m_Number = variable->GetNumber(Subscripts());
            break;
        case Logical:
            m_Logical = variable->GetLogical(Subscripts());
            break;
        case String:
            m_String = variable->GetString(Subscripts());
            break;
        case Point:
            m_Point = variable->GetPoint(Subscripts());
            break;
        case Rect:
            m_Rect = variable->GetRect(Subscripts());
            break;
        default:
            m_Real = variable->GetReal(Subscripts());
            break;
        }
        m_State = ObjectRef;
        return;
    }
    default:
        break;
    }
    m_State = Literal;
}

// Gives the path of the object held by a variable, or else the operand's own ids, without checking
// that such an object exists.
void ZQCOperand::GetObjectPath(std::int32_t& id, std::int32_t& panelId, std::int32_t& pageId) const
{
    if (m_State == VariableRef) {
        const ZQCVariable* variable = FindVariable();
        if (variable != nullptr && variable->GetKind() == Object) {
            variable->GetObjectPath(id, panelId, pageId, Subscripts());
            return;
        }
    }
    id = m_NameId;
    panelId = m_PanelId;
    pageId = m_PageId;
}

ZQCPage* ZQCOperand::ResolvePage(ZQCEventObject* context) const
{
    if (HasPage()) {
        ZQCEngine* engine = GetEngine();
        return engine != nullptr ? zq::AsPage(engine->FindOpenPage(m_PageId)) : nullptr;
    }
    // Without a page id, the page is the one that owns the context's panel, so a context with no
    // panel gives null.
    ZQCPanel* panel = zq::DrawingPanel(context);
    return panel != nullptr ? panel->GetWindow() : nullptr;
}

ZQCPanel* ZQCOperand::ResolvePanel(ZQCEventObject* context) const
{
    // Without a panel id the context's panel is used directly, and a page id is then not
    // consulted.
    if (!HasPanel())
        return zq::DrawingPanel(context);
    ZQCPage* page = ResolvePage(context);
    return page != nullptr ? page->FindPanel(m_PanelId) : nullptr;
}

ZQCEventObject* ZQCOperand::ResolveObject(ZQCEventObject* context) const
{
    // Variables give null here; their objects are reached through PropertyObject.
    return m_State == ObjectRef ? FindObjectByName(context, m_NameId) : nullptr;
}

ZQCEventObject* ZQCOperand::FindObjectByName(ZQCEventObject* context, std::int32_t id) const
{
    // An id of -1 means the context itself, and the page and panel ids play no part in that case.
    if (id != -1)
        return zq::FindScriptObject(context, m_PageId, m_PanelId, id);
    // A panel stands in for its first display object.
    if (context != nullptr && context->Kind() == EventObjectKind::Panel)
        return static_cast<ZQCPanel*>(context)->GetObjects().First();
    return context;
}

ZQCBool ZQCOperand::AddSubscript(const ZQCOperand& index, ZQCEventObject* context)
{
    if (m_State != VariableRef)
        return false;
    // The index is evaluated now and stored as a number, so changing the index variable later does
    // not move the reference. The operand must be resolved first, since only a variable reference
    // takes subscripts.
    m_Subscripts.Add(index.GetNumber(context));
    return true;
}

ZQCOperandList& ZQCOperandList::operator=(const ZQCOperandList& other)
{
    if (&other == this)
        return *this;
    // Only the count is reset; the old slots stay allocated and Push fills them again. If a push
    // fails, the list keeps the operands copied so far, from the bottom up.
    m_Count = 0;
    for (std::int32_t i = 0; i < other.m_Count; ++i)
        if (!Push(*other.m_Slots[static_cast<std::size_t>(i)]))
            break;
    return *this;
}

// Slots at or above m_Count are spare operands kept for reuse, so a push after a pop usually
// allocates nothing. Pushing the operand just popped assigns it to itself, which operator= allows.
// Each operand is held by pointer, so growing the vector does not move it.
ZQCBool ZQCOperandList::Push(const ZQCOperand& operand)
{
    if (m_Count >= MaxDepth)
        return false;
    if (static_cast<std::size_t>(m_Count) < m_Slots.size()) {
        *m_Slots[static_cast<std::size_t>(m_Count)] = operand;
    } else {
        std::unique_ptr<ZQCOperand> slot = zq::MakeNoThrow<ZQCOperand>(operand);
        if (slot == nullptr)
            return false;
        m_Slots.push_back(std::move(slot));
    }
    ++m_Count;
    return true;
}

// Keeps the lowest count operands and puts the top one directly above them. With five operands and
// count 2, slots 2 and 4 swap and the new count is 3: operands 0, 1 and the former 4. Only
// pointers move, and the dropped operands remain as spares. A count outside the list changes
// nothing.
void ZQCOperandList::KeepOnlyTop(std::int32_t count)
{
    if (count < 0 || count >= m_Count)
        return;
    std::swap(m_Slots[static_cast<std::size_t>(count)], m_Slots[static_cast<std::size_t>(m_Count - 1)]);
    m_Count = count + 1;
}

void ZQCOperandList::RemoveAt(std::int32_t index)
{
    if (index < 0 || index >= m_Count)
        return;
    const auto first = m_Slots.begin() + index;
    // Moves the removed slot just past the live ones, keeping the order of the rest: removing
    // index 1 from a, b, c, d gives a, c, d, with b as a spare. The rotation ends at m_Count, so
    // the other spares are not touched.
    std::rotate(first, first + 1, m_Slots.begin() + m_Count);
    --m_Count;
}

// The stack is part of the state that ScriptFloor returns, so it is fetched through that call each
// time.
ZQCOperandList& GetValueStack() { return zq::ScriptFloor().valueStack; }

namespace zq {

ZQCSpriteObject* AsScriptSprite(ZQCEventObject* object)
{
    // Kind must be tested before the cast below, because only a display object has the second kind
    // that tells sprites apart.
    if (object == nullptr || object->Kind() != EventObjectKind::DisplayObject)
        return nullptr;
    auto* display = static_cast<ZQCDisplayObject*>(object);
    return display->GetKind() == obj::SpriteObject ? static_cast<ZQCSpriteObject*>(display) : nullptr;
}

// Supplies the default panel for names without page or panel ids. A context that is neither a
// display object nor a panel, such as a script function, has none.
ZQCPanel* DrawingPanel(ZQCEventObject* context)
{
    if (context == nullptr)
        return nullptr;
    if (context->Kind() == EventObjectKind::DisplayObject)
        return static_cast<ZQCDisplayObject*>(context)->GetOwner();
    if (context->Kind() == EventObjectKind::Panel)
        return static_cast<ZQCPanel*>(context);
    return nullptr;
}

// Narrows the search by the ids given, with -1 meaning not given. A page id selects an open page,
// whatever the context; without one, the context's panel provides the starting point. Null results
// whenever a step finds nothing.
ZQCDisplayObject* FindScriptObject(ZQCEventObject* context, std::int32_t pageId, std::int32_t panelId, std::int32_t objectId)
{
    ZQCPanel* panel = nullptr;
    if (pageId != -1) {
        ZQCEngine* engine = GetEngine();
        ZQCPage* page = engine != nullptr ? AsPage(engine->FindOpenPage(pageId)) : nullptr;
        if (page == nullptr)
            return nullptr;
        if (panelId != -1) {
            panel = page->FindPanel(panelId);
        } else {
            ZQCPageContents* contents = page->GetPageContents();
            if (contents == nullptr)
                return nullptr;
            // With a page but no panel, the panels are searched in list order and the first object
            // with the id wins, so a duplicate id in a later panel is not reached.
            ZQCList& panels = contents->GetPanels();
            for (ZQCObject* item = panels.First(); item != nullptr; item = panels.Next(item))
                if (ZQCDisplayObject* object = AsPanel(static_cast<PanelBase*>(item))->FindObjectById(objectId))
                    return object;
            return nullptr;
        }
    } else {
        ZQCPanel* host = DrawingPanel(context);
        if (host == nullptr)
            return nullptr;
        if (panelId != -1) {
            // A panel id without a page id is looked up on the context's own page.
            ZQCPage* page = host->GetWindow();
            panel = page != nullptr ? page->FindPanel(panelId) : nullptr;
        } else {
            panel = host;
        }
    }
    return panel != nullptr ? panel->FindObjectById(objectId) : nullptr;
}

}
