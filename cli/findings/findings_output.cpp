/*
 * Turns what a FindingsRecorder holds into JSON Lines. WriteFindings first reads the named
 * entities from the store into one table, then writes the findings in recorded order, the failure
 * object when the result is negative, and the summary as the last line. The helpers each build one
 * JSON object, and DumpLine turns it into text. The recorder is only read, and the store is opened
 * and closed within the lookup.
 */
#include "cli/findings/findings_output.h"

#include <map>

#include "cli/findings/pass_failure.h"
#include "cli/findings/verify_summary.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"

namespace kivocli {

namespace {

constexpr int kTagFindings = 9301;
constexpr int kFormatVersion = 2;

using EntityTable = std::map<DdId, nlohmann::json>;

// Each named entity once, as the store holds it now; a store that does not open leaves
// every entity at its ddId.
EntityTable LookUpEntities(const FindingsRecorder& recorder) {
    // Each named ddId gets an entry here before anything can fail, and FindingObject relies on it:
    // its at() would throw for a ddId that is absent.
    EntityTable table;
    for (const RecordedFinding& finding : recorder.findings()) {
        for (const DdId ddId : finding.entities) table[ddId] = {{"ddId", ddId}};
    }
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    // With no entities named the store is not opened at all. This return comes without a
    // successful open, so it needs no close.
    if (table.empty() || controlBlock == nullptr ||
        Open_dB3_Databases(controlBlock->storePath, 0, 0, kTagFindings) != 0) {
        return table;
    }
    for (auto& [ddId, entity] : table) {
        EntityRecord record{};
        // A ddId of 0 is not looked up, and an entity whose read fails keeps only its ddId; the
        // others are still read.
        if (ddId == 0 || KIVODBIO_OneOfEntityByID(controlBlock, &record, ddId, kTagFindings) != 0) {
            continue;
        }
        // Copied out of the packed record: its fields are not aligned for a reference.
        const int majorType = record.majorType;
        const int minorType = record.minorType;
        const char* className = lpGetMajorTypeName(majorType);
        const char* typeName = lpGetMinorTypeName(majorType, minorType);
        entity["class"] = className != nullptr ? className : "";
        entity["type"] = typeName != nullptr ? typeName : "";
        entity["typeNumber"] = minorType;
        // A name that fills its whole field has no terminating zero, so the length is bounded by
        // the field's size.
        entity["name"] = std::string(record.name, strnlen(record.name, sizeof record.name));
    }
    Close_dB3_Databases(kTagFindings);
    return table;
}

// Texts from the store and the diagram files need not be UTF-8; a byte that is not is
// replaced rather than failing the whole output.
std::string DumpLine(const nlohmann::json& object) {
    // An indent of -1 keeps the object on one line, and line breaks inside a text are escaped, so
    // one object is one line of output.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json FindingObject(const RecordedFinding& finding, const EntityTable& entities) {
    nlohmann::json named = nlohmann::json::array();
    for (const DdId ddId : finding.entities) named.push_back(entities.at(ddId));
    return {
        {"record", "finding"},
        {"pass", finding.pass},
        {"severity", finding.error ? "error" : "warning"},
        {"message", finding.message},
        {"kind", finding.kind},
        {"repairable", finding.repairable},
        {"text", finding.text},
        {"line", finding.line},
        {"arguments", finding.arguments},
        {"entities", named},
        {"repaired", finding.repaired},
        {"details", finding.details},
    };
}

const char* ResultName(const VerificationOutcome& outcome) {
    // A negative result means the verification itself failed, which also brings the failure
    // object: -1 gives "failed", 0 "clean" and 3 "errors".
    if (outcome.result < 0) return "failed";
    return outcome.result == 0 ? "clean" : "errors";
}

nlohmann::json FailureObject(const PassFailure& failure) {
    nlohmann::json object = {
        {"record", "failure"},
        {"pass", failure.pass},
        {"cause", failure.cause},
        {"reason", failure.reason},
    };
    // Without a finding to blame, the three keys are left out, not written as null.
    if (failure.finding != nullptr) {
        object["kind"] = failure.finding->kind;
        object["message"] = failure.finding->message;
        object["text"] = failure.finding->text;
    }
    return object;
}

nlohmann::json SummaryObject(const FindingsRecorder& recorder, const VerificationOutcome& outcome,
                             const FindingsTally& tally) {
    nlohmann::json passes = nlohmann::json::array();
    // The passes come in ascending number, and one without findings is there with two zeros,
    // because the recorder enters a pass at its first line.
    for (const auto& [pass, counts] : recorder.passes()) {
        passes.push_back(
            {{"pass", pass}, {"errors", counts.errors}, {"warnings", counts.warnings}});
    }
    return {
        {"record", "summary"},
        {"formatVersion", kFormatVersion},
        {"repair", outcome.repair},
        {"passes", passes},
        {"findings", recorder.findings().size()},
        {"mended", tally.mended},
        {"remaining", tally.remain},
        {"result", ResultName(outcome)},
        {"verifyResult", outcome.result},
        {"exitStatus", outcome.exitStatus},
        {"complete", !recorder.lostLines()},
    };
}

}  // namespace

void WriteFindings(const FindingsRecorder& recorder, const VerificationOutcome& outcome,
                   std::ostream& out) {
    const EntityTable entities = LookUpEntities(recorder);
    for (const RecordedFinding& finding : recorder.findings()) {
        out << DumpLine(FindingObject(finding, entities)) << '\n';
    }
    if (outcome.result < 0) out << DumpLine(FailureObject(ExplainFailure(recorder))) << '\n';
    out << DumpLine(SummaryObject(recorder, outcome, TallyFindings(recorder))) << '\n';
    out.flush();
}

}  // namespace kivocli
