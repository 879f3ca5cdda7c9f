// A read transaction that one connection keeps open across store calls, so that a read of an
// entity, a memo or a relationship does not pay for a transaction of its own (the locks and
// the check for other writers that SQLite makes at every transaction's start).
//
// Only a connection in write-ahead-log mode holds one: there readers never block a writer,
// in this process or another, so a snapshot held a while costs others nothing but the chance
// to see their writes, and it is renewed often enough that they do:
//   - it is at most kSnapshotMaxAgeMs old when a read begins;
//   - every write of this process, on any connection, ends it before the write and has it
//     renewed after, so the process always reads what it wrote itself;
//   - ReleaseReadSnapshots() (a lock taken, a turn of the message loop) has every snapshot of
//     the process renewed at its next read, and ends those not in use at once.
// A write never runs inside a snapshot: it ends first, so the write commits on its own and is
// durable when its call returns.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>

#include "frame/host/records.h"

namespace kivohost::store {

// The longest a snapshot serves reads before it is renewed.
constexpr int kSnapshotMaxAgeMs = 250;
// Serving() is asked for every row handed out of a read-ahead, hundreds of thousands of times
// in a pass, and a reading of the clock can cost more than the row (a system call where the
// clock has no fast path, as under an emulator). It reads the clock at its first ask after a
// statement and then at every kServesPerClockReading-th ask; between, the age is reckoned
// from the last reading, so a snapshot may serve a few rows past its age.
constexpr int kServesPerClockReading = 64;

class ReadSnapshot {
public:
    explicit ReadSnapshot(sqlite3* db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Whether the connection keeps snapshots at all (write-ahead-log mode only).
    void Hold(bool hold);
    bool held() const { return hold_; }

    // Before a statement starts, at `now`. A read runs inside the snapshot, begun now or
    // renewed when it is stale and no statement of the connection is running; a write ends
    // it. Inside a transaction that someone else began, nothing changes.
    void BeforeStatement(bool reads, std::chrono::steady_clock::time_point now);
    // Ends the snapshot, when one is open.
    void End();

    // The number of the snapshot that a read begun now would run in unchanged, unique within
    // the process; 0 when a read now would begin or renew one, or would run on its own. What
    // was read under a number may be kept and served again for as long as it is served. Its
    // age is reckoned as kServesPerClockReading says.
    std::uint64_t Serving() const;
    // The number of the snapshot open now, whatever its age; 0 when none is.
    std::uint64_t Current() const { return open_ ? number_ : 0; }

    void StatementStarted() { ++running_; }
    void StatementEnded() { --running_; }
    bool idle() const { return running_ == 0; }

private:
    bool Stale(std::chrono::steady_clock::time_point now) const;

    sqlite3* db_;
    bool hold_ = false;
    bool open_ = false;
    int running_ = 0;  // statements of the connection between their start and their reset
    std::uint64_t epoch_ = 0;
    std::uint64_t number_ = 0;
    std::chrono::steady_clock::time_point begun_{};
    // The clock as Serving() last read it, and its asks since.
    mutable std::chrono::steady_clock::time_point clockReading_{};
    mutable int servesSinceReading_ = kServesPerClockReading;
};

// Counts a write of this process: every snapshot is renewed before its next read.
void NoteOwnWrite();

// Has every snapshot of the process renewed before its next read, and ends those that no
// statement uses now, so that other processes' writes are seen and a process that waits or
// sleeps holds none.
KIVO_HOST_CPP void ReleaseReadSnapshots();

}  // namespace kivohost::store
