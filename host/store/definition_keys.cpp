/*
 * Finds a definition in two stages, because a name alone may belong to several. A query narrows
 * the entities to one class, type and name; then each candidate's key is built from its memo and
 * put to the caller's test. The two public lookups differ only in that test: one compares the
 * parts of a qualified name, the other whole keys. Candidates are tried in ascending ddId order
 * and the first match wins, while a failed read ends the search with kFailed.
 */
#include "host/store/definition_keys.h"

#include <cstring>
#include <memory>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "host/store/memos.h"

namespace kivohost::store {

namespace {

// A memoReference of 0 means that the entity has no memo to read.
struct Candidate {
    DdId ddId = 0;
    std::uint32_t memoReference = 0;
};

using KeyHolder = std::unique_ptr<KivoKey, decltype(&DestroyKivoKey)>;

// Every entity of the class and type with this name, ascending by ddId.
StoreStatus FetchNamed(Database& db, int majorType, int typeNumber, const std::string& name,
                       std::vector<Candidate>* found) {
    Statement s = db.Prepare(
        "SELECT ddid, memoref FROM entity WHERE major = ? AND typenum = ? AND name = ?"
        " ORDER BY ddid");
    // The name is bound as a blob, which SQLite compares byte by byte, without a collation.
    s.Bind(1, majorType).Bind(2, typeNumber).BindBlob(3, name);
    while (s.Step()) {
        found->push_back({static_cast<DdId>(s.Int(0)), static_cast<std::uint32_t>(s.Int(1))});
    }
    // An empty result is still kFound here; FindMatching turns it into kMissing when its loop
    // finds nothing to try.
    return s.failed() ? StoreStatus::kFailed : StoreStatus::kFound;
}

// The candidate's key as the naming library builds it from its memo; an entity without a
// memo has a key without qualifier values.
StoreStatus KeyOfCandidate(Database& db, int majorType, int typeNumber, const std::string& name,
                           const Candidate& candidate, KeyHolder* key) {
    std::string memo;
    if (candidate.memoReference != 0) {
        const StoreStatus read = ReadMemo(db, candidate.memoReference, &memo);
        // Only a failed read stops here. A memo that is not found leaves the text empty, so the
        // key is built as for an entity without a memo.
        if (read == StoreStatus::kFailed) return read;
    }
    key->reset(lpKivoKeyFromCTNA(majorType, typeNumber, name.c_str(), memo.c_str()));
    return StoreStatus::kFound;
}

// Qualifier values "A", "" and "B" with the name "C" give {"A", "B", "C"}. A null key, or one
// without qualifiers, gives the name alone.
std::vector<std::string> QualifiedParts(const KivoKey* key, const std::string& name) {
    std::vector<std::string> parts;
    const int count = key == nullptr || key->qualifiers == nullptr ? 0 : key->qualifiers->count;
    for (int i = 0; i < count; ++i) {
        const char* value = key->qualifiers->entry(i).value;
        if (value != nullptr && value[0] != '\0') parts.emplace_back(value);
    }
    parts.push_back(name);
    return parts;
}

// The first candidate named `name` for which `matches(key)` holds.
template <typename Matches>
StoreStatus FindMatching(Database& db, int majorType, int typeNumber, const std::string& name,
                         Matches matches, DdId* ddId) {
    std::vector<Candidate> candidates;
    if (FetchNamed(db, majorType, typeNumber, name, &candidates) == StoreStatus::kFailed) {
        return StoreStatus::kFailed;
    }
    for (const Candidate& candidate : candidates) {
        KeyHolder key(nullptr, &DestroyKivoKey);
        if (KeyOfCandidate(db, majorType, typeNumber, name, candidate, &key) ==
            StoreStatus::kFailed) {
            return StoreStatus::kFailed;
        }
        // The key is freed at the end of each round, so the test must not keep the pointer. It may
        // also be null, which both tests handle.
        if (matches(key.get())) {
            *ddId = candidate.ddId;
            return StoreStatus::kFound;
        }
    }
    return StoreStatus::kMissing;
}

}  // namespace

StoreStatus FindByQualifiedName(Database& db, int majorType, int typeNumber,
                                const std::vector<std::string>& parts, DdId* ddId) {
    // Guards parts.back(), which is undefined on an empty vector. For {"T", "C"} the query looks
    // for "C", and a candidate qualified by "U" is passed over because {"U", "C"} differs.
    if (parts.empty()) return StoreStatus::kMissing;
    const std::string& name = parts.back();
    return FindMatching(
        db, majorType, typeNumber, name,
        [&](const KivoKey* key) { return QualifiedParts(key, name) == parts; }, ddId);
}

// The key's minorType serves as the type number. A candidate without a key matches only when the
// wanted key's qualifiers pointer is null; a qualifier list with no entries does not count as
// null.
StoreStatus FindByKey(Database& db, const KivoKey& key, DdId* ddId) {
    const std::string name(key.name, strnlen(key.name, sizeof key.name));
    return FindMatching(
        db, key.majorType, key.minorType, name,
        [&](const KivoKey* candidate) {
            // A type the naming library builds no key for is told apart by its name alone.
            return candidate == nullptr ? key.qualifiers == nullptr
                                        : iCompareKivoKeys(candidate, &key, 1) == 0;
        },
        ddId);
}

}  // namespace kivohost::store
