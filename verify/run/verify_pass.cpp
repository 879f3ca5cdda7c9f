/*
 * Sets up a pass: the constructor derives the repair switches from the options, and
 * AllocateWorkTables then gets all tables or none. It must succeed before a check uses a table,
 * since the pointers are null until then.
 */
#include "verify/run/verify_pass.h"

#include <new>

namespace {

template <typename Table>
bool AllocateTable(std::unique_ptr<Table>& table) {
    // Plain `new Table` leaves the arrays and counts uninitialised, so the counts are set to zero
    // below; entries at or beyond a count hold no meaningful value.
    table.reset(new (std::nothrow) Table);
    return table != nullptr;
}

}  // namespace

VerifyPass::VerifyPass(const RunOptions& runOptions) : options(runOptions) {
    for (int& repairSwitch : repairSwitches) repairSwitch = options.repair != 0 ? 1 : 0;
}

bool VerifyPass::AllocateWorkTables() {
    if (!AllocateTable(relRepairList) || !AllocateTable(symbolDeleteList) ||
        !AllocateTable(entityRelations) || !AllocateTable(symbolTallies) ||
        !AllocateTable(memoRefTable) || !AllocateTable(guidTable) || !AllocateTable(xpEntMap) ||
        !AllocateTable(symbolPass)) {
        relRepairList.reset();
        symbolDeleteList.reset();
        entityRelations.reset();
        symbolTallies.reset();
        memoRefTable.reset();
        guidTable.reset();
        xpEntMap.reset();
        symbolPass.reset();
        return false;
    }
    relRepairList->count = 0;
    symbolDeleteList->count = 0;
    symbolTallies->count = 0;
    memoRefTable->count = 0;
    guidTable->count = 0;
    ClearXpEntMap(*xpEntMap);
    return true;
}
