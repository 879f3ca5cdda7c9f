/*
 * Answers counts of relationship records from lists kept in memory, by binary search over a
 * from-end's sorted other ends. Both entry points first drop every list if the store's change
 * count has moved.
 */
#include "verify/relationships/relationship_counts.h"

#include <algorithm>
#include <utility>

#include "frame/host/kivo_store.h"

namespace {

std::uint64_t ListKey(DdId fromEnd, int relType) {
    // The low 16 bits hold the type: from-end 5 and type 3 give 5 * 65536 + 3 = 327683.
    return (static_cast<std::uint64_t>(fromEnd) << 16) | static_cast<std::uint16_t>(relType);
}

// A change made by this process (a repair) may have touched any kept list.
void ForgetIfChanged(HubRecords& kept) {
    const std::uint32_t changeCount = KIVODBIO_GetChangeCount();
    if (changeCount == kept.changeCount) return;
    kept.otherEnds.clear();
    kept.changeCount = changeCount;
}

}  // namespace

int CountKeptRecords(HubRecords& kept, DdId fromEnd, DdId toEnd, int relType, int readLimit) {
    ForgetIfChanged(kept);
    const auto found = kept.otherEnds.find(ListKey(fromEnd, relType));
    if (found == kept.otherEnds.end()) return -1;
    const std::vector<DdId>& otherEnds = found->second;
    // Limit 3 over 2, 7, 7, 7 leaves 2, 7, 7, so to-end 7 counts 2.
    const auto end = otherEnds.begin() +
                     std::min<std::ptrdiff_t>(readLimit, static_cast<std::ptrdiff_t>(otherEnds.size()));
    const auto range = std::equal_range(otherEnds.begin(), end, toEnd);
    return static_cast<int>(range.second - range.first);
}

void KeepHubRecords(HubRecords& kept, DdId fromEnd, int relType, std::vector<DdId> otherEnds) {
    if (!std::is_sorted(otherEnds.begin(), otherEnds.end())) return;
    // After a change, skipping this would make the next lookup discard the new list with the old
    // ones.
    ForgetIfChanged(kept);
    kept.otherEnds[ListKey(fromEnd, relType)] = std::move(otherEnds);
}
