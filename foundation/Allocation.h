// The one way program code allocates an object it can do without: a failed allocation answers null
// instead of throwing, after the low-memory handler has had its say.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace zq {

// A new T made from the arguments, or null when memory runs out. The new-handler installed at
// start-up shows the low-memory box and may retry before null comes back.
template <typename T, typename... Args>
[[nodiscard]] std::unique_ptr<T> MakeNoThrow(Args&&... args)
{
    static_assert(!std::is_array_v<T>, "arrays are made by MakeArrayNoThrow");
    return std::unique_ptr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
}

// How the elements of a new array start: as their type's default construction leaves them (bytes
// are then undefined until written), or zeroed.
enum class ArrayStart { Default, Zeroed };

// An array of count elements, or null when memory runs out.
template <typename T>
[[nodiscard]] std::unique_ptr<T[]> MakeArrayNoThrow(std::size_t count, ArrayStart start = ArrayStart::Default)
{
    if (start == ArrayStart::Zeroed)
        return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

}
