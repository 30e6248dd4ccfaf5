// Script functions, called by the call token of an expression with their arguments on the value
// stack, and the built-in functions a function without code stands for: random numbers, a random
// fill of an array, points and rects, an object hit test, settings files and number texts.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCList.h"
#include "script/ZQCProcedure.h"

#include <cstdint>
#include <span>

class ZQCVariable;

class ZQCFunction : public ZQCEventObject {
public:
    ZQCFunction() = default;
    ~ZQCFunction() override = default;

    EventObjectKind Kind() override { return EventObjectKind::ScriptFunction; }
    std::int32_t GetId() override { return m_Id; }

    // The stored record: BE16 id, result type and parameter count (below 0 refused), the script
    // holder (the parameters' scope, not registered) and the body, whose references are resolved
    // with the parameters and its locals in place; owner goes to the body's action reader.
    ZQCBool Read(ZQCBinaryReader& reader, ZQCEventObject* owner);
    // Becomes a copy of the other function, its parameters' scope and body included.
    ZQCBool CopyFrom(const ZQCFunction& other);

    // Binds the top n operands of the value stack (the last on top) to the last n variables of the
    // scope, from the last backwards, and takes each off the stack; then runs the body (its result
    // value stays on the stack) or the built-in of the id. False before the stack is touched when
    // the scope lacks the parameters or the evaluation has fewer operands; false at the first
    // argument whose type does not pair with its parameter (the rest stay); false when calls nest
    // deeper than the script state allows (message 1411). The call is a dispatch: what its body
    // closes, the object whose scope holds the function included, is freed after it has returned.
    ZQCBool Call(ZQCEventObject* context);

    std::int32_t m_Id { 0 };
    std::int32_t m_ParamCount { 0 };
    ZQCProcedure m_Body;
    // Kept with the function; not consulted when it runs.
    std::int32_t m_ReturnType { 0 };
};

// The functions of one scope, owned.
class ZQCFunctionList : public ZQCOwningList<ZQCFunction> {
public:
    ZQCFunctionList() = default;
    ~ZQCFunctionList() override = default;

    // A BE16 count (none when 0 or below) and that many function records; a function that does
    // not read is deleted and the read stops with false.
    ZQCBool Read(ZQCBinaryReader& reader, ZQCEventObject* owner);
    // Replaces the functions by copies of the other list's; false when memory runs out.
    ZQCBool CopyFrom(const ZQCFunctionList& other);

    // The first function in list order with the id, or null; moves no cursor.
    ZQCFunction* FindById(std::int32_t id) const;
};

// One record of the built-in table: a function id and the kind of built-in it runs.
class ZQCBuiltinFunction : public ZQCObject {
public:
    // The built-in kinds.
    static constexpr std::int32_t RandomNumber = 1;
    static constexpr std::int32_t RandomFill = 2;
    static constexpr std::int32_t MakePoint = 3;
    static constexpr std::int32_t MakeRect = 4;
    static constexpr std::int32_t HitTest = 5;
    static constexpr std::int32_t ReadSettingNumber = 6;
    static constexpr std::int32_t ReadSettingText = 7;
    static constexpr std::int32_t WriteSettingNumber = 8;
    static constexpr std::int32_t WriteSettingText = 9;
    static constexpr std::int32_t NumberText = 10;

    // BE16 id, then BE16 kind.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Runs the kind with the parameters in call order (each read from its element 0); a kind that
    // gives a value pushes it on the value stack. False for an unknown kind, too few parameters, a
    // refused settings-file name, a random fill it cannot make, or a settings write that failed.
    ZQCBool Call(std::span<ZQCVariable* const> parameters, ZQCEventObject* context) const;

    std::int32_t m_Id { 0 };
    std::int32_t m_Kind { 0 };
};

// The program's one table of built-ins, filled by the template library's reader.
class ZQCBuiltinFunctionList : public ZQCOwningList<ZQCBuiltinFunction> {
public:
    ZQCBuiltinFunctionList() = default;
    ~ZQCBuiltinFunctionList() override = default;

    // A BE16 count (none when 0 or below) and that many records; false at the first that fails.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Runs the first record with the id; false when there is none.
    ZQCBool Call(std::int32_t functionId, std::span<ZQCVariable* const> parameters, ZQCEventObject* context) const;
};

namespace zq {

// Whether a settings file named by a script may be opened: a plain name in the program's
// directory, not empty, with no '\\', '/' or ':', and neither "." nor "..".
bool IsPlainFileName(const char* name);

}
