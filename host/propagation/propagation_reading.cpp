#include "host/propagation/propagation_reading.h"

#include <algorithm>
#include <cstring>

namespace kivohost::propagation {

namespace {

constexpr int kRelLineBeginsAt = 6;
constexpr int kRelLineEndsAt = 8;

}  // namespace

bool PropagationReading::ReadLines(int diagramType, std::vector<LineTables>* lines) {
    // A symbol's one other end of a type: 0 when it has none or more than one. The lines are
    // gathered first, in the order the diagrams and their records are read, so that only the
    // symbols with both ends are looked up further.
    store::Statement s = db_.Prepare(
        "WITH ends AS MATERIALIZED ("
        " SELECT d.name AS diagramName, d.ddid AS diagram, l.to_end AS line, l.row AS lineRow,"
        "  (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(to_end) ELSE 0 END FROM relationship"
        "   WHERE from_end = l.to_end AND type = ?4 AND deleted = 0) AS begins,"
        "  (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(to_end) ELSE 0 END FROM relationship"
        "   WHERE from_end = l.to_end AND type = ?5 AND deleted = 0) AS ends"
        " FROM entity d JOIN relationship l"
        "  ON l.from_end = d.ddid AND l.type = ?3 AND l.deleted = 0"
        " WHERE d.major = ?1 AND d.typenum = ?2)"
        " SELECT"
        "  (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(to_end) ELSE 0 END FROM relationship"
        "   WHERE from_end = begins AND type = ?6 AND deleted = 0),"
        "  (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(to_end) ELSE 0 END FROM relationship"
        "   WHERE from_end = ends AND type = ?6 AND deleted = 0)"
        " FROM ends WHERE begins <> 0 AND ends <> 0"
        " ORDER BY diagramName, diagram, line, lineRow");
    s.Bind(1, kMajorDiagram)
        .Bind(2, diagramType)
        .Bind(3, kRelDiagramToSymbol)
        .Bind(4, kRelLineBeginsAt)
        .Bind(5, kRelLineEndsAt)
        .Bind(6, kRelSymbolToDefinition);
    while (s.Step()) {
        lines->push_back({static_cast<DdId>(s.Int(0)), static_cast<DdId>(s.Int(1))});
    }
    return !s.failed();
}

bool PropagationReading::ReadRelated(DdId from, int type, std::vector<DdId>* out) {
    store::Statement s = db_.Prepare(
        "SELECT to_end FROM relationship WHERE from_end = ?1 AND type = ?2 AND deleted = 0"
        " ORDER BY to_end, row");
    s.Bind(1, from).Bind(2, type);
    while (s.Step()) out->push_back(static_cast<DdId>(s.Int(0)));
    return !s.failed();
}

Lookup PropagationReading::ReadEntity(DdId ddId, EntityFacts* facts) {
    store::Statement s = db_.Prepare(
        "SELECT e.record, e.memoref, m.ref IS NOT NULL, m.text"
        " FROM entity e LEFT JOIN memo m ON m.ref = e.memoref WHERE e.ddid = ?1");
    s.Bind(1, ddId);
    if (!s.Step()) return s.failed() ? Lookup::kFailed : Lookup::kMissing;
    EntityRecord record{};
    const std::string_view bytes = s.Blob(0);
    if (!bytes.empty()) std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    const bool hasMemo = s.Int(1) != 0;
    if (hasMemo && s.Int(2) == 0) return Lookup::kFailed;
    facts->major = record.majorType;
    facts->minor = record.minorType;
    facts->name.assign(record.name, strnlen(record.name, kEntityNameMax));
    facts->memo.clear();
    if (hasMemo) {
        const std::string_view text = s.Blob(3);
        facts->memo.assign(text.data(),
                           std::min(text.size(), static_cast<std::size_t>(kMemoTextLimit)));
    }
    return Lookup::kFound;
}

}  // namespace kivohost::propagation
