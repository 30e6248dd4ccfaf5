// The root of every class of the system, the engine-callback base, and the two small integer value
// types that cross every interface: the truth value and the keyword-family id.
#pragma once

#include "foundation/Forward.h"
#include "platform/win32/Types.h"

#include <concepts>
#include <cstdint>

// Every class derives from ZQCObject. It holds nothing; copying one copies nothing.
class ZQCObject {
public:
    ZQCObject() = default;
    ZQCObject(const ZQCObject&) = default;
    ZQCObject& operator=(const ZQCObject&) = default;
    virtual ~ZQCObject() = default;
};

// The truth value: one 32-bit integer that holds exactly 0 or 1. Any non-zero integer reads as 1.
class [[nodiscard]] ZQCBool {
public:
    constexpr ZQCBool() = default;
    template <std::integral T>
    constexpr ZQCBool(T value) : m_Value(value != 0 ? 1 : 0) { }

    constexpr std::int32_t Get() const { return m_Value; }
    constexpr explicit operator bool() const { return m_Value != 0; }
    constexpr ZQCBool operator!() const { return ZQCBool(m_Value == 0); }
    constexpr bool operator==(const ZQCBool& other) const { return m_Value == other.m_Value; }

private:
    std::int32_t m_Value { 0 };
};

// The index of a keyword in its family's name table, stored in 16 bits and read sign-extended,
// so the "no id" value -1 stays -1.
class ZQCTypeId {
public:
    constexpr ZQCTypeId() = default;
    constexpr ZQCTypeId(int id) : m_Id(static_cast<std::int16_t>(id)) { }

    constexpr std::int32_t Get() const { return m_Id; }
    // Keeps the low 16 bits of the id.
    constexpr void Set(int id) { m_Id = static_cast<std::int16_t>(id); }
    constexpr bool operator==(const ZQCTypeId& other) const { return m_Id == other.m_Id; }

private:
    std::int16_t m_Id { 0 };
};

// The record of a timer or wave-done message handed to an engine object: the message's wParam
// (a timer slot or a wave device, 16 bits) and its lParam, pointer-sized because a wave-done
// message carries the address of its wave header there.
class ZQCMessageInfo : public ZQCObject {
public:
    ZQCMessageInfo() = default;
    ZQCMessageInfo(std::uint16_t wParam, LPARAM lParam) : m_WParam(wParam), m_LParam(lParam) { }
    ~ZQCMessageInfo() override = default;

    std::uint16_t m_WParam { 0 };
    LPARAM m_LParam { 0 };
};

// The base of every object that takes part in the engine's callbacks: bindings notify it before and
// after an event or action runs, timers and idle time reach it, and the send-message action talks to
// it. The order of the virtual operations is fixed; every default is harmless.
class ZQCEngineObject : public ZQCObject {
public:
    ZQCEngineObject() = default;
    ~ZQCEngineObject() override = default;

    // Called by a binding table before the event or action it watches runs; source is the object
    // that fired the event, or the action itself. Does nothing by default.
    virtual void PreNotify(ZQCBinding* binding, ZQCObject* source);
    // Called by a binding table after the event or action it watches ran. Does nothing by default.
    virtual void PostNotify(ZQCBinding* binding, ZQCObject* source);
    // A query slot that no class overrides; answers false.
    virtual ZQCBool DefaultFalseQuery(std::intptr_t value);
    // Receives the WM_TIMER record of the engine timer slot this object owns, and the wave-done
    // records while it is the engine's modal object. Does nothing by default.
    virtual void OnTimer(const ZQCMessageInfo& message);
    // Receives idle time; answers true when it did work. False by default.
    virtual ZQCBool OnIdle(long idleCount);
    // Receives an object message from the send-message action; answers true when handled (the default).
    virtual ZQCBool OnMessage(int messageId);
    // A query slot that no class overrides; answers true.
    virtual ZQCBool DefaultTrueQuery(std::intptr_t value);
};
