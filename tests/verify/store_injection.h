// Store reads that fail on purpose. A table of the encyclopedia's database is put behind a
// view of the same name that raises an SQLite error ("malformed JSON") for chosen rows, so
// the store's own queries fail exactly where a test wants them to; removing the view gives
// the table back untouched. Only reads are served by the view: a write to it fails too.
#pragma once

#include <string>

namespace verifytest {

enum class FailingRead {
    kEntityRow,        // every read of the entity with ddId `key`
    kEntityById,       // reads by ddId of `key` only: iterations never meet it
    kMemo,             // the memo with reference `key`
    kRelationshipRow,  // the relationship records whose from-end is `key`
    kCounter,          // the first identity counter
    kFile,             // every file kept inside the database
};

class StoreInjection {
public:
    explicit StoreInjection(std::string databasePath) : path_(std::move(databasePath)) {}

    void Inject(FailingRead read, long long key);
    void Remove();
    // Every row of the store's tables, in a fixed order, as text.
    std::string Snapshot() const;

private:
    void Execute(const std::string& sql) const;

    std::string path_;
    std::string table_;  // the table behind a view, empty when none is
};

}  // namespace verifytest
