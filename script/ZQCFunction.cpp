// Script functions, their lists, and the built-in functions.
#include "script/ZQCFunction.h"

#include "engine/DeferredFrees.h"
#include "engine/ZQCScope.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/NumberText.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/RandomNumbers.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCDisplayObject.h"
#include "platform/win32/Profile.h"
#include "script/ScriptState.h"
#include "script/ZQCScope.h"
#include "script/ZQCVariable.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace zq::value;

// The most parameters a built-in reads.
constexpr std::size_t MaxBuiltinParameters = 4;
// The largest range Random covers, and so the largest pool a random fill draws from.
constexpr std::int32_t MaxRandomRange = 65536;
// A settings text read holds at most this many bytes and its terminator.
constexpr DWORD SettingTextSize = 512;

// A text as the profile functions take it: never null, since null asks them to delete.
const char* ProfileText(const ZQCString& text) { return text.GetText() != nullptr ? text.GetText() : ""; }

bool PushValue(const ZQCOperand& value) { return static_cast<bool>(GetValueStack().Push(value)); }

bool PushNumber(std::int32_t value)
{
    ZQCOperand result;
    result.SetNumber(value);
    return PushValue(result);
}

// Elements 1 to m of the one-dimensional number array named by the target's element 0 take m
// distinct numbers from 1 to n, drawn with Random.
bool FillRandomly(const ZQCVariable& target, std::int32_t m, std::int32_t n)
{
    // The target does not hold the numbers itself: its element 0 names the array that is to be
    // filled.
    const std::int32_t* name = target.GetKind() == Object ? target.GetObjectNameId({}) : nullptr;
    ZQCVariable* array = name != nullptr ? TheScopeList().FindVariable(*name, -1, -1) : nullptr;
    if (array == nullptr || array->GetKind() != Number || array->GetDimensions().GetSize() != 1)
        return false;
    // Nothing to draw counts as success, and this is tested before the limits, so a zero or
    // negative count never reaches them.
    if (n <= 0 || m <= 0)
        return true;
    // More than n distinct numbers cannot be drawn from n, and the array needs an element for
    // each.
    if (m > n || m > array->GetElementCount() || n > MaxRandomRange)
        return false;
    ZQCArray<long> pool;
    if (!pool.SetSize(n))
        return false;
    for (std::int32_t i = 0; i < n; ++i)
        pool.SetAt(i, i + 1);
    std::int32_t left = n;
    for (int j = 1; j <= m; ++j) {
        // Random counts from 1, so one is taken off to get an index from 0 to left - 1.
        const std::int32_t k = Random(static_cast<std::uint32_t>(left)) - 1;
        const int subscript[] = { j };
        array->SetNumber(static_cast<std::int32_t>(pool.GetAt(k)), subscript, 0);
        // The last number still in the pool fills the drawn slot, and the pool shrinks by one, so
        // no number comes twice. From 1 2 3 4 5 with k = 1, the draw is 2 and the pool becomes 1 5
        // 3 4.
        pool.SetAt(k, pool.GetAt(left - 1));
        --left;
    }
    return true;
}

}

namespace zq {

// Accepts a bare name and refuses one that carries a directory or drive: settings.ini passes,
// while ..\settings.ini and c:settings.ini do not. The built-ins for settings rely on this before
// they put the program directory in front.
bool IsPlainFileName(const char* name)
{
    if (name == nullptr || *name == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

}

ZQCBool ZQCFunction::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    std::int32_t id = 0, returnType = 0, parameters = 0;
    // The header goes into locals first, so a failed header leaves the function's fields as they
    // were. A negative parameter count is refused because Call uses it as a number of stack
    // entries.
    if (!reader.ReadField([&] { reader.ReadInt16(id).ReadInt16(returnType).ReadInt16(parameters); }) || parameters < 0)
        return false;
    m_Id = id;
    m_ReturnType = returnType;
    m_ParamCount = parameters;
    if (!ReadScript(reader) || !m_Body.ReadRecord(reader, owner))
        return false;
    // The parameters and the body must both have been read by now, as the body's names are
    // resolved against the function's own script scope.
    m_Body.ResolveReferences(m_Script.get());
    return true;
}

ZQCBool ZQCFunction::CopyFrom(const ZQCFunction& other)
{
    if (&other == this)
        return true;
    m_Id = other.m_Id;
    m_ParamCount = other.m_ParamCount;
    m_ReturnType = other.m_ReturnType;
    m_Body = other.m_Body;
    // Dropped before the other's scope is looked at, so a source without parameters leaves none of
    // the old ones here.
    m_Script.reset();
    const auto* parameters = dynamic_cast<const ZQCScope*>(other.m_Script.get());
    if (parameters == nullptr)
        return true;
    std::unique_ptr<ZQCScope> copy = zq::MakeNoThrow<ZQCScope>();
    if (copy == nullptr)
        return false;
    // The copied scope belongs to this function, not to the one it was copied from.
    copy->SetOwner(this);
    const ZQCBool copied = copy->CopyFrom(*parameters);
    // The scope is kept even when copying it failed; the caller learns of the failure from the
    // returned value.
    m_Script = std::move(copy);
    return copied;
}

// Moves the arguments from the value stack into the function's parameter variables, then runs
// either the built-in of the same id or the script body. On failure, arguments taken so far stay
// off the stack and the parameters keep what was assigned.
ZQCBool ZQCFunction::Call(ZQCEventObject* context)
{
    zq::ScriptState& state = zq::ScriptFloor();
    if (state.callDepth >= zq::ScriptState::MaxCallDepth) {
        // Enclosing calls fail one after another once the limit is hit; the shared flag keeps that
        // to one message.
        if (!state.stopReported)
            OhNoItsAnError(zq::msg::kCallsTooDeep, static_cast<int>(zq::ScriptState::MaxCallDepth));
        state.stopReported = true;
        return false;
    }
    auto* scope = dynamic_cast<ZQCScope*>(m_Script.get());
    ZQCOperandList& stack = state.valueStack;
    std::array<ZQCVariable*, MaxBuiltinParameters> builtinParameters {};
    if (m_ParamCount > 0) {
        // Arguments are counted from the floor, so operands of outer evaluations are not mistaken
        // for them: with 5 on the stack and a floor of 3, a function of 3 parameters fails.
        if (scope == nullptr || scope->m_Variables.GetCount() < m_ParamCount || stack.GetCount() - stack.GetFloor() < m_ParamCount)
            return false;
        // The last argument was pushed last and lies on top, so the parameters are filled from the
        // last one backwards.
        ZQCVariable* parameter = scope->m_Variables.Last();
        for (std::int32_t index = m_ParamCount - 1; index >= 0; --index) {
            const ZQCOperand& argument = *stack.Top();
            const std::int32_t kind = Paired(parameter->GetKind());
            const std::int32_t type = Paired(argument.GetType(context));
            // Types are compared after Paired, so a real may be given to a number parameter and a
            // number to a real one.
            if (kind != type && !(kind == Object && type == Number))
                return false;
            // An object parameter given a plain number stays as it was.
            (void)parameter->Assign(argument, context);
            stack.Truncate(stack.GetCount() - 1);
            // Parameters beyond the fourth are still taken from the stack and assigned, but a
            // built-in does not receive them.
            if (static_cast<std::size_t>(index) < MaxBuiltinParameters)
                builtinParameters[static_cast<std::size_t>(index)] = parameter;
            parameter = scope->m_Variables.Prev(parameter);
        }
    }
    // A function without code stands for a built-in, found by the function's id. This path returns
    // before the depth is raised or the scope is registered.
    if (!m_Body.HasCode()) {
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(m_ParamCount), MaxBuiltinParameters);
        return state.builtins.Call(m_Id, std::span<ZQCVariable* const>(builtinParameters.data(), count), context);
    }
    // The call is a dispatch of its own: the object whose scope holds the function may be closed
    // by the body, and the function stays whole until the call has returned.
    const zq::DispatchScope dispatch;
    // While registered, the scope lets the running body find its parameters. The result of Add is
    // remembered so that a scope this call did not add is not taken out by it.
    const bool scopeAdded = m_ParamCount > 0 && TheScopeList().Add(scope);
    ++state.callDepth;
    // The result is held in a local so that the depth and the scope list are restored on success
    // and failure alike.
    const ZQCBool result = m_Body.RunForCall(context);
    --state.callDepth;
    if (scopeAdded)
        (void)TheScopeList().TakeOut(scope);
    return result;
}

ZQCBool ZQCFunctionList::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCFunction> function = zq::MakeNoThrow<ZQCFunction>();
        // Reading stops at the first failure, and the functions appended before it stay in the
        // list.
        if (function == nullptr || !function->Read(reader, owner) || !Append(std::move(function)))
            return false;
    }
    return true;
}

ZQCBool ZQCFunctionList::CopyFrom(const ZQCFunctionList& other)
{
    // The list is emptied before the other one is walked, so the source must be a different list.
    RemoveAll();
    for (const ZQCListNode* node = other.m_Head; node != nullptr; node = node->m_Next) {
        std::unique_ptr<ZQCFunction> copy = zq::MakeNoThrow<ZQCFunction>();
        if (copy == nullptr || !copy->CopyFrom(*ToItem(node->m_Item)) || !Append(std::move(copy)))
            return false;
    }
    return true;
}

// With duplicate ids the earliest entry in the list wins.
ZQCFunction* ZQCFunctionList::FindById(std::int32_t id) const
{
    for (const ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        ZQCFunction* function = ToItem(node->m_Item);
        if (function->m_Id == id)
            return function;
    }
    return nullptr;
}

ZQCBool ZQCBuiltinFunction::Read(ZQCBinaryReader& reader)
{
    std::int32_t id = 0, kind = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(id).ReadInt16(kind); }))
        return false;
    m_Id = id;
    m_Kind = kind;
    return true;
}

// Kinds that yield a value push it onto the value stack. RandomFill and the two setting writers
// push nothing and answer through the returned bool alone, so an expression that calls them finds
// no new operand.
ZQCBool ZQCBuiltinFunction::Call(std::span<ZQCVariable* const> parameters, ZQCEventObject* context) const
{
    // Checks the count as well as the pointers, because the cases below index the span and
    // dereference its entries without further tests.
    const auto needs = [&](std::size_t count) {
        if (parameters.size() < count)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            if (parameters[i] == nullptr)
                return false;
        return true;
    };
    switch (m_Kind) {
    case RandomNumber: {
        if (!needs(1))
            return false;
        const std::int32_t n = parameters[0]->GetScalarNumber();
        // A range of zero or less gives 1 without asking Random.
        return PushNumber(n > 0 ? Random(static_cast<std::uint32_t>(n)) : 1);
    }
    case RandomFill:
        return needs(3) && FillRandomly(*parameters[0], parameters[1]->GetScalarNumber(), parameters[2]->GetScalarNumber());
    case MakePoint: {
        if (!needs(2))
            return false;
        ZQCOperand point;
        point.SetPoint(ZQCPoint(parameters[0]->GetScalarNumber(), parameters[1]->GetScalarNumber()));
        return PushValue(point);
    }
    case MakeRect: {
        if (!needs(4))
            return false;
        ZQCOperand rect;
        rect.SetRect(ZQCRect(parameters[0]->GetScalarNumber(), parameters[1]->GetScalarNumber(), parameters[2]->GetScalarNumber(),
            parameters[3]->GetScalarNumber()));
        return PushValue(rect);
    }
    case HitTest: {
        if (!needs(2))
            return false;
        ZQCDisplayObject* object = parameters[0]->ResolveObject(context, {});
        ZQCOperand hit;
        // An object that cannot be resolved is a miss, pushed as false; it does not fail the call.
        hit.SetLogical(object != nullptr && object->HitTest(parameters[1]->GetPoint({})));
        return PushValue(hit);
    }
    // The four kinds share one parameter order: section, key, the value (or the default when
    // reading), then the file name.
    case ReadSettingNumber:
    case ReadSettingText:
    case WriteSettingNumber:
    case WriteSettingText: {
        if (!needs(4))
            return false;
        const ZQCString file = parameters[3]->GetString({});
        if (!zq::IsPlainFileName(file.GetText()))
            return false;
        // The full path matters: given a bare name, the Windows profile functions look in the
        // Windows directory.
        const ZQCString path = ZQCString(GetProgramDirectory()) + file;
        const ZQCString section = parameters[0]->GetString({});
        const ZQCString key = parameters[1]->GetString({});
        if (m_Kind == ReadSettingNumber) {
            // The Windows function returns an unsigned number, and the cast in the next line
            // brings negative settings back: 4294967291 becomes -5.
            const UINT value = GetPrivateProfileIntA(ProfileText(section), ProfileText(key), parameters[2]->GetScalarNumber(), path.GetText());
            return PushNumber(static_cast<std::int32_t>(value));
        }
        if (m_Kind == ReadSettingText) {
            char text[SettingTextSize] {};
            // The size includes the terminator, so a longer setting is cut to 511 bytes. The
            // default's text is fetched within the statement because a temporary string would be
            // gone after it.
            GetPrivateProfileStringA(ProfileText(section), ProfileText(key), ProfileText(parameters[2]->GetString({})), text, SettingTextSize,
                path.GetText());
            ZQCOperand read;
            read.SetString(text);
            return PushValue(read);
        }
        if (m_Kind == WriteSettingNumber) {
            char digits[IntTextSize];
            // The pointer IntToText returns is the text to use, not the start of digits.
            return WritePrivateProfileStringA(ProfileText(section), ProfileText(key),
                       IntToText(parameters[2]->GetScalarNumber(), digits + IntTextSize - 1), path.GetText())
                != FALSE;
        }
        return WritePrivateProfileStringA(ProfileText(section), ProfileText(key), ProfileText(parameters[2]->GetString({})),
                   path.GetText())
            != FALSE;
    }
    case NumberText: {
        if (!needs(1))
            return false;
        char digits[IntTextSize];
        ZQCOperand text;
        text.SetString(IntToText(parameters[0]->GetScalarNumber(), digits + IntTextSize - 1));
        return PushValue(text);
    }
    // A kind this program does not know fails the call, even though its record was read without
    // complaint.
    default:
        return false;
    }
}

ZQCBool ZQCBuiltinFunctionList::Read(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<ZQCBuiltinFunction> builtin = zq::MakeNoThrow<ZQCBuiltinFunction>();
        if (builtin == nullptr || !builtin->Read(reader) || !Append(std::move(builtin)))
            return false;
    }
    return true;
}

// Looks the built-in up by the id the script function was stored with; an id without a record
// fails the call.
ZQCBool ZQCBuiltinFunctionList::Call(std::int32_t functionId, std::span<ZQCVariable* const> parameters, ZQCEventObject* context) const
{
    for (const ZQCListNode* node = m_Head; node != nullptr; node = node->m_Next) {
        // The list is filled by Read with ZQCBuiltinFunction records, which is what makes the
        // unchecked downcast valid. Another type must not be appended.
        const auto* builtin = static_cast<const ZQCBuiltinFunction*>(static_cast<ZQCObject*>(node->m_Item));
        if (builtin->m_Id == functionId)
            return builtin->Call(parameters, context);
    }
    return false;
}
