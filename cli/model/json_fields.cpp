/*
 * Reads typed fields out of JSON objects and turns every mismatch into a ModelError that carries
 * the path of the faulty field. Callers pass an object's path down, and FieldPath and ItemPath
 * extend it, giving paths such as "entities[3].name". The optional readers tell a missing field
 * from a wrong one: the first is an empty result, the second an exception. A JSON null counts as
 * present and is refused as the wrong type.
 */
#include "cli/model/json_fields.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kivocli {

std::string ItemPath(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

std::string FieldPath(const std::string& object, const std::string& key) {
    // The root object has an empty path, so its fields are named without a leading dot.
    return object.empty() ? key : object + "." + key;
}

void RequireObject(const Json& value, const std::string& path,
                   std::initializer_list<const char*> known) {
    // The other readers look keys up with find and expect an object, so this check belongs before
    // them.
    if (!value.is_object()) throw ModelError(path, "expected an object");
    for (const auto& item : value.items()) {
        const bool isKnown = std::any_of(known.begin(), known.end(), [&](const char* key) {
            return item.key() == key;
        });
        // Unknown keys are refused rather than ignored, so a misspelt optional field is reported
        // instead of silently counting as absent.
        if (!isKnown) throw ModelError(FieldPath(path, item.key()), "unknown field");
    }
}

std::optional<std::int64_t> ReadOptionalInteger(const Json& object, const std::string& path,
                                                const char* key, std::int64_t low,
                                                std::int64_t high) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    const std::string fieldPath = FieldPath(path, key);
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // A number written with a decimal point is refused even when it is whole, such as 5.0.
    if (!found->is_number_integer()) throw ModelError(fieldPath, "expected an integer " + range);
    std::int64_t value = 0;
    if (found->is_number_unsigned()) {
        const auto unsignedValue = found->get<std::uint64_t>();
        // Compared while still unsigned: a value above the signed 64-bit range would turn negative
        // in the cast and be reported as a number that the input does not contain.
        if (unsignedValue > static_cast<std::uint64_t>(high)) {
            throw ModelError(fieldPath, std::to_string(unsignedValue) + " is not in " + range);
        }
        value = static_cast<std::int64_t>(unsignedValue);
    } else {
        value = found->get<std::int64_t>();
    }
    // Tests the low bound for both branches and the high bound for signed values.
    if (value < low || value > high) {
        throw ModelError(fieldPath, std::to_string(value) + " is not in " + range);
    }
    return value;
}

std::int64_t ReadInteger(const Json& object, const std::string& path, const char* key,
                         std::int64_t low, std::int64_t high) {
    const auto value = ReadOptionalInteger(object, path, key, low, high);
    if (!value) throw ModelError(FieldPath(path, key), "missing");
    return *value;
}

std::optional<std::string> ReadOptionalText(const Json& object, const std::string& path,
                                            const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (!found->is_string()) throw ModelError(FieldPath(path, key), "expected a text");
    return found->get<std::string>();
}

std::optional<bool> ReadOptionalBool(const Json& object, const std::string& path,
                                     const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (!found->is_boolean()) throw ModelError(FieldPath(path, key), "expected true or false");
    return found->get<bool>();
}

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> ReadOptionalHex(const Json& object, const std::string& path,
                                           const char* key) {
    const auto text = ReadOptionalText(object, path, key);
    // An absent field gives no value, while an empty text gives an empty string of bytes.
    if (!text) return std::nullopt;
    std::string bytes;
    // The first digit of a pair while its second is awaited, else -1.
    int high = -1;
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        // Blanks may stand between bytes but not inside one: "4b 0a" is read, while "4 b" is
        // refused at character 1, counted from 0.
        if (high < 0 && std::isspace(static_cast<unsigned char>(c))) continue;
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            throw ModelError(FieldPath(path, key),
                             "not a hexadecimal digit at character " + std::to_string(i));
        }
        if (high < 0) {
            high = digit;
        } else {
            // For "4b" this is 4 * 16 + 11 = 75.
            bytes.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    // A first digit left over means that the last byte is incomplete.
    if (high >= 0) throw ModelError(FieldPath(path, key), "odd number of hexadecimal digits");
    return bytes;
}

const Json& ReadOptionalArray(const Json& object, const std::string& path, const char* key) {
    // Static, so that the returned reference stays valid when the field is absent. Otherwise the
    // reference points into the caller's object and lasts only as long as that does.
    static const Json empty = Json::array();
    const auto found = object.find(key);
    if (found == object.end()) return empty;
    if (!found->is_array()) throw ModelError(FieldPath(path, key), "expected an array");
    return *found;
}

std::string EncodeHex(const std::string& bytes) {
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without this cast a byte above 127 could be negative and give an index outside the
        // digits. 0xAF splits into 10 and 15 and becomes "af".
        const auto byte = static_cast<unsigned char>(c);
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

}  // namespace kivocli
