#include "host/store/read_snapshot.h"

#include <set>

namespace kivohost::store {

namespace {

// Raised by every write of this process and every release: a snapshot begun at an older
// epoch is renewed before its next read.
std::uint64_t& Epoch() {
    static std::uint64_t epoch = 1;
    return epoch;
}

std::uint64_t NextSnapshotNumber() {
    static std::uint64_t last = 0;
    return ++last;
}

std::set<ReadSnapshot*>& Snapshots() {
    static std::set<ReadSnapshot*> snapshots;
    return snapshots;
}

}  // namespace

ReadSnapshot::ReadSnapshot(sqlite3* db) : db_(db) {
    Snapshots().insert(this);
}

ReadSnapshot::~ReadSnapshot() {
    End();
    Snapshots().erase(this);
}

void ReadSnapshot::Hold(bool hold) {
    if (!hold) End();
    hold_ = hold;
}

bool ReadSnapshot::Stale(std::chrono::steady_clock::time_point now) const {
    return epoch_ != Epoch() || now - begun_ >= std::chrono::milliseconds(kSnapshotMaxAgeMs);
}

void ReadSnapshot::BeforeStatement(bool reads, std::chrono::steady_clock::time_point now) {
    servesSinceReading_ = kServesPerClockReading;
    if (!reads) {
        End();
        NoteOwnWrite();
        return;
    }
    if (!hold_) return;
    if (open_) {
        if (!idle() || !Stale(now)) return;
        End();
    }
    // Someone else's transaction (a write transaction, a whole-content read) is left alone.
    if (sqlite3_get_autocommit(db_) == 0) return;
    // A snapshot that cannot begin leaves the read to run on its own, as without snapshots.
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    open_ = true;
    number_ = NextSnapshotNumber();
    epoch_ = Epoch();
    begun_ = now;
}

std::uint64_t ReadSnapshot::Serving() const {
    if (!open_ || (idle() && epoch_ != Epoch())) return 0;
    if (!idle()) return number_;
    if (++servesSinceReading_ >= kServesPerClockReading) {
        clockReading_ = std::chrono::steady_clock::now();
        servesSinceReading_ = 0;
    }
    return Stale(clockReading_) ? 0 : number_;
}

void ReadSnapshot::End() {
    if (!open_) return;
    open_ = false;
    // Nothing was written inside it; should COMMIT fail, ROLLBACK ends it all the same, so
    // that no later write ever lands in a transaction that stays open.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK &&
        sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void NoteOwnWrite() {
    ++Epoch();
}

void ReleaseReadSnapshots() {
    ++Epoch();
    for (ReadSnapshot* snapshot : Snapshots()) {
        if (snapshot->idle()) snapshot->End();
    }
}

}  // namespace kivohost::store
