// The definition-type table of the load-generation start, from the metamodel's types.
#include <vector>

#include "host/metamodel/metamodel.h"

namespace kivohost {

const DefinitionTypeEntry* DefinitionTypeTable() {
    static const std::vector<DefinitionTypeEntry> table = [] {
        std::vector<DefinitionTypeEntry> entries(kDefinitionTypeTableSize, DefinitionTypeEntry{});
        for (int type : MinorTypesOf(kMajorDefinition)) {
            if (type >= 0 && static_cast<std::size_t>(type) < entries.size()) {
                entries[type].usable = 1;
            }
        }
        return entries;
    }();
    return table.data();
}

}  // namespace kivohost
