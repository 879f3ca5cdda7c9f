// kivo undo: puts an encyclopedia back as it was before a repair, from the undo copy that
// kivo verify --repair kept.
#include <iostream>

#include "cli/commands/arguments.h"
#include "cli/commands/command.h"
#include "cli/encyclopedia/encyclopedia_location.h"
#include "cli/undo/undo_restore.h"
#include "cli/undo/undo_site.h"
#include "host/store/encyclopedia_use.h"

namespace kivocli {

namespace {

// Works in a fixed order: check the command line, locate the encyclopedia and its undo site, take
// the encyclopedia alone, then restore. Each step returns on failure, so nothing is restored
// unless all the earlier ones succeeded.
int RunUndo(const Command& self, const CommandContext& context) {
    Arguments arguments;
    std::string error;
    if (!ParseArguments(context.args, {}, &arguments, &error)) return ReportUsageError(self, error);
    if (arguments.positional.empty() || arguments.positional.size() > 2) {
        return ReportUsageError(self, "expected ENCY and at most one STAMP");
    }
    const std::string& ency = arguments.positional.front();
    // An empty stamp stands for no choice by the user, which the help text defines as the latest
    // copy. It also skips the format check below.
    const std::string stamp = arguments.positional.size() == 2 ? arguments.positional[1] : "";
    if (!stamp.empty() && !undo::IsUndoStamp(stamp)) {
        return ReportUsageError(self, "STAMP \"" + stamp + "\": expected YYYYMMDD-HHMMSS-mmm");
    }
    kivohost::EncyclopediaLocation where;
    undo::UndoSite site;
    // The undo site is derived from the location, so the order of the two calls matters; the short
    // circuit keeps LocateUndoSite from seeing a location that was not filled in.
    if (!LocateEncyclopedia(ency, &where, &error) || !undo::LocateUndoSite(where, &site, &error)) {
        return ReportFailure(self, error);
    }
    // Alone: no repair, load run or other undo of any process meanwhile.
    kivohost::store::EncyclopediaUse use;
    const auto announce = [] {
        std::cerr << "kivo undo: another process is using the encyclopedia; waiting up to "
                  << kivohost::store::kUseWaitSeconds << " seconds" << std::endl;
    };
    // Must come before RestoreUndoCopy, and use must stay in scope until the restore has ended.
    // The callback only tells the user about the wait; a refusal here comes before any restoring,
    // hence the wording of the message.
    if (!use.Take(site.databasePath, kivohost::store::UseMode::kAlone, announce, &error)) {
        return ReportFailure(self, error + "; nothing was changed");
    }
    undo::RestoreResult result;
    if (!undo::RestoreUndoCopy(site, stamp, &result, &error)) {
        // A failed restore can end in two states, and the user must be told which. While a restore
        // is pending the encyclopedia cannot be called unchanged, so the message names the command
        // that completes it; otherwise nothing was changed.
        if (undo::IsRestorePending(site)) {
            return ReportFailure(self, error + "; the undo is under way: kivo undo " + ency +
                                           " finishes it");
        }
        return ReportFailure(self, error + "; nothing was changed");
    }
    // Both messages take the stamp from result and not from the command line, where it may have
    // been left out.
    if (result.finishedPending) {
        std::cout << "Finished the interrupted undo: " << ency << " is back as it was before the "
                  << "repair of copy " << result.stamp << ".\n";
    } else {
        std::cout << "Undone: " << ency << " is back as it was before the repair of copy "
                  << result.stamp << ".\n";
    }
    return kExitOk;
}

}  // namespace

extern const Command kUndoCommand = {
    "undo",
    "undo ENCY [STAMP]",
    "Put an encyclopedia back as it was before a repair, from its undo copy.",
    "ENCY is a directory store's folder or a named store's database file. kivo verify --repair\n"
    "keeps a copy before it changes anything (in ENCY/.kivo-undo/STAMP, or for a named store in\n"
    "DATABASE.kivo-undo/STAMP) and names it in its last line; the setting [Verify] UndoCopies\n"
    "(default 3) says how many are kept. Without STAMP the latest copy is put back. Copies stay\n"
    "after an undo.\n"
    "The undo waits up to 10 seconds for a repair, load run or other undo of the encyclopedia,\n"
    "and refuses, changing nothing, while another process has the encyclopedia open or\n"
    "locked, and when the copy is damaged or was taken of another encyclopedia. Interrupted,\n"
    "it leaves the encyclopedia as it was, or a committed undo that the next kivo undo finishes.\n"
    "Exit status: 0 put back, 1 refused or failed, 64 wrong command line.\n",
    RunUndo,
};

}  // namespace kivocli
