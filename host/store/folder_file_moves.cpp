#include "host/store/folder_file_moves.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "frame/host/store_file_names.h"
#include "host/store/store_location.h"
#include "host/store/store_schema.h"

namespace kivohost::store {

namespace {

namespace fs = std::filesystem;

struct Move {
    std::string target;
    std::string aside;
};

std::string PathIn(const std::string& folder, const std::string& name) {
    return (folder == "/" ? folder : folder + "/") + name;
}

bool Fail(Database& db, std::string* error) {
    if (error != nullptr) *error = db.LastError();
    return false;
}

bool ReadMoves(Database& db, std::vector<Move>* moves) {
    moves->clear();
    if (!HasFolderFileMoveTable(db)) return true;
    Statement s = db.Prepare("SELECT target, aside FROM folder_file_move");
    while (s.Step()) moves->push_back({std::string(s.Blob(0)), std::string(s.Blob(1))});
    return !s.failed();
}

// The names come from the database: only a plain target and an aside file beside it, of a
// name the store reserves for aside files, are ever moved.
bool IsSoundMove(const Move& move) {
    if (!IsPlainFileName(move.target) || move.aside.size() <= move.target.size() + 1 ||
        move.aside.compare(0, move.target.size(), move.target) != 0 ||
        move.aside[move.target.size()] != '.' || !IsStoreAsideFileName(move.aside)) {
        return false;
    }
    const std::string_view rest = std::string_view(move.aside).substr(move.target.size());
    return rest.find_first_of("/\\") == std::string_view::npos &&
           rest.find("..") == std::string_view::npos;
}

// The folder's aside files; not the database's own files (an undo puts a damaged database
// back from a copy staged beside it under such a name).
std::vector<std::string> ListAsideFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && IsStoreAsideFileName(name) &&
            !storenames::StartsWithNoCase(name, kStoreDatabaseName)) {
            names.push_back(name);
        }
    }
    return names;
}

bool FinishMoves(const std::string& folder, const std::vector<Move>& moves, std::string* error) {
    for (const Move& move : moves) {
        if (!IsSoundMove(move)) continue;
        const std::string aside = PathIn(folder, move.aside);
        std::error_code ec;
        // An aside file that is gone was moved already, by its writer or by an earlier open.
        if (!fs::exists(aside, ec)) continue;
        fs::rename(aside, PathIn(folder, move.target), ec);
        if (ec) {
            if (error != nullptr) {
                *error = "cannot move " + PathIn(folder, move.target) + " in place: " + ec.message();
            }
            return false;
        }
    }
    return true;
}

}  // namespace

std::string AsideName(const std::string& target, const char* suffix) {
    std::random_device random;
    char token[20];
    std::snprintf(token, sizeof token, "%08x%08x", static_cast<unsigned>(random()),
                  static_cast<unsigned>(random()));
    return target + "." + token + suffix;
}

bool WriteAsideFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::error_code ignored;
    fs::remove(path, ignored);
    return false;
}

bool RecordFolderFileMove(Database& db, const std::string& target, const std::string& aside) {
    return AddFolderFileMoveTable(db) &&
           db.Prepare("INSERT OR REPLACE INTO folder_file_move(target, aside) VALUES(?, ?)")
               .BindBlob(1, target)
               .BindBlob(2, aside)
               .Run();
}

bool SettleFolderFiles(Database& db, const std::string& folder, bool sweep, std::string* error) {
    // Moves that an outer transaction recorded are not committed yet (the connection's read
    // snapshot is no such transaction).
    db.EndReadSnapshot();
    if (sqlite3_get_autocommit(db.handle()) == 0) return true;
    std::vector<Move> moves;
    if (!ReadMoves(db, &moves)) return Fail(db, error);
    if (moves.empty() && (!sweep || ListAsideFiles(folder).empty())) return true;
    if (sqlite3_db_readonly(db.handle(), "main") != 0) return true;

    WriteTransaction transaction(db);
    // Read again under the write lock: a writer may have finished its own moves meanwhile.
    if (!transaction.started() || !ReadMoves(db, &moves)) return Fail(db, error);
    if (!FinishMoves(folder, moves, error)) return false;
    if (!moves.empty() && !db.Prepare("DELETE FROM folder_file_move").Run()) {
        return Fail(db, error);
    }
    if (sweep) {
        // Every move is done: what lies aside now was left by a writer that did not commit.
        for (const std::string& name : ListAsideFiles(folder)) {
            std::error_code ignored;
            fs::remove(PathIn(folder, name), ignored);
        }
    }
    return transaction.Commit() || Fail(db, error);
}

}  // namespace kivohost::store
