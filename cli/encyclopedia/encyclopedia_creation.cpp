/*
 * Creates an encyclopedia in a private building folder and moves it into place only when it is
 * complete. Create prepares either a folder store or, when the request has a name, a named store's
 * database file, and has the store made at location_. Keep then moves the result to its final
 * place. Until Keep succeeds, the destructor undoes what was done, going by movedIn_,
 * folderCreated_ and the building folder.
 */
#include "cli/encyclopedia/encyclopedia_creation.h"

#include <filesystem>

#include "cli/encyclopedia/encyclopedia_catalog.h"
#include "frame/host/store_file_names.h"
#include "host/settings/host_settings.h"

namespace kivocli {

namespace fs = std::filesystem;

namespace {

bool CheckFolderFree(const std::string& folder, bool* existed, std::string* error) {
    std::error_code failure;
    const auto status = fs::status(folder, failure);
    *existed = fs::exists(status);
    if (!*existed) return true;
    if (!fs::is_directory(status)) {
        *error = folder + " exists and is not a folder";
        return false;
    }
    // A folder that cannot be listed is refused as well, since nothing shows that it is empty.
    if (!fs::is_empty(folder, failure) || failure) {
        *error = folder + " is not empty: a new encyclopedia needs a new or empty folder";
        return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    // Looks at the entry itself and not at a link's target, so a symbolic link that leads nowhere
    // counts as existing.
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::string DatabaseInFolder(const std::string& folder) {
    return (fs::path(folder) / kStoreDatabaseName).string();
}

void PointNameAt(const std::string& name, const std::string& databasePath) {
    kivohost::OverrideHostSetting(kivohost::kEncyclopediasSection, name, CatalogPath(databasePath));
}

}  // namespace

EncyclopediaCreation::~EncyclopediaCreation() {
    if (!kept_) Remove();
}

bool EncyclopediaCreation::PrepareFolder(std::string* error) {
    const std::string& folder = request_.ency;
    const std::string database = DatabaseInFolder(folder);
    std::error_code ignored;
    if (fs::is_directory(fs::status(folder, ignored))) {
        bool left = false;
        // Has to come before the check for an empty folder: the building folder lies inside the
        // encyclopedia's folder and would make it count as filled.
        if (!RemoveLeftoverBuilding(BuildingFolderOf(database), &left, error)) return false;
        // The folder was empty when that creation began: without the database, whatever it
        // holds is what the creation had moved in before it was killed.
        if (left && !Exists(database)) {
            for (const auto& entry : fs::directory_iterator(folder, ignored)) {
                fs::remove_all(entry.path(), ignored);
            }
        }
    }
    bool existed = false;
    if (!CheckFolderFree(folder, &existed, error)) return false;
    if (!existed) {
        std::error_code failure;
        fs::create_directories(folder, failure);
        if (failure) {
            *error = "cannot create folder " + folder + ": " + failure.message();
            return false;
        }
        // Remembered so that Remove deletes the whole folder only if it was made here; an empty
        // folder that was there before stays.
        folderCreated_ = true;
    }
    if (!building_.Make(BuildingFolderOf(database), error)) return false;
    // The first value tells how the second is to be read: false for a folder path, true for a
    // store name.
    location_ = {false, building_.path()};
    return true;
}

bool EncyclopediaCreation::PrepareDatabaseFile(std::string* error) {
    const std::string& database = request_.ency;
    bool left = false;
    if (!RemoveLeftoverBuilding(BuildingFolderOf(database), &left, error)) return false;
    if (Exists(database)) {
        *error = database + " exists already: a named store needs a new database file";
        return false;
    }
    // Checked before the building folder is made, so a refused name leaves nothing to undo.
    if (!CheckCatalogNameFree(request_.name, database, error)) return false;
    if (!building_.Make(BuildingFolderOf(database), error)) return false;
    // The store resolves the name through the host settings: to the database being built
    // until the catalog entry is written, once the encyclopedia is complete.
    PointNameAt(request_.name, DatabaseInFolder(building_.path()));
    location_ = {true, request_.name};
    return true;
}

bool EncyclopediaCreation::Create(const NewEncyclopedia& request, std::string* error) {
    // Stored first, because both ways of preparing, and Keep and Remove later, read the stored
    // request.
    request_ = request;
    const bool prepared =
        request.name.empty() ? PrepareFolder(error) : PrepareDatabaseFile(error);
    if (!prepared || !kivohost::CreateEncyclopedia(location_, request.filesViaStore, error)) {
        Remove();
        return false;
    }
    return true;
}

bool EncyclopediaCreation::MoveFolderFilesIn(std::string* error) {
    std::error_code failure;
    for (const auto& entry : fs::directory_iterator(building_.path(), failure)) {
        const std::string name = entry.path().filename().string();
        // Leaves out the database and the files whose names begin with its name. The database goes
        // last, as its presence tells PrepareFolder that the folder is not the remains of a
        // broken-off creation.
        if (storenames::StartsWithNoCase(name, kStoreDatabaseName)) continue;
        const std::string target = (fs::path(request_.ency) / name).string();
        fs::rename(entry.path(), target, failure);
        if (failure) {
            *error = "cannot move " + target + " in place: " + failure.message();
            return false;
        }
        // Noted only after the rename has succeeded, so Remove deletes just the files that came
        // from here.
        movedIn_.push_back(target);
    }
    // When the folder cannot be opened, the loop does not run and failure still holds the reason.
    if (failure) *error = "cannot list " + building_.path() + ": " + failure.message();
    return !failure;
}

bool EncyclopediaCreation::MoveDatabaseIn(const std::string& target, std::string* error) {
    const std::string database = DatabaseInFolder(building_.path());
    // Closed by its last connection, the database has taken in its write-ahead log: what is
    // moved is the whole encyclopedia.
    if (Exists(database + "-wal")) {
        *error = "cannot complete " + target + ": the new database is still in use";
        return false;
    }
    std::error_code failure;
    fs::rename(database, target, failure);
    if (failure) *error = "cannot move " + target + " in place: " + failure.message();
    return !failure;
}

bool EncyclopediaCreation::Keep(std::string* error) {
    if (request_.name.empty()) {
        if (!MoveFolderFilesIn(error) ||
            !MoveDatabaseIn(DatabaseInFolder(request_.ency), error)) {
            return false;
        }
    } else {
        // The catalog entry comes first: killed before the database is in place, the name
        // names a database that is not there yet, and the next creation of it goes on.
        if (!AddCatalogEntry(request_.name, request_.ency, error)) return false;
        // The name still leads to the building folder, which the database is about to leave.
        PointNameAt(request_.name, request_.ency);
        if (!MoveDatabaseIn(request_.ency, error)) return false;
    }
    // From here on the destructor leaves the encyclopedia alone; only the emptied building folder
    // is still to go.
    kept_ = true;
    building_.Remove();
    return true;
}

void EncyclopediaCreation::Remove() {
    std::error_code ignored;
    // Errors are passed over, as this runs in the destructor and after failures that already have
    // their message. Clearing the list keeps a second call from deleting at the same paths again.
    for (const std::string& path : movedIn_) fs::remove(path, ignored);
    movedIn_.clear();
    building_.Remove();
    if (folderCreated_) fs::remove_all(request_.ency, ignored);
}

}  // namespace kivocli
