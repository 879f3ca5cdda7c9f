/*
 * Maps operation kinds to their ids and titles and back through one constant table. Searches by id
 * walk the table, while selectors are positions in it, with one more position after the last row
 * for all kinds together.
 */
#include "cli/loadreport/operation_kinds.h"

#include <cctype>

namespace kivocli::loadreport {

const std::array<OperationKindName, kOperationKindCount>& OperationKinds() {
    // The rows stand in the order of the enum: KindSelectorId finds a row by position, and
    // KindIndex uses the enum value as that same position.
    static const std::array<OperationKindName, kOperationKindCount> kinds = {{
        {OperationKind::kDiagramOpen, "diagram-open", "Diagram open"},
        {OperationKind::kDiagramClose, "diagram-close", "Diagram close"},
        {OperationKind::kDefinitionOpen, "definition-open", "Definition open"},
        {OperationKind::kDefinitionClose, "definition-close", "Definition close"},
        {OperationKind::kBrowserOpen, "browser-open", "Browser open"},
        {OperationKind::kBrowserRefresh, "browser-refresh", "Browser refresh"},
        {OperationKind::kAddDefinition, "add-definition", "Add definition"},
        {OperationKind::kDeleteDefinition, "delete-definition", "Delete definition"},
        {OperationKind::kFkProp, "fkprop", "FK propagation"},
    }};
    return kinds;
}

bool FindOperationKind(const std::string& id, OperationKind* kind) {
    for (const OperationKindName& name : OperationKinds()) {
        if (id == name.id) {
            *kind = name.kind;
            return true;
        }
    }
    return false;
}

bool FindKindSelector(std::string_view name, std::size_t* selector) {
    const auto sameNoCase = [name](std::string_view id) {
        if (id.size() != name.size()) return false;
        for (std::size_t i = 0; i < id.size(); ++i) {
            // Only name is lowered, so the ids in the table have to be lower case; the cast keeps
            // tolower from getting a negative char.
            if (std::tolower(static_cast<unsigned char>(name[i])) != id[i]) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < kKindSelectorCount; ++i) {
        if (sameNoCase(KindSelectorId(i))) {
            *selector = i;
            return true;
        }
    }
    return false;
}

const char* KindSelectorId(std::size_t selector) {
    return selector < kOperationKindCount ? OperationKinds()[selector].id : "all";
}

}  // namespace kivocli::loadreport
