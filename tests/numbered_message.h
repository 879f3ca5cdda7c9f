// Messages as the numbered string table (frame/strings/numbered.strings) shows them, which the
// tests run with: each message's number in brackets, then each of its arguments after a space.
// Tests name messages by their catalogue names: Numbered(kMsgErrorLine) is "[51071]", and an
// error's line begins, after its indentation, with Numbered(kMsgErrorLine, kMsgStraySymbol),
// "[51071] [51091]".
#pragma once

#include <string>

#include "frame/messages.h"

template <typename... More>
std::string Numbered(int message, More... more) {
    std::string text = "[" + std::to_string(message) + "]";
    ((text += " [" + std::to_string(static_cast<int>(more)) + "]"), ...);
    return text;
}
