// The loaded metamodel: read once on first use, with the type dictionaries built from it.
// Everything handed out (dictionaries, names) stays where it is until the process ends.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "host/metamodel/metamodel_data.h"

namespace kivohost {

// A type dictionary in the host's layout with the descriptors it points to.
struct BuiltDictionary {
    TypeDictionary dictionary{};
    std::vector<AttributeDescriptor> descriptors;
};

struct LoadedMetamodel {
    Metamodel model;
    std::map<TypeId, std::unique_ptr<BuiltDictionary>> dictionaries;
    std::string error;   // empty when the file was read
};

// The current metamodel, loading it on first use. Never fails: a file that cannot be read
// gives a metamodel without types whose `error` says why.
const LoadedMetamodel& CurrentMetamodel();

// Whether `data` is a metamodel that lpGetCurrAttrData handed out.
bool IsHandedOutMetamodel(const void* data);

const TypeSpec* FindTypeSpec(int majorType, int minorType);
const AttributeSpec* FindAttributeSpec(const TypeSpec& type, std::string_view name);

// A copy of `text` that lives until the process ends; equal texts share one copy.
const char* StableText(const std::string& text);

}  // namespace kivohost
