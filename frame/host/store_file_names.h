// The files an encyclopedia's store keeps for itself, in a directory store's folder or among
// the files a store keeps inside its database. A diagram file, a file an import writes or a
// verification log under one of these names would replace or corrupt the store's file.
// Names are compared without case, as the host's platform does.
#pragma once

#include <cstddef>
#include <string_view>

// A directory store's database; every name that begins with it belongs to the database as
// well: SQLite's journal and write-ahead files and the store's lock file.
inline constexpr char kStoreDatabaseName[] = "kivo.db";
inline constexpr char kStoreLockSuffix[] = ".lock";
// The folder of the locks that editors and regions take on parts of the encyclopedia.
inline constexpr char kStoreLocksFolderSuffix[] = ".locks";
// The file whose flock says how processes use the encyclopedia (repair, undo, load runs).
inline constexpr char kStoreUseSuffix[] = ".use";
inline constexpr const char* kStoreDatabaseCompanions[] = {"-journal", "-wal", "-shm",
                                                           kStoreLockSuffix,
                                                           kStoreLocksFolderSuffix,
                                                           kStoreUseSuffix};
// The store's error log, which receives every verification's summary.
inline constexpr char kStoreErrorLogName[] = "error.log";
// The folder of the copies that repairs keep of a directory store, in its folder; a named
// store's lie beside its database ("<database>.kivo-undo"). Neither is part of the
// encyclopedia, and no file of it may take that name.
inline constexpr char kUndoFolderName[] = ".kivo-undo";
// An undo of a directory store stages the files it puts back in this folder of the undo
// folder and commits with the plan written into it; while the plan is there, the undo is
// under way or was interrupted.
inline constexpr char kUndoRestoringFolderName[] = "restoring";
inline constexpr char kUndoRestorePlanName[] = "plan";
// What an import appends to a folder file's name until the import has committed, and what a
// diagram save appends until the save has committed: the file lies aside under that name
// until the store's transaction that goes with it is done.
inline constexpr char kStoreStagingSuffix[] = ".kivo-import";
inline constexpr char kStoreSavingSuffix[] = ".saving";
// The private folder, beside where a new encyclopedia's database goes, in which the
// encyclopedia is built ("<folder>/kivo.db.kivo-building", "<database>.kivo-building"): it
// appears in its place only once it is complete.
inline constexpr char kStoreBuildingSuffix[] = ".kivo-building";

namespace storenames {

inline char LowerLetter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool SameLetter(char a, char b) { return LowerLetter(a) == LowerLetter(b); }

inline bool StartsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (!SameLetter(text[i], start[i])) return false;
    }
    return true;
}

inline bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           StartsWithNoCase(text.substr(text.size() - end.size()), end);
}

inline bool SameNameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace storenames

// A file written aside until the store's transaction that goes with it has committed.
inline bool IsStoreAsideFileName(std::string_view name) {
    return storenames::EndsWithNoCase(name, kStoreStagingSuffix) ||
           storenames::EndsWithNoCase(name, kStoreSavingSuffix);
}

// The store's database or one of its companions, a file an import or a diagram save is still
// writing, or the folder of the copies kept before repairs: no file of a model may take such
// a name.
inline bool IsStoreDatabaseFileName(std::string_view name) {
    return storenames::StartsWithNoCase(name, kStoreDatabaseName) || IsStoreAsideFileName(name) ||
           storenames::StartsWithNoCase(name, kUndoFolderName);
}

// Every file the store writes for itself, its error log included: neither a diagram file
// nor a verification log may take such a name. (The verification log's own default name,
// "kivoverify.log", is longer than any diagram file name a verification reads.)
inline bool IsStoreOwnFileName(std::string_view name) {
    return IsStoreDatabaseFileName(name) || storenames::SameNameNoCase(name, kStoreErrorLogName);
}
