/*
 * Reads all relationship records of the store once into memory and answers later questions from
 * there. GatherRelationships keeps them sorted for binary searches, with a second index that
 * restores the order of the walk. Each query first checks that the store's change count is still
 * the one noted at gathering; if not, it returns -1 or false and the caller must read the store
 * itself. Nothing refreshes the records after a change until GatherRelationships runs again.
 */
#include "verify/relationships/gathered_relationships.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/host/kivo_store.h"

namespace {

constexpr int kTagGather = 338;

// This order puts the records of one entity side by side, within them those of one type, and
// within these the other ends ascending. The binary searches below depend on it. It differs from
// the field order of the struct, where toEnd precedes relType.
bool ComesBefore(const GatheredRecord& a, const GatheredRecord& b) {
    return std::tie(a.fromEnd, a.relType, a.toEnd) < std::tie(b.fromEnd, b.relType, b.toEnd);
}

// A record as the walk delivered it, with its place in the walk.
struct WalkedRecord {
    GatheredRecord record;
    std::uint32_t walkIndex;
};

bool AnswersForStore(const GatheredRelationships& gathered) {
    return gathered.current && KIVODBIO_GetChangeCount() == gathered.changeCount;
}

// fromEnd's records of relType, ascending by other end.
std::pair<const GatheredRecord*, const GatheredRecord*> RecordsOfType(
    const GatheredRelationships& gathered, DdId fromEnd, int relType) {
    const auto type = static_cast<std::uint16_t>(relType);
    const GatheredRecord* begin = gathered.records.data();
    const GatheredRecord* end = begin + gathered.records.size();
    // The lowest and highest possible other ends bracket the type: for entity 7 and type 4 the
    // range runs from (7, 4, 0) to (7, 4, maximum), both included. Without such records first
    // equals last.
    const GatheredRecord* first =
        std::lower_bound(begin, end, GatheredRecord{fromEnd, 0, type}, ComesBefore);
    const GatheredRecord* last = std::upper_bound(
        first, end, GatheredRecord{fromEnd, std::numeric_limits<DdId>::max(), type}, ComesBefore);
    return {first, last};
}

}  // namespace

void GatherRelationships(GatheredRelationships& gathered) {
    // Clears the old records first, so that a walk which fails leaves current unset and every
    // query sends its caller to the store.
    gathered = GatheredRelationships{};
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    DdId fromEnd = 0;
    DdId toEnd = 0;
    std::uint16_t relType = 0;
    bool deletedPassedOver = false;
    std::vector<WalkedRecord> walked;
    int result = KIVODBIO_FirstRelationship(controlBlock, &toEnd, &relType, &fromEnd, 0, nullptr,
                                            kRelModeAll, kTagGather);
    for (; result == 0;
         result = KIVODBIO_NextRelationship(controlBlock, &toEnd, &relType, &fromEnd, 0, nullptr,
                                            kRelModeAll, kTagGather)) {
        // A directory store keeps deleted records, marked; no lookup of an entity's records
        // delivers them.
        if (controlBlock->recordMark != 0) {
            deletedPassedOver = true;
            continue;
        }
        // The place counts only records that were kept, so walkOrder has no gaps where deleted
        // ones were passed over.
        const auto walkIndex = static_cast<std::uint32_t>(walked.size());
        walked.push_back(WalkedRecord{GatheredRecord{fromEnd, toEnd, relType}, walkIndex});
    }
    KIVODBIO_DoneRelationship(controlBlock, &toEnd, &relType, &fromEnd, 0, nullptr, kRelModeAll,
                              kTagGather);
    // Any result but the regular end means an incomplete walk, and missing records would later
    // look like faults in the store.
    if (result != kStoreMissing) return;
    std::sort(walked.begin(), walked.end(), [](const WalkedRecord& a, const WalkedRecord& b) {
        return ComesBefore(a.record, b.record);
    });
    gathered.records.reserve(walked.size());
    gathered.walkOrder.resize(walked.size());
    for (const WalkedRecord& w : walked) {
        // Maps a place in the walk to a place in the sorted list. If the walk delivered B before A
        // and the sort puts A first, walkOrder is 1, 0, and following it visits B and then A
        // again.
        gathered.walkOrder[w.walkIndex] = static_cast<std::uint32_t>(gathered.records.size());
        gathered.records.push_back(w.record);
    }
    gathered.deletedPassedOver = deletedPassedOver;
    gathered.changeCount = KIVODBIO_GetChangeCount();
    gathered.current = true;
}

bool WalkGatheredRecords(const GatheredRelationships& gathered, bool deletedDelivered,
                         const GatheredRecordVisitor& visit) {
    // A caller that expects deleted records to be delivered cannot be served once some were passed
    // over, since they are not in the list.
    if (!AnswersForStore(gathered) || (deletedDelivered && gathered.deletedPassedOver)) {
        return false;
    }
    for (const std::uint32_t place : gathered.walkOrder) {
        const GatheredRecord& record = gathered.records[place];
        // A visitor that returns false ends the walk early; the result is still true, because the
        // gathered records did answer.
        if (!visit(record.fromEnd, record.toEnd, record.relType)) break;
    }
    return true;
}

int CopyGatheredOtherEnds(const GatheredRelationships& gathered, DdId keyEnd, int relType,
                          DdId* otherEnds, int capacity) {
    if (!AnswersForStore(gathered)) return -1;
    const auto range = RecordsOfType(gathered, keyEnd, relType);
    // The minimum is taken in the wider type, so the cast to int never sees more than capacity.
    const int count =
        static_cast<int>(std::min<std::ptrdiff_t>(capacity, range.second - range.first));
    for (int i = 0; i < count; ++i) otherEnds[i] = range.first[i].toEnd;
    return count;
}

bool GatheredOtherEnds(const GatheredRelationships& gathered, DdId keyEnd, int relType,
                       std::vector<DdId>* otherEnds) {
    // Emptied before the test, so a false return leaves no ends of an earlier query behind.
    otherEnds->clear();
    if (!AnswersForStore(gathered)) return false;
    const auto range = RecordsOfType(gathered, keyEnd, relType);
    for (auto it = range.first; it != range.second; ++it) otherEnds->push_back(it->toEnd);
    return true;
}

int CountGatheredRecords(const GatheredRelationships& gathered, DdId fromEnd, DdId toEnd,
                         int relType, int readLimit) {
    if (!AnswersForStore(gathered)) return -1;
    const auto range = RecordsOfType(gathered, fromEnd, relType);
    // The limit cuts the range before the search, just as CountRelationships stops reading the
    // store after that many records; both routes thus give the same count.
    const GatheredRecord* end =
        range.first + std::min<std::ptrdiff_t>(readLimit, range.second - range.first);
    // With other ends 5, 20, 20, 31 and toEnd 20, low lands on index 1 and high on index 3, giving
    // 2. Without a match both coincide and the count is 0.
    const GatheredRecord* low = std::partition_point(
        range.first, end, [toEnd](const GatheredRecord& r) { return r.toEnd < toEnd; });
    const GatheredRecord* high = std::partition_point(
        low, end, [toEnd](const GatheredRecord& r) { return r.toEnd == toEnd; });
    return static_cast<int>(high - low);
}

int CopyGatheredRecords(const GatheredRelationships& gathered, DdId keyEnd, DdId* otherEnds,
                        std::uint16_t* relTypes, int capacity, bool* more) {
    if (!AnswersForStore(gathered)) return -1;
    // No record of keyEnd sorts before this key, so the search lands on its first one, or on
    // another entity's when it has none.
    const GatheredRecord key{keyEnd, 0, 0};
    const auto first = std::lower_bound(gathered.records.begin(), gathered.records.end(), key,
                                        ComesBefore);
    std::vector<std::pair<DdId, std::uint16_t>> selected;
    for (auto it = first; it != gathered.records.end() && it->fromEnd == keyEnd; ++it) {
        // Types beyond the mask are left out, as a masked reading of the store cannot select them
        // either.
        if (it->relType < kRelTypeMaskSize) selected.emplace_back(it->toEnd, it->relType);
    }
    // Puts the other end before the type, where the gathered list has the type first: type 4 to 9
    // and type 6 to 3 become 3, 9. Sorting before the cut to capacity keeps the lowest other ends.
    std::sort(selected.begin(), selected.end());
    const int count = static_cast<int>(
        std::min<std::size_t>(selected.size(), static_cast<std::size_t>(capacity)));
    for (int i = 0; i < count; ++i) {
        otherEnds[i] = selected[static_cast<std::size_t>(i)].first;
        relTypes[i] = selected[static_cast<std::size_t>(i)].second;
    }
    *more = selected.size() > static_cast<std::size_t>(count);
    return count;
}
