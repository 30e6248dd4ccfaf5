// Message ids that carry the arguments their texts read. The reports take these instead of bare
// numbers, so a report whose arguments do not match its text's conversions does not compile; the
// constants themselves are made from the string table into foundation/Messages.h.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace zq::msg {

// What one conversion of a text reads: %s a text, %d a number.
enum class Arg {
    Text,
    Number,
};

template <Arg... Kinds>
struct Args { };

// The string-table text Id, whose conversions read Kinds in order.
template <std::int32_t Id, Arg... Kinds>
struct Message {
    using Reads = Args<Kinds...>;
    static constexpr std::int32_t id = Id;
    constexpr std::int32_t Value() const { return Id; }
};

template <typename Shorter, typename Longer>
struct IsPrefixOf : std::false_type { };

template <Arg... Longer>
struct IsPrefixOf<Args<>, Args<Longer...>> : std::true_type { };

template <Arg First, Arg... Shorter, Arg... Longer>
struct IsPrefixOf<Args<First, Shorter...>, Args<First, Longer...>> : IsPrefixOf<Args<Shorter...>, Args<Longer...>> { };

// A message picked while the program runs, among texts that read at most Kinds: every report
// passes all of Kinds, and a text that reads fewer leaves the rest alone. Made from any Message
// whose kinds begin Kinds; id 0 stands for none.
template <Arg... Kinds>
class Choice {
public:
    using Reads = Args<Kinds...>;

    constexpr Choice() = default;

    template <std::int32_t Id, Arg... Used>
        requires IsPrefixOf<Args<Used...>, Args<Kinds...>>::value
    constexpr Choice(Message<Id, Used...>)
        : m_Id(Id)
    {
    }

    // An id that came from outside the code, which the table may lack: its report shows the
    // fallback text with the id.
    constexpr explicit Choice(std::int32_t id)
        : m_Id(id)
    {
    }

    constexpr std::int32_t Value() const { return m_Id; }
    constexpr bool operator==(const Choice&) const = default;

private:
    std::int32_t m_Id { 0 };
};

// True when T is a message id a report takes.
template <typename T>
concept Id = requires(const T& id) {
    typename T::Reads;
    { id.Value() } -> std::same_as<std::int32_t>;
};

// True when an argument of type T may stand for the conversion Kind: a character pointer for a
// text, an integer no wider than int for a number (what printf's %d reads after promotion).
template <Arg Kind, typename T>
constexpr bool Fits()
{
    using Plain = std::remove_cvref_t<T>;
    if constexpr (Kind == Arg::Text)
        return std::is_convertible_v<Plain, const char*> && !std::is_null_pointer_v<Plain>;
    else
        return (std::is_integral_v<Plain> || std::is_enum_v<Plain>) && sizeof(Plain) <= sizeof(int)
            && !std::is_same_v<Plain, bool>;
}

template <typename Reads, typename... Given>
struct Matches;

template <Arg... Kinds, typename... Given>
struct Matches<Args<Kinds...>, Given...> {
    static constexpr bool count = sizeof...(Kinds) == sizeof...(Given);
    static constexpr bool kinds = [] {
        if constexpr (sizeof...(Kinds) == sizeof...(Given))
            return (Fits<Kinds, Given>() && ...);
        else
            return true;
    }();
};

// Checks a report's arguments against its text at compile time.
template <Id MessageId, typename... Given>
constexpr void CheckArguments()
{
    using Match = Matches<typename MessageId::Reads, Given...>;
    static_assert(Match::count, "the message's text reads another number of arguments");
    static_assert(Match::kinds, "an argument is not of the kind its conversion reads (%s a text, %d an int)");
}

// An argument as the formatting reads it: a text as a character pointer, a number as an int.
template <typename T>
auto Pass(const T& argument)
{
    if constexpr (std::is_convertible_v<const T&, const char*>)
        return static_cast<const char*>(argument);
    else
        return static_cast<int>(argument);
}

}
