// Memo texts of the model: attributes built into sections by the memo library, and a stored
// text split back into attributes when the library would build exactly that text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/model/model.h"

namespace kivocli {

// Throws ModelError (at `path`) when an attribute cannot be added or the text is too long.
std::string BuildMemoText(const MemoModel& memo, const std::string& path);

// The position of the first attribute whose name (compared without case) an earlier one
// has already, or nullopt when every name is given once: the model's attribute lists name
// each attribute once.
std::optional<std::size_t> FindRepeatedAttribute(const std::vector<Attribute>& attributes);

// The memo as attributes, or nullopt when the text is not what BuildMemoText makes of them
// or names an attribute twice (damaged or unusual memos stay texts).
std::optional<std::vector<Attribute>> SplitMemoAttributes(const std::string& text);

// The memo as attributes where SplitMemoAttributes allows, else as its text.
MemoModel MemoFromText(const std::string& text);

}  // namespace kivocli
