/*
 * Puts an encyclopedia back to the state an undo copy holds, or finishes an undo that was cut
 * short. RestoreUndoCopy first takes exclusive use, then looks for a committed plan, which goes
 * before any new request. A store without a files folder needs only the database replaced.
 * Otherwise the files are staged, the plan is renamed into place as the point of no return, and
 * CarryOutPlan applies it. Up to that rename a failure leaves the encyclopedia as it was; after it
 * the plan, the staged files and the chosen copy must all stay until the end.
 */
#include "cli/undo/undo_restore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "cli/undo/undo_manifest.h"
#include "frame/host/store_file_names.h"
#include "host/store/database_copy.h"
#include "host/store/exclusive_use.h"

namespace kivocli::undo {

namespace {

namespace fs = std::filesystem;

constexpr char kPlanHeading[] = "kivo undo restore 1";

// What a later run needs to finish the undo. The files to put back are not listed, as they are
// whatever still lies in the staging folder; removals have to be, since the folder's old contents
// can't be worked out again once files have moved.
struct RestorePlan {
    std::string stamp;
    std::vector<std::string> removals;  // folder files the copy does not hold
};

std::string StagingFolder(const UndoSite& site) {
    return site.undoFolder + "/" + kUndoRestoringFolderName;
}

std::string PlanPath(const UndoSite& site) { return StagingFolder(site) + "/" + kUndoRestorePlanName; }

bool ReadPlan(const UndoSite& site, RestorePlan* plan) {
    std::ifstream in(PlanPath(site), std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != kPlanHeading) return false;
    while (std::getline(in, line)) {
        // rfind with position 0 tests for a prefix only. Names to remove go through IsKeptFileName
        // again because CarryOutPlan deletes them without a further check; one that fails makes
        // the whole plan count as damaged.
        if (line.rfind("stamp ", 0) == 0) {
            plan->stamp = line.substr(6);
        } else if (line.rfind("remove ", 0) == 0 && IsKeptFileName(line.substr(7))) {
            plan->removals.push_back(line.substr(7));
        } else {
            return false;
        }
    }
    return IsUndoStamp(plan->stamp);
}

// Written beside its place and renamed onto it: the rename commits the restore.
bool WritePlan(const UndoSite& site, const RestorePlan& plan, std::string* error) {
    std::string text = std::string(kPlanHeading) + "\nstamp " + plan.stamp + "\n";
    for (const std::string& name : plan.removals) text += "remove " + name + "\n";
    const std::string temporary = PlanPath(site) + ".new";
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    out.close();
    std::error_code ec;
    // Within one folder the rename puts the plan in place in a single step, so IsRestorePending
    // does not see a half-written one. It is skipped if writing or closing failed.
    if (out) fs::rename(temporary, PlanPath(site), ec);
    if (!out || ec) {
        *error = "cannot write " + PlanPath(site) + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

bool CheckCopy(const UndoSite& site, const std::string& stamp, UndoManifest* manifest,
               std::string* error) {
    std::string fault;
    if (!ReadAndCheckCopy(CopyFolder(site, stamp), manifest, &fault)) {
        *error = "the undo copy " + CopyFolder(site, stamp) + " is damaged: " + fault;
        return false;
    }
    // A manifest that matches says only that the copy is as it was written or as whoever
    // rewrote the manifest left it: the database is checked as the store checks its own.
    if (!kivohost::store::CheckDatabaseSound(CopyFolder(site, stamp) + "/" + kCopiedDatabaseName,
                                             &fault)) {
        *error = "the undo copy " + CopyFolder(site, stamp) + " is damaged: its database is " +
                 "not sound (" + fault + ")";
        return false;
    }
    // A sound copy of another encyclopedia would pass the checks above, so the recorded path is
    // compared as well. An encyclopedia that has moved to another path therefore no longer accepts
    // its older copies.
    if (manifest->encyclopedia != EncyclopediaIdentity(site.databasePath)) {
        *error = "the undo copy " + CopyFolder(site, stamp) + " was taken of " +
                 manifest->encyclopedia + ", not of this encyclopedia (" +
                 EncyclopediaIdentity(site.databasePath) + ")";
        return false;
    }
    return true;
}

// Copies the kept files into the staging folder and works out which folder files go.
bool StageFiles(const UndoSite& site, const std::string& stamp, const UndoManifest& manifest,
                RestorePlan* plan, std::string* error) {
    std::error_code ec;
    // Clears what an undo interrupted before its commit may have left. A stale file would
    // otherwise make copy_file fail or be moved into the store with the rest. RestoreUndoCopy has
    // already ruled out a committed plan here.
    fs::remove_all(StagingFolder(site), ec);
    const std::string staged = StagingFolder(site) + "/" + kCopiedFilesFolder;
    fs::create_directories(staged, ec);
    if (ec) {
        *error = "cannot make " + staged + ": " + ec.message();
        return false;
    }
    std::set<std::string> kept;
    for (const KeptFile& file : manifest.files) {
        kept.insert(file.name);
        const std::string from = CopyFolder(site, stamp) + "/" + kCopiedFilesFolder + "/" + file.name;
        if (!fs::copy_file(from, staged + "/" + file.name, ec)) {
            *error = "cannot stage " + from + ": " + ec.message();
            return false;
        }
    }
    std::vector<std::string> present;
    if (!ListFolderFiles(site.filesFolder, &present, error)) return false;
    plan->stamp = stamp;
    for (const std::string& name : present) {
        // With a and b in the copy and b and c in the folder, a and b are staged and only c is
        // listed for removal; b is simply replaced by the later rename.
        if (kept.count(name) == 0) plan->removals.push_back(name);
    }
    return true;
}

// Carries out a committed plan; every step may have been done before.
bool CarryOutPlan(const UndoSite& site, const RestorePlan& plan, std::string* error) {
    const std::string database = CopyFolder(site, plan.stamp) + "/" + kCopiedDatabaseName;
    // The database is read from the copy itself, not from the staging folder, so the copy has to
    // outlive the plan. Doing this again after an interruption writes the same contents once more.
    if (!kivohost::store::RestoreDatabase(database, site.databasePath, error)) return false;
    std::error_code ec;
    const std::string staged = StagingFolder(site) + "/" + kCopiedFilesFolder;
    // A file moved by an earlier run is no longer in the staging folder, so a repeated run picks
    // up just the remaining ones. The rename replaces a file of the same name.
    for (const auto& entry : fs::directory_iterator(staged, ec)) {
        const std::string target = site.filesFolder + "/" + entry.path().filename().string();
        fs::rename(entry.path(), target, ec);
        if (ec) {
            *error = "cannot move " + entry.path().string() + " to " + target + ": " + ec.message();
            return false;
        }
    }
    for (const std::string& name : plan.removals) {
        // Removing a file that is already gone returns false but sets no error, so a repeated run
        // passes over it.
        fs::remove(site.filesFolder + "/" + name, ec);
        if (ec) {
            *error = "cannot remove " + site.filesFolder + "/" + name + ": " + ec.message();
            return false;
        }
    }
    // Removing the plan ends the pending state, so it goes before the rest. If the run stops
    // between these two lines, only leftovers remain, and the next StageFiles clears them.
    fs::remove(PlanPath(site), ec);
    fs::remove_all(StagingFolder(site), ec);
    return true;
}

bool FinishPendingRestore(const UndoSite& site, RestoreResult* result, std::string* error) {
    RestorePlan plan;
    if (!ReadPlan(site, &plan)) {
        *error = "the plan of an interrupted undo, " + PlanPath(site) + ", is damaged";
        return false;
    }
    UndoManifest manifest;
    // The copy is checked again, since it may have been damaged or removed between the two runs.
    // If it fails, the plan stays in place and the undo is still pending.
    if (!CheckCopy(site, plan.stamp, &manifest, error) || !CarryOutPlan(site, plan, error)) {
        return false;
    }
    result->stamp = plan.stamp;
    result->finishedPending = true;
    return true;
}

// A stamp the caller names is accepted only if it is in the list of copies, so no other text gets
// into a path. The latest copy is the last one, by the same order PruneCopies relies on.
bool ChooseCopy(const UndoSite& site, const std::string& wanted, std::string* stamp,
                std::string* error) {
    const std::vector<std::string> stamps = ListUndoCopies(site);
    if (wanted.empty()) {
        if (stamps.empty()) {
            *error = "no undo copy in " + site.undoFolder;
            return false;
        }
        *stamp = stamps.back();
        return true;
    }
    if (std::find(stamps.begin(), stamps.end(), wanted) == stamps.end()) {
        *error = "no undo copy " + wanted + " in " + site.undoFolder;
        return false;
    }
    *stamp = wanted;
    return true;
}

}  // namespace

// Looks only for the plan's final name. Staged files or a plan still under its .new name don't
// count, because the undo they belong to was not committed.
bool IsRestorePending(const UndoSite& site) {
    std::error_code ignored;
    return fs::exists(PlanPath(site), ignored);
}

bool RestoreUndoCopy(const UndoSite& site, const std::string& stamp, RestoreResult* result,
                     std::string* error) {
    // Declared at function level so that it lasts through checking, staging and carrying out. The
    // pending test comes after Take, so another undo cannot commit a plan in between.
    kivohost::store::ExclusiveUse use;
    std::string refusal;
    if (!use.Take(site.databasePath, &refusal)) {
        *error = "the encyclopedia is in use: " + refusal;
        return false;
    }
    // The requested stamp is not used in this case: the result names the plan's copy and has
    // finishedPending set, so the caller can tell that its own request has not been carried out.
    if (IsRestorePending(site)) return FinishPendingRestore(site, result, error);
    UndoManifest manifest;
    if (!ChooseCopy(site, stamp, &result->stamp, error) ||
        !CheckCopy(site, result->stamp, &manifest, error)) {
        return false;
    }
    // With no folder files there is one change to make, and RestoreDatabase makes it alone, so
    // neither staging nor a plan is needed.
    if (site.filesFolder.empty()) {
        const std::string database = CopyFolder(site, result->stamp) + "/" + kCopiedDatabaseName;
        return kivohost::store::RestoreDatabase(database, site.databasePath, error);
    }
    RestorePlan plan;
    if (!StageFiles(site, result->stamp, manifest, &plan, error)) {
        std::error_code ignored;
        fs::remove_all(StagingFolder(site), ignored);
        return false;
    }
    // If WritePlan fails, nothing in the encyclopedia has changed. If CarryOutPlan fails, the plan
    // remains and the next undo takes it up again.
    return WritePlan(site, plan, error) && CarryOutPlan(site, plan, error);
}

}  // namespace kivocli::undo
