// The metamodel as read from its JSON file: classes, types with their attribute descriptions,
// relationship type names and system attribute names.
//
// File format (one JSON object):
//   "classes":           [{"major": 1, "name": "Diagram"}, ...]
//   "systemAttributes":  [{"number": 24, "name": "Name"}, ...]
//   "relationshipTypes": [{"type": 2k, "name": ..., "reverse": name of type 2k + 1}, ...]
//                        types 0 to 193; unnamed ones are called "relationship type N"
//   "diagramTypes", "symbolTypes", "definitionTypes": [type, ...], each type:
//     "minor"                  below 294, 1217 or 1387 for the three classes
//     "name"
//     "emptyReferenceAllowed"  true: a reference attribute to this type may stay empty
//     "ownText"                true: symbols of this type carry a text of their own
//     "lumo"                   diagrams: true for a Lumo diagram type
//     "definition"             symbols: the definition type the symbol stands for (0: none)
//     "qualifiers"             names of the attributes that qualify the type's keys, in order
//     "attributes"             [attribute, ...] in dictionary order, each:
//       "name", "label"
//       "type"                 "text", "date", "number", "boolean", "time" or "reference"
//       "refers"               {"major": M, "minor": m}: the type a reference points to
//       "relationship"         the relationship type that keeps the reference
//       "createValue"          true: given a value when a definition is created
//       "createDefault"        true: given a default value when a definition is created
//       "checkReference"       true: an empty reference is reported by verification
//       "notChecked"           true: never checked by verification
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kivohost {

struct AttributeSpec {
    std::string name;
    std::string label;
    std::int16_t dataType = 0;
    std::int16_t refMajor = 0;
    std::int16_t refMinor = 0;
    std::int16_t relType = 0;
    std::uint8_t createFlags = 0;   // descriptor byte 33
    std::uint8_t checkFlags = 0;    // descriptor byte 38
    std::uint8_t skipFlags = 0;     // descriptor byte 128
};

struct TypeSpec {
    int majorType = 0;
    int minorType = 0;
    std::string name;
    std::uint16_t flags = 0;
    std::int16_t textFlag = 0;
    bool lumo = false;
    int definitionType = 0;
    std::vector<std::string> qualifiers;
    std::vector<AttributeSpec> attributes;
};

using TypeId = std::pair<int, int>;   // (major, minor)

struct Metamodel {
    std::map<int, std::string> classNames;
    std::map<int, std::string> systemAttributes;
    std::map<int, std::string> relationNames;   // every type from 0 to 193
    std::map<TypeId, TypeSpec> types;
};

constexpr int kRelationTypeCount = 194;

// Reads and validates the file; false with a message naming the file and the fault.
bool ReadMetamodel(const std::string& path, Metamodel* model, std::string* error);

}  // namespace kivohost
