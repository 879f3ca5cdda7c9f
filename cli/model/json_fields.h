// Typed reading of JSON fields with the path of each field in its error messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/model/model_error.h"

namespace kivocli {

using Json = nlohmann::ordered_json;  // keeps fields in the order written

// Throws ModelError unless `value` is an object whose keys are all among `known`.
void RequireObject(const Json& value, const std::string& path,
                   std::initializer_list<const char*> known);

// An integer field within [low, high]; nullopt when the key is absent.
std::optional<std::int64_t> ReadOptionalInteger(const Json& object, const std::string& path,
                                                const char* key, std::int64_t low,
                                                std::int64_t high);
std::int64_t ReadInteger(const Json& object, const std::string& path, const char* key,
                         std::int64_t low, std::int64_t high);

std::optional<std::string> ReadOptionalText(const Json& object, const std::string& path,
                                            const char* key);
std::optional<bool> ReadOptionalBool(const Json& object, const std::string& path,
                                     const char* key);
// A text of hexadecimal digit pairs (blanks between pairs allowed) decoded into bytes.
std::optional<std::string> ReadOptionalHex(const Json& object, const std::string& path,
                                           const char* key);
// The array under `key`, or an empty array when the key is absent.
const Json& ReadOptionalArray(const Json& object, const std::string& path, const char* key);

std::string EncodeHex(const std::string& bytes);

}  // namespace kivocli
