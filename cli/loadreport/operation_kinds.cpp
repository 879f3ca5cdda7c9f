#include "cli/loadreport/operation_kinds.h"

namespace kivocli::loadreport {

const std::array<OperationKindName, kOperationKindCount>& OperationKinds() {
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

}  // namespace kivocli::loadreport
