// The memo text format and its parser, shared by the memo attribute calls.
//
// A memo is a sequence of attribute sections:
//
//     "[[[" name "]]]" CR LF value CR LF
//
// with the next section's "[[[" directly behind the value's closing CR LF. An empty memo has
// no sections. The rules the parser follows, for sound and for damaged memos alike:
//
// - The text ends at its terminator, and never later than kMemoTextLimit (32765) characters
//   after the memo's start: nothing behind that is read.
// - A section begins with "[[[" at the start of the text or directly behind a CR LF (at the
//   start of a line). A "[[[" inside a line is part of a value.
// - The name runs from behind "[[[" to the first "]]]" on the same line. A section whose
//   "]]]" is missing on that line (an unterminated "[[["), or whose name is empty, is no
//   attribute: it is passed over, and its text belongs to no attribute.
// - Names of any length are parsed (the definition text allows 63 characters; bErrorCheck
//   reports longer ones). Names are compared exactly, byte for byte, case counts.
// - The value part begins right behind "]]]" (normally at its opening CR LF) and ends where
//   the next section begins (the next "[[[" at the start of a line) or at the end of the
//   text. Its length therefore includes the CR LF on each side: 4 or less is an empty value.
// - The value text is the value part without its opening CR LF and without its closing
//   CR LF, each removed only where present (a damaged section may lack them).
// - The first section of a name is the one that counts for reading, changing and deleting.
#pragma once

#include <string_view>

namespace kivohost {

// One parsed section; offsets are relative to the text it was found in.
struct MemoSection {
    int start = 0;         // the "[[["
    int nameOffset = 0;    // first character of the name
    int nameLength = 0;
    int valueOffset = 0;   // right behind "]]]"
    int valueLength = 0;   // through the character before the next section or the text's end

    int End() const { return valueOffset + valueLength; }
};

// The memo's text, up to its terminator or kMemoTextLimit characters. Null gives "".
std::string_view MemoView(const char* memo);

// Finds the first attribute section that begins at or behind `from`.
bool FindSection(std::string_view text, int from, MemoSection* section);

// Finds the first section named exactly `name`.
bool FindNamedSection(std::string_view text, std::string_view name, MemoSection* section);

std::string_view SectionName(std::string_view text, const MemoSection& section);

// The value text (see above) and its offset in `text`.
std::string_view SectionValue(std::string_view text, const MemoSection& section);
int SectionValueStart(std::string_view text, const MemoSection& section);

// Whether a name or a value can be written so that it reads back unchanged: a name of 1 to
// 63 characters without CR, LF or "]]]" and not ending in "]"; a value that does not begin
// with "[[[" and holds no CR LF followed by "[[[" (either would start a new section).
bool NameIsStorable(std::string_view name);
bool ValueIsStorable(std::string_view value);

// Whether `existing` followed by `appended` is storable, given that `existing` is.
bool JoinedValueIsStorable(std::string_view existing, std::string_view appended);

}  // namespace kivohost
