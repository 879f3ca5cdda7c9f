/*
 * Builds one undo copy of an encyclopedia and thins out the older ones. KeepUndoCopy drives the
 * work: it reserves a time stamp by making a folder with the .partial suffix, fills it with the
 * database, the folder files and last the manifest, then renames it to the bare stamp. Only that
 * rename turns the folder into a copy, so a failure before it leaves the older copies as they
 * were. Pruning comes last, when the new copy already counts among those to keep. Callers must
 * keep two runs on one undo folder apart, since pruning removes the partial folders it finds.
 */
#include "cli/undo/undo_copy.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "cli/undo/undo_manifest.h"
#include "cli/undo/undo_restore.h"
#include "host/settings/host_settings.h"
#include "host/store/database_copy.h"

namespace kivocli::undo {

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultCopies = 3;
constexpr int kMostCopies = 1000;
constexpr char kPartialSuffix[] = ".partial";
// Copies started within the same millisecond take the following ones.
constexpr int kStampAttempts = 1000;

// Fixed-width UTC fields make the text order of stamps their time order, and a change of local
// time cannot reorder them. For example, 1500 ms after the epoch splits into second 1 and
// remainder 500 and gives "19700101-000001-500". PruneCopies and ReadPlan test stamps with
// IsUndoStamp, so the two must agree on the form.
std::string StampOf(std::chrono::system_clock::time_point when) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

// Makes "<stamp>.partial" for a stamp that no copy has yet.
bool MakePartialFolder(const UndoSite& site, std::string* stamp, std::string* error) {
    std::error_code ec;
    fs::create_directories(site.undoFolder, ec);
    if (ec || !fs::is_directory(site.undoFolder)) {
        *error = "cannot make the undo folder " + site.undoFolder + ": " +
                 (ec ? ec.message() : "a file of that name is in the way");
        return false;
    }
    auto when = std::chrono::system_clock::now();
    for (int attempt = 0; attempt < kStampAttempts; ++attempt) {
        *stamp = StampOf(when);
        when += std::chrono::milliseconds(1);
        if (fs::exists(CopyFolder(site, *stamp), ec)) continue;
        // Both names must be free. If the .partial folder exists already, create_directory returns
        // false with ec clear and the loop tries the next millisecond; a real error ends the
        // search at once.
        if (fs::create_directory(CopyFolder(site, *stamp) + kPartialSuffix, ec)) return true;
        if (ec) {
            *error = "cannot write to the undo folder " + site.undoFolder + ": " + ec.message();
            return false;
        }
    }
    *error = "no free name for a copy in " + site.undoFolder;
    return false;
}

bool CopyFolderFiles(const UndoSite& site, const std::string& partial, UndoManifest* manifest,
                     std::string* error) {
    if (site.filesFolder.empty()) return true;
    std::vector<std::string> names;
    if (!ListFolderFiles(site.filesFolder, &names, error)) return false;
    const std::string filesFolder = partial + "/" + kCopiedFilesFolder;
    std::error_code ec;
    fs::create_directory(filesFolder, ec);
    for (const std::string& name : names) {
        const std::string copy = filesFolder + "/" + name;
        if (!fs::copy_file(site.filesFolder + "/" + name, copy, ec)) {
            *error = "cannot copy " + site.filesFolder + "/" + name + " to " + copy + ": " +
                     ec.message();
            return false;
        }
        KeptFile kept;
        // The checksum is taken of the copy, not of the source, so the manifest describes the
        // bytes an undo will read back.
        if (!DescribeFile(copy, name, &kept, error)) return false;
        manifest->files.push_back(kept);
    }
    return true;
}

bool WriteCopy(const UndoSite& site, const std::string& partial, std::string* error) {
    UndoManifest manifest;
    manifest.encyclopedia = EncyclopediaIdentity(site.databasePath);
    const std::string database = partial + "/" + kCopiedDatabaseName;
    // The order matters: the database can be described only once the backup has written it, and
    // the manifest needs the description of every file. The first failure stops the chain with its
    // own message in *error.
    return kivohost::store::CopyDatabase(site.databasePath, database, error) &&
           DescribeFile(database, kCopiedDatabaseName, &manifest.database, error) &&
           CopyFolderFiles(site, partial, &manifest, error) &&
           WriteManifest(partial, manifest, error);
}

// Removes the oldest copies beyond `keep`, and what interrupted copies left.
void PruneCopies(const UndoSite& site, int keep) {
    std::error_code ignored;
    const std::vector<std::string> stamps = ListUndoCopies(site);
    // Relies on the list running from oldest to newest. With 5 stamps and keep 3, i takes 0 and 1
    // and stops at 2, as 2 + 3 is not below 5. A keep of 0 would remove the new copy too, so it
    // must be at least 1.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < stamps.size(); ++i) {
        fs::remove_all(CopyFolder(site, stamps[i]), ignored);
    }
    for (const auto& entry : fs::directory_iterator(site.undoFolder, ignored)) {
        const std::string name = entry.path().filename().string();
        // The name less the suffix's length must be a stamp, so other entries in the undo folder
        // stay. sizeof also counts the closing zero, hence the - 1.
        if (name.size() > sizeof kPartialSuffix - 1 &&
            IsUndoStamp(name.substr(0, name.size() - (sizeof kPartialSuffix - 1)))) {
            fs::remove_all(entry.path(), ignored);
        }
    }
}

}  // namespace

int UndoCopiesToKeep(std::string* note) {
    note->clear();
    std::string value;
    if (!kivohost::FindHostSetting("Verify", "UndoCopies", &value)) return kDefaultCopies;
    char* end = nullptr;
    const long copies = std::strtol(value.c_str(), &end, 10);
    // Nothing parsed, trailing text ("5x" stops at the x) and numbers out of range all fall back
    // to the default. A value too large for long needs no test of its own: strtol returns the
    // largest long, which is above kMostCopies.
    if (end == value.c_str() || *end != '\0' || copies < 1 || copies > kMostCopies) {
        *note = "the setting [Verify] UndoCopies \"" + value + "\" is not a whole number from 1 to " +
                std::to_string(kMostCopies) + "; " + std::to_string(kDefaultCopies) +
                " copies are kept";
        return kDefaultCopies;
    }
    return static_cast<int>(copies);
}

bool KeepUndoCopy(const UndoSite& site, int keep, std::string* copyFolder, std::string* error) {
    // A committed undo still reads its database from the copy named in its plan. Going on here
    // could prune that very copy and leave the undo impossible to finish.
    if (IsRestorePending(site)) {
        *error = "an undo of this encyclopedia was interrupted; kivo undo finishes it";
        return false;
    }
    std::string stamp;
    if (!MakePartialFolder(site, &stamp, error)) return false;
    const std::string partial = CopyFolder(site, stamp) + kPartialSuffix;
    std::error_code ec;
    if (!WriteCopy(site, partial, error)) {
        fs::remove_all(partial, ec);
        return false;
    }
    fs::rename(partial, CopyFolder(site, stamp), ec);
    if (ec) {
        *error = "cannot complete the copy " + CopyFolder(site, stamp) + ": " + ec.message();
        fs::remove_all(partial, ec);
        return false;
    }
    PruneCopies(site, keep);
    *copyFolder = CopyFolder(site, stamp);
    return true;
}

}  // namespace kivocli::undo
