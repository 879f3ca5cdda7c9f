// Whole encyclopedias as the host's tools see them: creating a new one, attaching one as the
// host's open encyclopedia, and reading or writing its raw content (for import and export).
//
// An encyclopedia is one SQLite database:
//   - a directory store: a folder holding the database "kivo.db"; its files (diagram files,
//     "error.log", ...) are plain files of that folder, unless it was created with
//     filesViaStore, in which case its files are kept inside the database;
//   - a named store: addressed by a name that the host settings resolve (section
//     "Encyclopedias", key = the name, value = the database file's path); its files are kept
//     inside the database.
//
// Raw content is exactly what the store keeps, with nothing checked or mended, so that an
// exported encyclopedia imports back byte for byte (faulty content included: verification
// needs to be shown faulty encyclopedias).
//
// No operation throws; each returns false and sets *error (when error is not null) to a text
// that names the place, e.g. "not an encyclopedia: /path/to/folder".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/host/records.h"
#include "frame/host/store_file_names.h"

namespace kivohost {

// How an encyclopedia keeps its files; recorded in the database itself.
enum class StoreKind : int {
    kDirectory = 0,               // directory store, files in its folder
    kDirectoryFilesViaStore = 1,  // directory store, files inside the database
    kNamed = 2,                   // store addressed by name, files inside the database
};

// Where an encyclopedia lies: a folder (with or without a trailing separator) or a name
// resolved through the host settings' section "Encyclopedias".
struct EncyclopediaLocation {
    bool named = false;
    std::string place;  // the folder, or the name
};

// The database file's name inside a directory store's folder.
inline constexpr const char* kDirectoryDatabaseName = kStoreDatabaseName;
// The host settings' section that maps names of named stores to database paths.
inline constexpr const char* kEncyclopediasSection = "Encyclopedias";

// Creates a new, empty encyclopedia: both identity counters 0, no entities, memos,
// relationships or files. A directory store's folder is created when missing. Fails when an
// encyclopedia (or any file) already lies where the database would go.
// filesViaStore applies to a directory store only (a named store always keeps its files
// inside the database).
KIVO_HOST_CPP bool CreateEncyclopedia(const EncyclopediaLocation& where, bool filesViaStore,
                                      std::string* error);

// Makes the encyclopedia the host's open one: checks that it is a sound encyclopedia and
// fills the current ControlBlock (KIVODBIO_GetControlBlock()):
//   directory store: storePath = the folder without a trailing separator, storeName empty,
//                    namedStore 0, filesViaStore 0 or 1 as the database records;
//   named store:     storeName = the name, storePath = the name as well (the load run's
//                    lock and open calls take storePath), namedStore 1, filesViaStore 0.
// It does not open the encyclopedia: the module then calls Open_dB3_Databases(storePath)
// (for a named store storePath and storeName are the same name). An open
// encyclopedia of the current ControlBlock is closed first.
KIVO_HOST_CPP bool AttachEncyclopedia(const EncyclopediaLocation& where, std::string* error);

// A creation (kivo new, import, generate) builds an encyclopedia in a folder beside where its
// database goes ("<database>.kivo-building") and moves it into place once complete. With that
// folder there and the database not, the encyclopedia is incomplete: the text that says so,
// or empty when that is not the case.
KIVO_HOST_CPP std::string IncompleteEncyclopediaError(const std::string& databasePath);

// An undo of a directory store puts its database back and then its folder's files, after it
// committed to a plan; killed between the two, the folder holds the database from before the
// repair beside files of the repaired encyclopedia, and only the next kivo undo, which
// finishes the plan, may take it. The text that says so, or empty when no plan is pending.
KIVO_HOST_CPP std::string InterruptedUndoError(const std::string& databasePath);

// The path of the database file of an encyclopedia (for a named store, as the host settings
// resolve it). Fails when a name is not in the settings.
KIVO_HOST_CPP bool ResolveDatabasePath(const EncyclopediaLocation& where, std::string* path,
                                       std::string* error);

// ---- raw content ---------------------------------------------------------------------------

// An entity as stored: its whole record (ddId at offset 341 is its identity) and the
// reference number of its memo (0: the entity has no memo).
struct RawEntity {
    EntityRecord record;
    std::uint32_t memoReference = 0;
};

struct RawMemo {
    std::uint32_t reference = 0;
    std::string text;  // without terminator
};

// One relationship record: (from, to, type). The reverse record is a separate row.
// `deleted` is the mark a directory store keeps on a deleted record until reorganization.
struct RawRelationship {
    DdId fromEnd = 0;
    DdId toEnd = 0;
    int type = 0;
    bool deleted = false;
};

struct RawFile {
    std::string name;  // a plain file name, no folder
    std::string bytes;
};

struct EncyclopediaContent {
    StoreKind kind = StoreKind::kDirectory;
    std::uint32_t identityCounter0 = 0;          // the highest ddId handed out
    std::uint32_t identityCounter1 = 0;          // the store's second counter
    std::vector<RawEntity> entities;             // in key order: major, type number, name, ddId
    std::vector<RawMemo> memos;                  // in ascending reference order
    std::vector<RawRelationship> relationships;  // in storage order (marked ones included)
    std::vector<RawFile> files;                  // in name order
};

// Reads everything an encyclopedia holds.
KIVO_HOST_CPP bool ReadEncyclopedia(const EncyclopediaLocation& where, EncyclopediaContent* content,
                                    std::string* error);

// Writes raw content into an existing encyclopedia inside ONE transaction: Begin starts it,
// Commit makes everything visible at once, and anything else (a failed call, the writer's
// destruction without Commit, the process ending) leaves the encyclopedia as it was.
// A directory store's folder files are written under temporary names and moved into place
// only after the database has committed.
class KIVO_HOST_CPP EncyclopediaWriter {
public:
    EncyclopediaWriter();
    ~EncyclopediaWriter();  // rolls back when not committed
    EncyclopediaWriter(const EncyclopediaWriter&) = delete;
    EncyclopediaWriter& operator=(const EncyclopediaWriter&) = delete;

    bool Begin(const EncyclopediaLocation& where, std::string* error);

    // A named store stays named and a directory store stays a directory store; only
    // kDirectory and kDirectoryFilesViaStore may replace each other.
    bool WriteKind(StoreKind kind, std::string* error);
    bool WriteCounters(std::uint32_t counter0, std::uint32_t counter1, std::string* error);
    // Adds or replaces the entity with the record's ddId.
    bool WriteEntity(const EntityRecord& record, std::uint32_t memoReference, std::string* error);
    // Adds or replaces the memo under `reference` (not 0); several entities may name it.
    bool WriteMemo(std::uint32_t reference, std::string_view text, std::string* error);
    // Appends ONE relationship record; doubled and one-sided records are written as given.
    bool WriteRelationship(const RawRelationship& relationship, std::string* error);
    // Adds or replaces a file; the name must be a plain file name (no separator, drive or
    // "..", 1 to 259 characters).
    bool WriteFile(std::string_view name, std::string_view bytes, std::string* error);

    bool Commit(std::string* error);

private:
    // Begun and not yet committed.
    bool UnderWay() const;

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kivohost
