#include "cli/loadreport/operation_lines.h"

#include "cli/loadreport/log_numbers.h"

namespace kivocli::loadreport {
namespace {

using Outcome = OperationLine::Outcome;

// The lines of an operation, by how they begin. An id form is followed by "<ddId>" and then " ("
// and the time when it was done, or by what kept it from being done.
struct OperationLineForm {
    std::string_view prefix;
    OperationKind kind;
    bool idFirst;
};

constexpr OperationLineForm kOperationForms[] = {
    {"Open Diagram <", OperationKind::kDiagramOpen, true},
    {"Close Diagram <", OperationKind::kDiagramClose, true},
    {"Open Definition <", OperationKind::kDefinitionOpen, true},
    {"Save Definition <", OperationKind::kDefinitionClose, true},
    {"Cancel Definition <", OperationKind::kDefinitionClose, true},
    {"Rename Definition <", OperationKind::kDefinitionClose, true},
    {"Browser Open (", OperationKind::kBrowserOpen, false},
    {"Browser Refresh (", OperationKind::kBrowserRefresh, false},
    {"Add Definition (", OperationKind::kAddDefinition, false},
    {"Delete Definition (", OperationKind::kDeleteDefinition, false},
    {"DONE FKProp Diagram ddId = ", OperationKind::kFkProp, true},
    // Lines of operations that were not done: an id form whose id is followed by a refusal.
    {"Delete Definition <", OperationKind::kDeleteDefinition, true},
    {"Definition <", OperationKind::kDefinitionClose, true},
};

bool TakeDdId(std::string_view* text) {
    TakeLiteral(text, "-");
    std::uint32_t id = 0;
    return TakeCount(text, &id);
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

OperationLine Line(Outcome outcome, OperationKind kind) {
    OperationLine line;
    line.outcome = outcome;
    line.kind = kind;
    return line;
}

// What follows "<ddId>" when the operation was not done.
OperationLine ReadRefusal(std::string_view rest, OperationKind kind) {
    if (TakeLiteral(&rest, " unavailable (locked)")) return Line(Outcome::kConflict, kind);
    if (TakeLiteral(&rest, " failed (")) return Line(Outcome::kFailure, kind);
    // "Definition <N> Save unavailable, canceled edit session": the host refused the end.
    if (kind == OperationKind::kDefinitionClose &&
        EndsWith(rest, " unavailable, canceled edit session")) {
        return Line(Outcome::kFailure, kind);
    }
    return {};
}

// The steps of an FK propagation, after "FKProp ". Its failed steps are followed by its DONE line,
// which is the one that counts the failure.
OperationLine ReadFkStep(std::string_view rest) {
    constexpr OperationKind kFk = OperationKind::kFkProp;
    const bool failed = rest.substr(0, 6) == "failed" || rest.find(" failed") != rest.npos;
    if (!failed) return {};
    // Another user's lock on the drawn diagram: the session draws another.
    if (EndsWith(rest, "unavailable (locked?)")) return Line(Outcome::kConflict, kFk);
    // A diagram left open is written down, but the propagation was done.
    if (rest.substr(0, 20) == "Close Diagram failed") return {};
    return Line(Outcome::kFkFailure, kFk);
}

}  // namespace

OperationLine ReadOperationLine(std::string_view text) {
    for (const OperationLineForm& form : kOperationForms) {
        std::string_view rest = text;
        if (!TakeLiteral(&rest, form.prefix)) continue;
        OperationLine line;
        line.kind = form.kind;
        if (form.idFirst) {
            if (!TakeDdId(&rest)) {
                line.outcome = Outcome::kUnreadable;
                return line;
            }
            TakeLiteral(&rest, ">");
            if (!TakeLiteral(&rest, " (")) return ReadRefusal(rest, form.kind);
        }
        if (!TakeMilliseconds(&rest, &line.ms) || rest.empty() ||
            (rest[0] != ',' && rest[0] != ')')) {
            line.outcome = Outcome::kUnreadable;
            return line;
        }
        line.outcome = Outcome::kDone;
        return line;
    }
    std::string_view rest = text;
    if (TakeLiteral(&rest, "Add Definition failed \"")) {
        return Line(Outcome::kFailure, OperationKind::kAddDefinition);
    }
    if (TakeLiteral(&rest, "FKProp ")) return ReadFkStep(rest);
    return {};
}

}  // namespace kivocli::loadreport
