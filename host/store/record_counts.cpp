/*
 * Counts entities and undeleted relationships in one existing encyclopedia, on a database
 * connection opened for the call.
 */
#include "host/store/record_counts.h"

#include "host/store/store_database.h"

namespace kivohost {

bool CountEncyclopediaRecords(const EncyclopediaLocation& where, RecordCounts* counts,
                              std::string* error) {
    std::string path;
    if (!ResolveDatabasePath(where, &path, error)) return false;
    store::OpenError code = store::kOpenOk;
    auto db = store::Database::OpenExisting(path, &code, error);
    if (db == nullptr) return false;
    store::Statement entities = db->Prepare("SELECT count(*) FROM entity");
    store::Statement relationships =
        db->Prepare("SELECT count(*) FROM relationship WHERE deleted = 0");
    // A count(*) query yields one row even for an empty table, so a Step without a row means
    // failure.
    if (!entities.Step() || !relationships.Step()) {
        if (error != nullptr) *error = db->LastError();
        return false;
    }
    // Written only once both counts succeeded; on failure the caller's values stay.
    counts->entities = entities.Int(0);
    counts->relationships = relationships.Int(0);
    return true;
}

}  // namespace kivohost
