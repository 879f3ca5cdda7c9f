// What kivo verify --repair does around the module's repair so that it can be trusted: an
// undo copy kept before anything changes (unless --no-undo), or, for --dry-run, a private
// copy of the encyclopedia that the repair works on instead, removed afterwards. Either way
// the report gets a last line saying where the way back is or that nothing was changed.
#pragma once

#include <string>

#include "host/store/encyclopedia.h"
#include "host/store/encyclopedia_use.h"

namespace kivocli::undo {

enum class RepairGuard {
    kNone,      // verify only
    kNoUndo,    // --repair --no-undo
    kUndoCopy,  // --repair
    kPreview,   // --repair --dry-run
};

class RepairSafeguard {
public:
    RepairSafeguard() = default;
    ~RepairSafeguard();
    RepairSafeguard(const RepairSafeguard&) = delete;
    RepairSafeguard& operator=(const RepairSafeguard&) = delete;

    // Called with the encyclopedia attached. A repair takes the encyclopedia for itself alone
    // (no other repair, undo or load run meanwhile) and refuses while an undo is unfinished;
    // a preview shares it with load runs and other previews. Then keeps the undo copy, or
    // makes the private copy, attaches it and points *where at it. False with *error when
    // that cannot be done: then nothing has been changed and the repair must not run. *note
    // may carry a remark for standard error (a setting out of range).
    bool Prepare(RepairGuard guard, const std::string& ency, kivohost::EncyclopediaLocation* where,
                 std::string* note, std::string* error);
    // The report's last line; empty when there is none.
    const std::string& ClosingLine() const { return closingLine_; }

private:
    bool KeepCopy(const std::string& ency, const kivohost::EncyclopediaLocation& where,
                  std::string* note, std::string* error);
    bool MakePreview(const std::string& ency, kivohost::EncyclopediaLocation* where,
                     std::string* error);

    bool TakeUse(const kivohost::EncyclopediaLocation& where, kivohost::store::UseMode mode,
                 std::string* error);

    kivohost::store::EncyclopediaUse use_;  // held until the repair has ended
    std::string previewFolder_;  // the private copy's folder, removed at the end
    std::string closingLine_;
};

}  // namespace kivocli::undo
