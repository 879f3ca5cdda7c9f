// Names of classes, types, relationship types and system attributes, and the questions the
// design library answers about a type. Unknown numbers get a descriptive name of their own.
#include <strings.h>

#include <string>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "host/metamodel/metamodel.h"
#include "host/metamodel/metamodel_registry.h"

namespace kivohost {
namespace {

const char* NameIn(const std::map<int, std::string>& names, int number) {
    const auto found = names.find(number);
    return found == names.end() ? nullptr : found->second.c_str();
}

const char* OrDescribed(const char* name, const char* what, int number) {
    return name != nullptr ? name : StableText(std::string(what) + std::to_string(number));
}

}  // namespace

bool IsKnownType(int majorType, int minorType) { return FindTypeSpec(majorType, minorType) != nullptr; }

const char* TypeName(int majorType, int minorType) {
    const TypeSpec* type = FindTypeSpec(majorType, minorType);
    return type == nullptr ? nullptr : type->name.c_str();
}

int FindMinorTypeByName(int majorType, std::string_view name) {
    for (const auto& [id, type] : CurrentMetamodel().model.types) {
        if (id.first == majorType && type.name.size() == name.size() &&
            ::strncasecmp(type.name.c_str(), name.data(), name.size()) == 0) {
            return id.second;
        }
    }
    return -1;
}

std::vector<int> MinorTypesOf(int majorType) {
    std::vector<int> minors;
    for (const auto& [id, type] : CurrentMetamodel().model.types) {
        if (id.first == majorType) minors.push_back(id.second);
    }
    return minors;
}

bool IsKnownRelationType(int relType) { return RelationTypeName(relType) != nullptr; }

const char* RelationTypeName(int relType) { return NameIn(CurrentMetamodel().model.relationNames, relType); }

const char* MajorTypeName(int majorType) { return NameIn(CurrentMetamodel().model.classNames, majorType); }

}  // namespace kivohost

KIVO_HOST_API const char* lpGetMinorTypeName(int majorType, int minorType) {
    return kivohost::OrDescribed(kivohost::TypeName(majorType, minorType), "unknown type ", minorType);
}

KIVO_HOST_API const char* lpGetMajorTypeName(int majorType) {
    return kivohost::OrDescribed(kivohost::MajorTypeName(majorType), "unknown class ", majorType);
}

KIVO_HOST_API const char* cGetRelationTypeName(int relType) {
    return kivohost::OrDescribed(kivohost::RelationTypeName(relType), "unknown relationship type ", relType);
}

KIVO_HOST_API const char* lpSysAttr(int number) {
    return kivohost::OrDescribed(kivohost::NameIn(kivohost::CurrentMetamodel().model.systemAttributes, number),
                                 "system attribute ", number);
}

KIVO_HOST_API int IsThisaLumoDiagramType(int minorType, int* flag) {
    const kivohost::TypeSpec* type = kivohost::FindTypeSpec(kMajorDiagram, minorType);
    const int lumo = type != nullptr && type->lumo ? 1 : 0;
    if (flag != nullptr) *flag = lumo;
    return lumo;
}

// The definition type whose text a symbol shows. Symbol records built from a diagram file
// may carry only the minor type (or only the type number at offset 4) and no major type.
// A definition's text type is its own type; a diagram has none (0).
KIVO_HOST_API int iGetEntTextTypeFromEnt(const EntityRecord* record) {
    if (record == nullptr) return 0;
    const int minor = record->minorType != 0 ? record->minorType : (record->typeNumber & 0xFFFF);
    switch (record->majorType) {
    case kMajorDefinition:
        return minor;
    case kMajorSymbol:
    case 0: {
        const kivohost::TypeSpec* type = kivohost::FindTypeSpec(kMajorSymbol, minor);
        return type == nullptr ? 0 : type->definitionType;
    }
    default:
        return 0;
    }
}

// Every definition type of the metamodel may be created; other numbers may not.
KIVO_HOST_API int Slct4ClassTypeMayBeNewed(int majorType, int minorType) {
    return majorType == kMajorDefinition && kivohost::IsKnownType(majorType, minorType) ? 1 : 0;
}

// The edit library asks the same question: a definition type the metamodel knows, which has a
// dictionary to build the new definition's memo from.
KIVO_HOST_API int bClassTypeMayBeNewed(int majorType, int minorType, int, int) {
    return Slct4ClassTypeMayBeNewed(majorType, minorType) != 0 &&
                   lpDictionaryForMinorType(lpGetCurrAttrData(), majorType, minorType) != nullptr
               ? 1
               : 0;
}
