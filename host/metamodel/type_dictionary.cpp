/*
 * Builds the host's dictionary record for a type and finds such records by type numbers. A caller
 * takes the opaque pointer from lpGetCurrAttrData and passes it to lpDictionaryForMinorType. A
 * pointer taken before the metamodel was replaced still leads to the dictionaries of its own
 * metamodel.
 */
#include "host/metamodel/type_dictionary.h"

#include "frame/host/kivo_design.h"

namespace kivohost {
namespace {

AttributeDescriptor DescriptorOf(const AttributeSpec& attribute) {
    AttributeDescriptor descriptor{};
    descriptor.name = attribute.name.c_str();
    descriptor.dataType = attribute.dataType;
    descriptor.refMajor = attribute.refMajor;
    descriptor.refMinor = attribute.refMinor;
    descriptor.relType = attribute.relType;
    descriptor.createFlags = attribute.createFlags;
    descriptor.checkFlags = attribute.checkFlags;
    descriptor.label = attribute.label.c_str();
    descriptor.skipFlags = attribute.skipFlags;
    return descriptor;
}

}  // namespace

std::unique_ptr<BuiltDictionary> BuildDictionary(const TypeSpec& type) {
    auto built = std::make_unique<BuiltDictionary>();
    built->dictionary.flags = type.flags;
    built->dictionary.textFlag = type.textFlag;
    built->dictionary.attributeCount = static_cast<std::int16_t>(type.attributes.size());
    built->descriptors.reserve(type.attributes.size());
    for (const AttributeSpec& attribute : type.attributes) {
        built->descriptors.push_back(DescriptorOf(attribute));
    }
    // Addresses are taken only once the vector is full, since growth would move the descriptors.
    // Callers pass on the owning pointer, not the object, so the addresses hold afterwards.
    for (std::size_t i = 0; i < built->descriptors.size(); ++i) {
        built->dictionary.attributes[i] = &built->descriptors[i];
    }
    return built;
}

}  // namespace kivohost

KIVO_HOST_API void* lpGetCurrAttrData(void) {
    return const_cast<kivohost::LoadedMetamodel*>(&kivohost::CurrentMetamodel());
}

KIVO_HOST_API TypeDictionary* lpDictionaryForMinorType(void* attrData, int majorType, int minorType) {
    // This check comes before the cast so that null or a foreign pointer is refused without being
    // read.
    if (!kivohost::IsHandedOutMetamodel(attrData)) return nullptr;
    const auto* loaded = static_cast<const kivohost::LoadedMetamodel*>(attrData);
    const auto found = loaded->dictionaries.find({majorType, minorType});
    return found == loaded->dictionaries.end() ? nullptr : &found->second->dictionary;
}
