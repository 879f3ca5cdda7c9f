// Reads the metamodel's JSON file into a Metamodel and checks it for consistency.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "frame/host/records.h"
#include "host/metamodel/metamodel_data.h"

namespace kivohost {
namespace {

using nlohmann::json;

// Ties a JSON array to its class number and to the exclusive upper bound of its minor types.
struct ClassLayout {
    const char* member;
    int major;
    int minorLimit;
};

// The bounds are the sizes of the type tables, so an accepted minor type can index its table
// directly, as DefinitionTypeTable does.
constexpr ClassLayout kClasses[] = {
    {"diagramTypes", kMajorDiagram, static_cast<int>(kDiagramTypeTableSize)},
    {"symbolTypes", kMajorSymbol, static_cast<int>(kSymbolTypeTableSize)},
    {"definitionTypes", kMajorDefinition, static_cast<int>(kDefinitionTypeTableSize)},
};

// The exception ends the whole read and is caught in ReadMetamodel, which puts the path in front
// of the text. Being [[noreturn]], it lets DataTypeOf end without a return value.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::int16_t DataTypeOf(const std::string& name) {
    if (name == "text") return 1;
    if (name == "date") return kAttrDate;
    if (name == "number") return kAttrNumber;
    if (name == "boolean") return kAttrBoolean;
    if (name == "time") return kAttrTime;
    if (name == "reference") return kAttrReference;
    Fail("unknown attribute type \"" + name + "\"");
}

// Members read with at() are required and throw when missing; those read with value() fall back to
// a default, so an attribute with only a name is a text attribute labelled with that name.
AttributeSpec ReadAttribute(const json& item) {
    AttributeSpec attribute;
    attribute.name = item.at("name").get<std::string>();
    attribute.label = item.value("label", attribute.name);
    attribute.dataType = DataTypeOf(item.value("type", std::string("text")));
    if (item.contains("refers")) {
        attribute.refMajor = item.at("refers").at("major").get<std::int16_t>();
        attribute.refMinor = item.at("refers").at("minor").get<std::int16_t>();
    }
    attribute.relType = item.value("relationship", std::int16_t{0});
    if (item.value("createValue", false)) attribute.createFlags |= kAttrCreateValue33;
    if (item.value("checkReference", false)) attribute.checkFlags |= kAttrCheckReference;
    // "createDefault" is kept in checkFlags beside "checkReference", not in createFlags with
    // "createValue", because the flags follow the descriptor bytes they belong to.
    if (item.value("createDefault", false)) attribute.checkFlags |= kAttrCreateValue38;
    if (item.value("notChecked", false)) attribute.skipFlags |= kAttrNotChecked;
    if (attribute.name.empty()) Fail("an attribute without a name");
    // Without "refers" both numbers stay 0, which a reference may not have. Whether the named type
    // exists can only be checked once all types are read, in CheckTypeReferences.
    if (attribute.dataType == kAttrReference && (attribute.refMajor == 0 || attribute.refMinor == 0)) {
        Fail("reference attribute \"" + attribute.name + "\" names no type");
    }
    // A missing "relationship" reads as 0 and passes, so the stored value does not show whether
    // one was given.
    if (attribute.relType < 0 || attribute.relType >= kRelationTypeCount) {
        Fail("attribute \"" + attribute.name + "\" names an invalid relationship type");
    }
    return attribute;
}

TypeSpec ReadType(const json& item, const ClassLayout& layout) {
    TypeSpec type;
    type.majorType = layout.major;
    type.minorType = item.at("minor").get<int>();
    type.name = item.at("name").get<std::string>();
    const std::string where = std::string(layout.member) + " " + std::to_string(type.minorType);
    // Minor type 0 is refused because a symbol's "definition" uses 0 for none. The limit itself is
    // out of range too: with 1387, the highest definition type is 1386.
    if (type.minorType <= 0 || type.minorType >= layout.minorLimit) Fail(where + ": minor type out of range");
    if (type.name.empty()) Fail(where + ": no name");
    if (item.value("emptyReferenceAllowed", false)) type.flags |= kTypeEmptyReferenceAllowed;
    type.textFlag = item.value("ownText", false) ? 1 : 0;
    type.lumo = item.value("lumo", false);
    type.definitionType = item.value("definition", 0);
    type.qualifiers = item.value("qualifiers", std::vector<std::string>{});
    for (const json& attribute : item.value("attributes", json::array())) {
        type.attributes.push_back(ReadAttribute(attribute));
    }
    if (type.attributes.size() > static_cast<std::size_t>(kMaxAttributesPerType)) Fail(where + ": too many attributes");
    // Key building looks up each qualifier by name in the memo and in the type's attributes, so a
    // misspelt one is rejected here. The comparison is exact, including case.
    for (const std::string& qualifier : type.qualifiers) {
        const bool known = std::any_of(type.attributes.begin(), type.attributes.end(),
                                       [&](const AttributeSpec& a) { return a.name == qualifier; });
        if (!known) Fail(where + ": qualifier \"" + qualifier + "\" is no attribute of the type");
    }
    return type;
}

void ReadRelationNames(const json& items, Metamodel* model) {
    // Filling in all the names first ensures that each type from 0 to 193 has one, whichever pairs
    // the file leaves out.
    for (int type = 0; type < kRelationTypeCount; ++type) {
        model->relationNames[type] = "relationship type " + std::to_string(type);
    }
    for (const json& item : items) {
        const int type = item.at("type").get<int>();
        // An entry names an even type and its reverse, the odd one above it. The last pair is 192
        // and 193; 193 as a start is refused, since its partner would be 194.
        if (type < 0 || type + 1 >= kRelationTypeCount || type % 2 != 0) {
            Fail("relationship type " + std::to_string(type) + " is not the first of a pair");
        }
        model->relationNames[type] = item.at("name").get<std::string>();
        model->relationNames[type + 1] = item.at("reverse").get<std::string>();
    }
}

// Every type that a symbol or a reference names must itself be in the metamodel.
void CheckTypeReferences(const Metamodel& model) {
    for (const auto& [id, type] : model.types) {
        const std::string where = type.name + " (" + std::to_string(id.first) + ", " +
                                  std::to_string(id.second) + ")";
        // A definition type of 0 means that the type stands for none and is not looked up.
        if (type.definitionType != 0 && !model.types.contains({kMajorDefinition, type.definitionType})) {
            Fail(where + " stands for an unknown definition type");
        }
        for (const AttributeSpec& attribute : type.attributes) {
            // The test goes by refMajor and not by the data type, so a "refers" on an attribute of
            // another type is checked as well.
            if (attribute.refMajor != 0 && !model.types.contains({attribute.refMajor, attribute.refMinor})) {
                Fail(where + ": attribute \"" + attribute.name + "\" refers to an unknown type");
            }
        }
    }
}

// All six top-level arrays are required, as at() throws for a missing one. References are checked
// last because a type may name one that is read later: symbols come before the definitions they
// stand for.
void ReadDocument(const json& document, Metamodel* model) {
    for (const json& item : document.at("classes")) {
        // A class number or system attribute number given twice keeps the last name, whereas a
        // repeated type is an error.
        model->classNames[item.at("major").get<int>()] = item.at("name").get<std::string>();
    }
    for (const json& item : document.at("systemAttributes")) {
        model->systemAttributes[item.at("number").get<int>()] = item.at("name").get<std::string>();
    }
    ReadRelationNames(document.at("relationshipTypes"), model);
    for (const ClassLayout& layout : kClasses) {
        for (const json& item : document.at(layout.member)) {
            TypeSpec type = ReadType(item, layout);
            // The id is taken before the type is moved into the map and still serves the message
            // when emplace refuses a second type with the same numbers.
            const TypeId id{type.majorType, type.minorType};
            if (!model->types.emplace(id, std::move(type)).second) {
                Fail(std::string(layout.member) + " " + std::to_string(id.second) + " is given twice");
            }
        }
    }
    CheckTypeReferences(*model);
}

}  // namespace

// Syntax errors, missing or wrongly typed members and the faults found by the checks all arrive as
// exceptions and become the one error text. `error` is written only on failure.
bool ReadMetamodel(const std::string& path, Metamodel* model, std::string* error) {
    try {
        std::ifstream file(path);
        if (!file) {
            *error = "metamodel " + path + ": cannot be opened";
            return false;
        }
        // The file is read into a local model that replaces the caller's only after every check
        // has passed, so a failed read leaves `*model` as it was.
        Metamodel read;
        ReadDocument(json::parse(file), &read);
        *model = std::move(read);
        return true;
    } catch (const std::exception& e) {
        *error = "metamodel " + path + ": " + e.what();
        return false;
    }
}

}  // namespace kivohost
