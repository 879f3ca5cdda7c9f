// Checks, when the module is compiled, that the arguments passed with a message are what its
// catalogued conversions take: a text where "%s" stands, an integer of int's size where "%d"
// or "%u" stands, as many as there are conversions. A call that passed an int where the table
// reads a text would read memory as a text.
#pragma once

#include <cstddef>
#include <type_traits>

#include "frame/messages.h"

namespace message_arguments {

enum class Kind { kNone, kInteger, kText, kPointer, kFloating };

struct Conversion {
    Kind kind = Kind::kNone;
    std::size_t integerSize = 0;  // for kInteger: the size the argument has after promotion
};

template <typename Arg>
consteval Conversion KindOf() {
    using T = std::decay_t<Arg>;
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return {Kind::kInteger, sizeof(T) < sizeof(int) ? sizeof(int) : sizeof(T)};
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
        return {Kind::kText, 0};
    } else if constexpr (std::is_pointer_v<T>) {
        return {Kind::kPointer, 0};
    } else if constexpr (std::is_floating_point_v<T>) {
        return {Kind::kFloating, 0};
    } else {
        return {Kind::kNone, 0};
    }
}

constexpr bool IsOneOf(char c, const char* set) {
    for (; *set != '\0'; ++set) {
        if (*set == c) return true;
    }
    return false;
}

// The conversion that starts at text[*at] (a '%'), leaving *at behind it; kNone when it
// does not parse.
consteval Conversion ReadConversion(const char* text, std::size_t* at) {
    std::size_t i = *at + 1;
    while (IsOneOf(text[i], "-+ #0")) ++i;
    while ((text[i] >= '0' && text[i] <= '9') || text[i] == '.') ++i;
    std::size_t integerSize = sizeof(int);
    if (text[i] == 'h') {
        ++i;
        if (text[i] == 'h') ++i;
    } else if (text[i] == 'l' && text[i + 1] == 'l') {
        integerSize = sizeof(long long);
        i += 2;
    } else if (text[i] == 'l') {
        integerSize = sizeof(long);
        ++i;
    }
    const char type = text[i];
    *at = text[i] == '\0' ? i : i + 1;
    if (IsOneOf(type, "diouxXc")) return {Kind::kInteger, integerSize};
    if (type == 's') return {Kind::kText, 0};
    if (type == 'p') return {Kind::kPointer, 0};
    if (IsOneOf(type, "eEfFgGaA")) return {Kind::kFloating, 0};
    return {Kind::kNone, 0};
}

consteval bool Matches(const Conversion& wanted, const Conversion& given) {
    if (wanted.kind != given.kind || wanted.kind == Kind::kNone) return false;
    return wanted.kind != Kind::kInteger || wanted.integerSize == given.integerSize;
}

// True when the arguments are, in order, what the conversions ("%u %s", as catalogued) take.
template <typename... Args>
consteval bool Take(const char* conversions) {
    const Conversion given[] = {KindOf<Args>()..., Conversion{}};
    std::size_t argument = 0;
    for (std::size_t at = 0; conversions[at] != '\0';) {
        if (conversions[at] != '%') {
            ++at;
            continue;
        }
        if (argument == sizeof...(Args)) return false;
        if (!Matches(ReadConversion(conversions, &at), given[argument++])) return false;
    }
    return argument == sizeof...(Args);
}

}  // namespace message_arguments

// True when a message takes these arguments (see above).
template <MessageConversions Conversions, typename... Args>
constexpr bool kMessageTakes = message_arguments::Take<Args...>(Conversions.text);
