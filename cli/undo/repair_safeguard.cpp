/*
 * Readies an encyclopedia for a repair according to the chosen guard. Except for kNone, Prepare
 * first takes the use of the database, alone for a real repair and shared for a preview, and then
 * checks for an unfinished undo, keeps an undo copy or switches to a private copy. A preview
 * changes *where, so the repair must use the location as Prepare leaves it. The object has to
 * outlive the repair, because its destructor deletes the preview folder and ends the rewriting of
 * report lines.
 */
#include "cli/undo/repair_safeguard.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "cli/undo/undo_copy.h"
#include "cli/undo/undo_restore.h"
#include "cli/undo/undo_site.h"
#include "frame/host/kivo_store.h"
#include "host/design/report_window.h"
#include "host/settings/host_settings.h"
#include "host/store/database_copy.h"

namespace kivocli::undo {

namespace {

namespace fs = std::filesystem;

// A folder of our own in the system's temporary folder.
bool MakePrivateFolder(std::string* folder, std::string* error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kivo-preview-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer with its own terminating
    // null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // ec is tested first: without a temporary folder the pattern is a bare relative name, and
    // mkdtemp would make the folder in the current directory.
    if (ec || ::mkdtemp(buffer.data()) == nullptr) {
        *error = "cannot make a private folder for the preview in " + pattern;
        return false;
    }
    *folder = buffer.data();
    return true;
}

// Stops at the first failure and leaves what was copied. copy_file does not overwrite here, so a
// name already present in the target folder is a failure too.
bool CopyFiles(const std::string& from, const std::string& to, std::string* error) {
    std::vector<std::string> names;
    if (!ListFolderFiles(from, &names, error)) return false;
    std::error_code ec;
    for (const std::string& name : names) {
        if (!fs::copy_file(from + "/" + name, to + "/" + name, ec)) {
            *error = "cannot copy " + from + "/" + name + " for the preview: " + ec.message();
            return false;
        }
    }
    return true;
}

// The length is bounded by the field's size, as a path filling the whole field has no terminating
// null.
std::string StorePathOf(const ControlBlock& controlBlock) {
    return std::string(controlBlock.storePath,
                       strnlen(controlBlock.storePath, sizeof controlBlock.storePath));
}

// The report of a preview names the encyclopedia where the report of a real repair does: the
// private copy's folder is shown as the encyclopedia's.
void ShowCopyAsOriginal(const std::string& copyPath, const std::string& originalPath) {
    // Both paths are captured by value because the rewrite goes on being used after this function
    // returns.
    kivohost::SetReportLineRewrite([copyPath, originalPath](const std::string& line) {
        std::string shown = line;
        // The search resumes behind the inserted text. With /tmp/a replaced by /tmp/a/b, searching
        // again from the same place would find the inserted /tmp/a and never end.
        for (std::size_t at = shown.find(copyPath); at != std::string::npos;
             at = shown.find(copyPath, at + originalPath.size())) {
            shown.replace(at, copyPath.size(), originalPath);
        }
        return shown;
    });
}

// Without an undo copy the repair would change what an unfinished undo is about to put back,
// and the undo would then discard the repair.
bool RefusePendingUndo(const kivohost::EncyclopediaLocation& where, std::string* error) {
    UndoSite site;
    // A site that cannot be located counts as a refusal, since a pending undo could not be ruled
    // out.
    if (!LocateUndoSite(where, &site, error)) return false;
    if (!IsRestorePending(site)) return true;
    *error = "an undo of this encyclopedia was interrupted; kivo undo finishes it; nothing was "
             "repaired";
    return false;
}

}  // namespace

// An empty previewFolder_ means no preview folder was made. Otherwise this also cleans up after a
// MakePreview that failed halfway. The error code overload keeps a failed removal from throwing
// out of the destructor.
RepairSafeguard::~RepairSafeguard() {
    if (previewFolder_.empty()) return;
    kivohost::SetReportLineRewrite({});
    std::error_code ignored;
    fs::remove_all(previewFolder_, ignored);
}

// In each guarded case the use is taken before the check or the copy, so that what these find
// still holds when the repair begins.
bool RepairSafeguard::Prepare(RepairGuard guard, const std::string& ency,
                              kivohost::EncyclopediaLocation* where, std::string* note,
                              std::string* error) {
    note->clear();
    using kivohost::store::UseMode;
    switch (guard) {
        case RepairGuard::kNone: return true;
        case RepairGuard::kNoUndo: return TakeUse(*where, UseMode::kAlone, error) &&
                                          RefusePendingUndo(*where, error);
        case RepairGuard::kUndoCopy: return TakeUse(*where, UseMode::kAlone, error) &&
                                            KeepCopy(ency, *where, note, error);
        // Shared use is enough, as the preview reads the original and repairs only the copy.
        case RepairGuard::kPreview: return TakeUse(*where, UseMode::kShared, error) &&
                                           MakePreview(ency, where, error);
    }
    return false;
}

bool RepairSafeguard::TakeUse(const kivohost::EncyclopediaLocation& where,
                              kivohost::store::UseMode mode, std::string* error) {
    UndoSite site;
    if (!LocateUndoSite(where, &site, error)) return false;
    const auto announce = [] {
        // Goes to the error stream, apart from regular output, and is flushed so that it shows
        // before the wait.
        std::cerr << "kivo verify: another process is using the encyclopedia; waiting up to "
                  << kivohost::store::kUseWaitSeconds << " seconds" << std::endl;
    };
    std::string refusal;
    if (use_.Take(site.databasePath, mode, announce, &refusal)) return true;
    *error = refusal + "; nothing was repaired";
    return false;
}

bool RepairSafeguard::KeepCopy(const std::string& ency,
                               const kivohost::EncyclopediaLocation& where, std::string* note,
                               std::string* error) {
    UndoSite site;
    std::string copyFolder;
    const int keep = UndoCopiesToKeep(note);
    // The step that fails leaves its reason in *error; the longer message is built around it
    // before it is replaced.
    if (!LocateUndoSite(where, &site, error) || !KeepUndoCopy(site, keep, &copyFolder, error)) {
        *error = "cannot keep an undo copy, so nothing was repaired (--no-undo repairs without "
                 "one): " + *error;
        return false;
    }
    // The undo command is given the last part of the folder path only: a copy in /undo/A is named
    // A.
    closingLine_ = "Undo copy: " + copyFolder + " (kivo undo " + ency + " " +
                   fs::path(copyFolder).filename().string() + " puts the encyclopedia back)";
    return true;
}

// The repair works on a copy that answers to the same name: a named store's name is pointed
// at the copied database, a directory store is replaced by the copied folder.
bool RepairSafeguard::MakePreview(const std::string& ency, kivohost::EncyclopediaLocation* where,
                                  std::string* error) {
    UndoSite site;
    // The site is located first, so a failure there leaves no folder behind.
    if (!LocateUndoSite(*where, &site, error) || !MakePrivateFolder(&previewFolder_, error)) {
        return false;
    }
    const std::string database = previewFolder_ + "/" + kivohost::kDirectoryDatabaseName;
    if (!kivohost::store::CopyDatabase(site.databasePath, database, error)) return false;
    // The changes go into a copy of the location, which reaches the caller only after the attach
    // has worked.
    kivohost::EncyclopediaLocation copy = *where;
    if (where->named) {
        // A named store is found through this setting, so its place stays the name and only the
        // database behind it changes.
        kivohost::OverrideHostSetting(kivohost::kEncyclopediasSection, where->place, database);
    } else {
        if (!CopyFiles(site.filesFolder, previewFolder_, error)) return false;
        copy.place = previewFolder_;
    }
    // Must be read before the attach below, after which the control block is read again for the
    // copy's path. The original therefore has to be attached already when Prepare is called.
    const std::string originalPath = StorePathOf(*KIVODBIO_GetControlBlock());
    if (!kivohost::AttachEncyclopedia(copy, error)) return false;
    const std::string copyPath = StorePathOf(*KIVODBIO_GetControlBlock());
    if (copyPath != originalPath) ShowCopyAsOriginal(copyPath, originalPath);
    *where = copy;
    closingLine_ = "Dry run: nothing was changed in " + ency + ".";
    return true;
}

}  // namespace kivocli::undo
