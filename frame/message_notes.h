// What a registered finding sink is handed with each line: the message the line was formatted
// from and its arguments. Every formatting of a message is noted while a sink is registered;
// a reported line takes the latest note whose output it is. Without a sink nothing is noted.
#pragma once

#include <cstdint>
#include <type_traits>

#include "frame/kivoverify.h"

bool FindingSinkActive();

// Notes that `out` now holds message `number` formatted with these arguments.
void NoteMessage(const char* out, int number, const KivoFindingValue* values, int count);

// The pass that lines belong to from now on (1 for the first).
void NoteFindingPass(int passNumber);

// Hands a reported line to the sink, when there is one. `text` is what the reporting call was
// given: the formatted message, before any indentation or marking; `repairMode` whether the
// verification repairs as the line is reported.
void HandLineToSink(KivoLineKind kind, const char* line, const char* text, int repairMode);

template <typename Arg>
KivoFindingValue FindingValueOf(Arg arg) {
    using T = std::decay_t<Arg>;
    if constexpr (std::is_pointer_v<T>) {
        return {kKivoValueText, 0, arg != nullptr ? arg : ""};
    } else if constexpr (std::is_unsigned_v<T>) {
        return {kKivoValueUnsigned, static_cast<std::int32_t>(arg), nullptr};
    } else {
        return {kKivoValueInteger, static_cast<std::int32_t>(arg), nullptr};
    }
}

template <typename... Args>
void NoteFormattedMessage(const char* out, int number, Args... args) {
    if (!FindingSinkActive()) return;
    if constexpr (sizeof...(Args) == 0) {
        NoteMessage(out, number, nullptr, 0);
    } else {
        const KivoFindingValue values[] = {FindingValueOf(args)...};
        NoteMessage(out, number, values, static_cast<int>(sizeof...(Args)));
    }
}
