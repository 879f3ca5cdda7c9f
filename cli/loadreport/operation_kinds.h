// The kinds of simulated operation whose times a run logs, by the names the report and its
// thresholds use.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kivocli::loadreport {

enum class OperationKind {
    kDiagramOpen,
    kDiagramClose,
    kDefinitionOpen,
    kDefinitionClose,
    kBrowserOpen,
    kBrowserRefresh,
    kAddDefinition,
    kDeleteDefinition,
    kFkProp,
};

constexpr std::size_t kOperationKindCount = 9;

struct OperationKindName {
    OperationKind kind;
    const char* id;     // "diagram-open": thresholds and the tables
    const char* title;  // "Diagram open": the HTML report
};

const std::array<OperationKindName, kOperationKindCount>& OperationKinds();

// False when the name is none of the ids.
bool FindOperationKind(const std::string& id, OperationKind* kind);

inline std::size_t KindIndex(OperationKind kind) { return static_cast<std::size_t>(kind); }

// Figures are kept per kind and for every kind together ("all"), by the kind's index and kAllKinds
// after them.
constexpr std::size_t kAllKinds = kOperationKindCount;
constexpr std::size_t kKindSelectorCount = kOperationKindCount + 1;

// "all" or a kind's id, in any case ("Add-Definition"); false when it is neither.
bool FindKindSelector(std::string_view name, std::size_t* selector);
const char* KindSelectorId(std::size_t selector);

}  // namespace kivocli::loadreport
