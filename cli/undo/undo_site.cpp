/*
 * Works out where an encyclopedia's undo copies lie and reads the folders involved. LocateUndoSite
 * must succeed first, because ListUndoCopies and CopyFolder build on the undo folder it stores in
 * the UndoSite. Both listings filter directory entries and then sort the names, since directory
 * iteration promises no order.
 */
#include "cli/undo/undo_site.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "frame/host/store_file_names.h"

namespace kivocli::undo {

namespace fs = std::filesystem;

bool LocateUndoSite(const kivohost::EncyclopediaLocation& where, UndoSite* site,
                    std::string* error) {
    *site = UndoSite{};
    if (!kivohost::ResolveDatabasePath(where, &site->databasePath, error)) return false;
    if (where.named) {
        // Appended without a separator, so "x/a.db" gives "x/a.db.kivo-undo" beside the database;
        // filesFolder stays empty.
        site->undoFolder = site->databasePath + kUndoFolderName;
    } else {
        site->filesFolder = fs::path(site->databasePath).parent_path().string();
        site->undoFolder = site->filesFolder + "/" + kUndoFolderName;
    }
    return true;
}

bool IsUndoStamp(const std::string& name) {
    // YYYYMMDD-HHMMSS-mmm
    static constexpr char kShape[] = "99999999-999999-999";
    if (name.size() != sizeof kShape - 1) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
        // A '9' in the shape accepts any digit and a '-' only itself; ranges are not checked, so
        // month 99 passes.
        if (kShape[i] == '9' ? !digit : name[i] != kShape[i]) return false;
    }
    return true;
}

std::vector<std::string> ListUndoCopies(const UndoSite& site) {
    std::vector<std::string> stamps;
    std::error_code ignored;
    // A folder that cannot be opened, such as one not yet created, yields no entries and so an
    // empty list.
    for (const auto& entry : fs::directory_iterator(site.undoFolder, ignored)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (entry.is_directory(typeError) && IsUndoStamp(name)) stamps.push_back(name);
    }
    std::sort(stamps.begin(), stamps.end());
    return stamps;
}

std::string CopyFolder(const UndoSite& site, const std::string& stamp) {
    return site.undoFolder + "/" + stamp;
}

bool ListFolderFiles(const std::string& folder, std::vector<std::string>* names,
                     std::string* error) {
    names->clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        // The regular-file test also keeps out the undo folder, which lies inside this folder.
        if (entry.is_regular_file(typeError) && !IsStoreDatabaseFileName(name)) {
            names->push_back(name);
        }
    }
    if (ec) {
        *error = "cannot list " + folder + ": " + ec.message();
        return false;
    }
    std::sort(names->begin(), names->end());
    return true;
}

}  // namespace kivocli::undo
