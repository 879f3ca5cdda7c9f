/*
 * Queries the store's database for what a propagation needs and turns the rows into EntityFacts.
 * The queries that return entities lay out four adjacent columns in the one order that FactsAt
 * decodes, so a change to either side has to be made in both. Lists of ids go in as one JSON
 * array, which lets a single statement serve many entities. The bool results report only whether
 * the statement ran to its end; an entity that is absent or has lost its memo shows in its own
 * facts or, in ReadEntities, by having no entry.
 */
#include "host/propagation/propagation_reading.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/store/ddid_array.h"
#include "host/store/store_schema.h"

namespace kivohost::propagation {

namespace {

constexpr int kRelLineBeginsAt = 6;
constexpr int kRelLineEndsAt = 8;

// The facts of an entity from four columns from `first` on: whether the entity is there,
// its record, whether its memo is lost, and the memo's text (when `withMemo`).
EntityFacts FactsAt(const store::Statement& s, int first, bool withMemo) {
    EntityFacts facts;
    if (s.Int(first) == 0) return facts;
    // A lost memo is a non-zero reference that no memo row answers. It makes the whole entity
    // count as failed, with type and name left unset; a reference of 0 just means there is no
    // memo.
    if (s.Int(first + 2) != 0) {
        facts.found = Lookup::kFailed;
        return facts;
    }
    EntityRecord record{};
    const std::string_view bytes = s.Blob(first + 1);
    // A blob shorter than the record leaves the remaining fields zero, and a longer one is cut, so
    // the copy stays inside `record`.
    if (!bytes.empty()) std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    facts.found = Lookup::kFound;
    facts.major = record.majorType;
    facts.minor = record.minorType;
    // The length is bounded because a name that fills its field may have no terminator.
    facts.name.assign(record.name, strnlen(record.name, kEntityNameMax));
    if (withMemo) {
        const std::string_view text = s.Blob(first + 3);
        facts.memo.assign(text.data(),
                          std::min(text.size(), static_cast<std::size_t>(kMemoTextLimit)));
    }
    return facts;
}

}  // namespace

// Works in three steps: the symbols on diagrams of the type that have one beginning and one end,
// then the definition each of those two symbols stands for, then the facts of both definitions. A
// line whose symbol lacks a single definition still yields a row, with 0 as child or parent, and
// NoteLine passes over it. The final sort fixes the order in which a child's keys are later
// joined.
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
        " WHERE d.major = ?1 AND d.typenum = ?2),"
        " tables AS MATERIALIZED ("
        " SELECT diagramName, diagram, line, lineRow,"
        "  (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(to_end) ELSE 0 END FROM relationship"
        "   WHERE from_end = begins AND type = ?6 AND deleted = 0) AS child,"
        "  (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(to_end) ELSE 0 END FROM relationship"
        "   WHERE from_end = ends AND type = ?6 AND deleted = 0) AS parent"
        " FROM ends WHERE begins <> 0 AND ends <> 0)"
        " SELECT t.child, t.parent,"
        "  c.ddid IS NOT NULL, c.record, c.memoref <> 0 AND cm.ref IS NULL, NULL,"
        "  p.ddid IS NOT NULL, p.record, p.memoref <> 0 AND pm.ref IS NULL, NULL"
        " FROM tables t"
        " LEFT JOIN entity c ON c.ddid = t.child LEFT JOIN memo cm ON cm.ref = c.memoref"
        " LEFT JOIN entity p ON p.ddid = t.parent LEFT JOIN memo pm ON pm.ref = p.memoref"
        " ORDER BY t.diagramName, t.diagram, t.line, t.lineRow");
    s.Bind(1, kMajorDiagram)
        .Bind(2, diagramType)
        .Bind(3, kRelDiagramToSymbol)
        .Bind(4, kRelLineBeginsAt)
        .Bind(5, kRelLineEndsAt)
        .Bind(6, kRelSymbolToDefinition);
    while (s.Step()) {
        // Columns 2 to 5 describe the child and 6 to 9 the parent. The NULL in each group holds
        // the memo's place, as memos are not read here.
        lines->push_back({static_cast<DdId>(s.Int(0)), static_cast<DdId>(s.Int(1)),
                          FactsAt(s, 2, false), FactsAt(s, 6, false)});
    }
    return !s.failed();
}

bool PropagationReading::ReadRelatedFacts(const std::vector<DdId>& from, int type,
                                          std::map<DdId, std::vector<EntityFacts>>* out) {
    store::Statement s = db_.Prepare(
        "SELECT r.from_end, r.to_end, e.ddid IS NOT NULL, e.record,"
        " e.memoref <> 0 AND m.ref IS NULL, m.text"
        " FROM relationship r LEFT JOIN entity e ON e.ddid = r.to_end"
        " LEFT JOIN memo m ON m.ref = e.memoref"
        " WHERE r.from_end IN (SELECT value FROM json_each(?1)) AND r.type = ?2"
        " AND r.deleted = 0 ORDER BY r.from_end, r.to_end, r.row");
    s.BindText(1, store::JsonArrayOf(from)).Bind(2, type);
    // Gives every requested id an entry, so a parent without columns comes back with an empty
    // list; ReadKeysOfParents looks each parent up with at() and relies on that.
    for (const DdId ddId : from) (*out)[ddId];
    while (s.Step()) {
        EntityFacts facts = FactsAt(s, 2, true);
        // Set even when the related entity is absent, since the left join keeps its row.
        // KeyColumnsOf records the id, and a later change to that entity then drops the parent's
        // kept columns.
        facts.ddId = static_cast<DdId>(s.Int(1));
        (*out)[static_cast<DdId>(s.Int(0))].push_back(std::move(facts));
    }
    return !s.failed();
}

bool PropagationReading::ReadEntities(const std::vector<DdId>& ddIds, bool withMemo,
                                      std::map<DdId, EntityFacts>* out) {
    // Only rows that exist are selected, hence the constant 1 for presence. An id not in the store
    // gets no entry in `out`, and the caller decides what that means.
    store::Statement s = db_.Prepare(
        "SELECT e.ddid, 1, e.record, e.memoref <> 0 AND m.ref IS NULL, m.text"
        " FROM entity e LEFT JOIN memo m ON m.ref = e.memoref"
        " WHERE e.ddid IN (SELECT value FROM json_each(?1))");
    s.BindText(1, store::JsonArrayOf(ddIds));
    while (s.Step()) (*out)[static_cast<DdId>(s.Int(0))] = FactsAt(s, 1, withMemo);
    return !s.failed();
}

bool PropagationReading::ReadLineState(std::optional<std::int64_t>* state) {
    store::Statement s = db_.Prepare("SELECT value FROM meta WHERE key = ?1");
    s.BindText(1, store::kMetaLineState);
    // Cleared first, so a store without this value returns true with none, which RefreshMemory
    // takes as a reason to read all lines again.
    state->reset();
    if (s.Step()) *state = s.Int(0);
    return !s.failed();
}

EntityFacts PropagationReading::ReadEntity(DdId ddId) {
    store::Statement s = db_.Prepare(
        "SELECT e.ddid IS NOT NULL, e.record, e.memoref <> 0 AND m.ref IS NULL, m.text"
        " FROM entity e LEFT JOIN memo m ON m.ref = e.memoref WHERE e.ddid = ?1");
    s.Bind(1, ddId);
    EntityFacts facts;
    if (s.Step()) return FactsAt(s, 0, true);
    // Tells a failed read from an entity that is simply not there, which returns the default
    // facts.
    if (s.failed()) facts.found = Lookup::kFailed;
    return facts;
}

}  // namespace kivohost::propagation
