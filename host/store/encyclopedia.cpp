// Creating encyclopedias and attaching one as the host's open encyclopedia.
#include "host/store/encyclopedia.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "host/store/control_blocks.h"
#include "host/store/folder_file_moves.h"
#include "host/store/store_location.h"
#include "host/store/store_schema.h"

namespace kivohost {

namespace {

using namespace store;

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

// Missing parents are made too. A folder that is already there counts as success, because only the
// error code decides and not whether something new was made.
bool MakeFolder(const std::filesystem::path& folder, std::string* error) {
    // A bare file name has an empty parent path, for which there is nothing to create.
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) SetError(error, "cannot create folder " + folder.string() + ": " + ec.message());
    return !ec;
}

// Copies text into a fixed field of the control block, cut to fit with its terminator.
void SetField(char* field, std::size_t size, const std::string& text) {
    // Clearing the whole field supplies the terminator and wipes the tail of a longer earlier
    // value. With size 8 and a text of 10 characters, 7 are copied and the last byte stays zero.
    // The size must be at least 1, or size - 1 wraps around.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

bool ResolveDatabasePath(const EncyclopediaLocation& where, std::string* path, std::string* error) {
    OpenError code = kOpenOk;
    return ResolveLocation(where, path, &code, error);
}

std::string IncompleteEncyclopediaError(const std::string& databasePath) {
    std::error_code ignored;
    const std::filesystem::path building = databasePath + kStoreBuildingSuffix;
    // Links are not followed, so even a dangling link at the database path counts as a database
    // being there. A path whose status cannot be read counts as absent.
    if (std::filesystem::exists(std::filesystem::symlink_status(databasePath, ignored)) ||
        !std::filesystem::is_directory(std::filesystem::symlink_status(building, ignored))) {
        return {};
    }
    return "incomplete encyclopedia: " + databasePath +
           ": its creation (kivo new, import or generate) is under way or did not finish; "
           "run it again";
}

std::string InterruptedUndoError(const std::string& databasePath) {
    std::error_code ignored;
    // Only the plan's presence beside the database is tested; its content is not read here.
    const std::filesystem::path plan = std::filesystem::path(databasePath).parent_path() /
                                       kUndoFolderName / kUndoRestoringFolderName /
                                       kUndoRestorePlanName;
    if (!std::filesystem::exists(std::filesystem::symlink_status(plan, ignored))) return {};
    return "an undo of this encyclopedia was interrupted, so " + databasePath +
           " is half put back: kivo undo finishes it";
}

bool CreateEncyclopedia(const EncyclopediaLocation& where, bool filesViaStore, std::string* error) {
    // For a folder, filesViaStore picks kind 1 over kind 0; for a name it is ignored and the kind
    // stays 2.
    StoreKind kind = StoreKind::kNamed;
    if (!where.named) {
        kind = filesViaStore ? StoreKind::kDirectoryFilesViaStore : StoreKind::kDirectory;
        if (where.place.empty()) {
            SetError(error, "no folder given for the encyclopedia");
            return false;
        }
        if (!MakeFolder(TrimTrailingSeparators(where.place), error)) return false;
    }
    std::string databasePath;
    if (!ResolveDatabasePath(where, &databasePath, error)) return false;
    // A named store's folder is known only once the settings have given the database path, so it
    // is made after resolving, while a directory store's folder is made before.
    if (where.named && !MakeFolder(std::filesystem::path(databasePath).parent_path(), error)) {
        return false;
    }
    return Database::CreateNew(databasePath, static_cast<int>(kind), error) != nullptr;
}

// The previous store is closed before anything is checked, so a failed attach does not bring it
// back. The fields set at the end are written only after every check has passed.
bool AttachEncyclopedia(const EncyclopediaLocation& where, std::string* error) {
    ControlBlock* cb = CurrentControlBlock();
    CloseStoreOf(cb);
    std::string databasePath;
    OpenError code = kOpenOk;
    if (!ResolveLocation(where, &databasePath, &code, error)) return false;
    auto db = Database::OpenExisting(databasePath, &code, error);
    if (db == nullptr) return false;
    std::int64_t kind = -1;
    // Kinds 0 to 2 are accepted; a missing value, -1 or 3 is refused before the number is compared
    // with what the caller asked for.
    if (!ReadMeta(*db, kMetaKind, &kind) || kind < 0 ||
        kind > static_cast<int>(StoreKind::kNamed)) {
        SetError(error, "not an encyclopedia: " + databasePath);
        return false;
    }
    // The start of a whole-store job: a diagram save or an import that died half way is
    // finished or undone in the folder, and no aside file is left for the job to meet. What
    // cannot be done here (a store this process may not write) is no failure of the attach.
    if (kind == static_cast<int>(StoreKind::kDirectory) && !where.named) {
        SettleFolderFiles(*db, TrimTrailingSeparators(where.place), true, nullptr);
    }
    const bool namedKind = kind == static_cast<int>(StoreKind::kNamed);
    // If a name in the settings leads to a folder's database, the kind is 0 while where.named is
    // true, and the attach is refused.
    if (namedKind != where.named) {
        SetError(error,
                 databasePath + (namedKind ? " is a named encyclopedia, not a folder's"
                                           : " is a folder's encyclopedia, not a named one"));
        return false;
    }
    const std::string place = where.named ? where.place : TrimTrailingSeparators(where.place);
    // The comparison includes equality because the terminator needs one byte: the longest place
    // that fits is one character shorter than the field. Otherwise SetField would cut it silently,
    // and the control block would name another place.
    if (place.size() >= (where.named ? kStoreNameSize : kStorePathSize)) {
        SetError(error, "encyclopedia path too long: " + place);
        return false;
    }
    SetField(cb->storePath, kStorePathSize, place);
    SetField(cb->storeName, kStoreNameSize, where.named ? place : std::string());
    cb->namedStore = where.named ? 1 : 0;
    cb->filesViaStore = kind == static_cast<int>(StoreKind::kDirectoryFilesViaStore) ? 1 : 0;
    // Nothing noted under an earlier attach may carry over into this encyclopedia.
    std::memset(cb->memoReference, 0, sizeof cb->memoReference);
    cb->recordMark = 0;
    return true;
}

}  // namespace kivohost
