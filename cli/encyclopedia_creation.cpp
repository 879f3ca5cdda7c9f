/*
 * Makes an encyclopedia directly at its final place and takes it away again unless Keep succeeds.
 * Create must come first, since Keep and the destructor work from the request and flags it stores.
 * When the store call inside Create fails, Create cleans up itself, because created_ is still
 * false and the destructor would do nothing.
 */
#include "cli/encyclopedia_creation.h"

#include <filesystem>

#include "cli/encyclopedia_catalog.h"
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
    // A folder that cannot be listed is refused as if it held files.
    if (!fs::is_empty(folder, failure) || failure) {
        *error = folder + " is not empty: a new encyclopedia needs a new or empty folder";
        return false;
    }
    return true;
}

}  // namespace

EncyclopediaCreation::~EncyclopediaCreation() {
    if (created_ && !kept_) Remove();
}

bool EncyclopediaCreation::Create(const NewEncyclopedia& request, std::string* error) {
    request_ = request;
    if (request.name.empty()) {
        if (!CheckFolderFree(request.ency, &folderExisted_, error)) return false;
        location_ = {false, request.ency};
    } else {
        std::error_code failure;
        // symlink_status looks at the link itself, so even a link to nothing counts as taken.
        if (fs::exists(fs::symlink_status(request.ency, failure))) {
            *error = request.ency + " exists already: a named store needs a new database file";
            return false;
        }
        if (!CheckCatalogNameFree(request.name, request.ency, error)) return false;
        // The store resolves the name through the host settings; the catalog entry is written
        // to the settings file only once the encyclopedia is complete.
        kivohost::OverrideHostSetting(kivohost::kEncyclopediasSection, request.name,
                                      CatalogPath(request.ency));
        location_ = {true, request.name};
    }
    // From here on, whatever lies at ENCY is this creation's own.
    if (!kivohost::CreateEncyclopedia(location_, request.filesViaStore, error)) {
        Remove();
        return false;
    }
    created_ = true;
    return true;
}

bool EncyclopediaCreation::Keep(std::string* error) {
    // If the catalog cannot be written, kept_ stays false and the destructor removes the
    // encyclopedia.
    if (!request_.name.empty() && !AddCatalogEntry(request_.name, request_.ency, error)) return false;
    kept_ = true;
    return true;
}

void EncyclopediaCreation::Remove() {
    std::error_code ignored;
    if (!request_.name.empty()) {
        // The database's companions are named by adding a suffix to its own path, so they are
        // removed one by one and the folder around them stays.
        fs::remove(request_.ency, ignored);
        for (const char* companion : kStoreDatabaseCompanions) {
            fs::remove_all(request_.ency + companion, ignored);
        }
        return;
    }
    if (!folderExisted_) {
        fs::remove_all(request_.ency, ignored);
        return;
    }
    // The folder was there, empty, before Create, so its contents go and the folder stays.
    for (const auto& entry : fs::directory_iterator(request_.ency, ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace kivocli
