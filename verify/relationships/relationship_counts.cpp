#include "verify/relationships/relationship_counts.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "frame/host/kivo_store.h"

namespace {

struct KeptRecords {
    std::uint32_t changeCount = 0;   // the store's change count when the lists were read
    std::unordered_map<std::uint64_t, std::vector<DdId>> otherEnds;
};

KeptRecords kept;

std::uint64_t ListKey(DdId fromEnd, int relType) {
    return (static_cast<std::uint64_t>(fromEnd) << 16) | static_cast<std::uint16_t>(relType);
}

// A change made by this process (a repair) may have touched any kept list.
void ForgetIfChanged() {
    const std::uint32_t changeCount = KIVODBIO_GetChangeCount();
    if (changeCount == kept.changeCount) return;
    kept.otherEnds.clear();
    kept.changeCount = changeCount;
}

}  // namespace

int CountKeptRecords(DdId fromEnd, DdId toEnd, int relType, int readLimit) {
    ForgetIfChanged();
    const auto found = kept.otherEnds.find(ListKey(fromEnd, relType));
    if (found == kept.otherEnds.end()) return -1;
    const std::vector<DdId>& otherEnds = found->second;
    const auto end = otherEnds.begin() +
                     std::min<std::ptrdiff_t>(readLimit, static_cast<std::ptrdiff_t>(otherEnds.size()));
    const auto range = std::equal_range(otherEnds.begin(), end, toEnd);
    return static_cast<int>(range.second - range.first);
}

void KeepHubRecords(DdId fromEnd, int relType, std::vector<DdId> otherEnds) {
    if (!std::is_sorted(otherEnds.begin(), otherEnds.end())) return;
    ForgetIfChanged();
    kept.otherEnds[ListKey(fromEnd, relType)] = std::move(otherEnds);
}

void ForgetHubRecords() {
    kept.otherEnds = {};
    kept.changeCount = KIVODBIO_GetChangeCount();
}
