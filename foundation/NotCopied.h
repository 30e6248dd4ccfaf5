// A member that a copy of the object holding it does not take over: running state such as a
// handle, a timer slot or a flag that a call under way set.
#pragma once

#include <type_traits>
#include <utility>

namespace zq {

// Holds a T that reads and writes as the T itself. A copy of the holder starts with the value this
// member was made with, never the source's current one; assigning one holder to another leaves the
// member alone.
template <class T>
class NotCopied {
public:
    constexpr NotCopied() = default;
    constexpr NotCopied(T initial) : m_Value(initial), m_Initial(std::move(initial)) { }
    constexpr NotCopied(const NotCopied& other) : m_Value(other.m_Initial), m_Initial(other.m_Initial) { }
    constexpr NotCopied& operator=(const NotCopied&) { return *this; }
    constexpr NotCopied& operator=(T value)
    {
        m_Value = std::move(value);
        return *this;
    }

    constexpr operator T&() { return m_Value; }
    constexpr operator const T&() const { return m_Value; }
    constexpr explicit operator bool() const { return static_cast<bool>(m_Value); }
    constexpr T operator->() const
        requires std::is_pointer_v<T>
    {
        return m_Value;
    }
    constexpr T& Get() { return m_Value; }
    constexpr const T& Get() const { return m_Value; }

private:
    T m_Value {};
    T m_Initial {};
};

}
