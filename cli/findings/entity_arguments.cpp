#include "cli/findings/entity_arguments.h"

#include "frame/messages.h"

namespace kivocli {

namespace {

// Messages whose unsigned arguments are identity counters or bounds, not entities; the
// positions that are entities.
struct CounterEntry {
    int number;
    std::vector<int> entities;
};

const CounterEntry kCounterMessages[] = {
    {kMsgIdAboveCounter, {0}},   {kMsgIdentityCounters, {}}, {kMsgIdentityCounterHigh, {}},
    {kMsgSecondCounterHigh, {}}, {kMsgIdRangeSeen, {}},
};

}  // namespace

std::vector<int> EntityArgumentsOf(int messageNumber, const KivoFinding& finding) {
    for (const CounterEntry& entry : kCounterMessages) {
        if (entry.number == messageNumber) return entry.entities;
    }
    std::vector<int> positions;
    for (int i = 0; i < finding.argumentCount; ++i) {
        if (finding.arguments[i].kind == kKivoValueUnsigned) positions.push_back(i);
    }
    return positions;
}

}  // namespace kivocli
