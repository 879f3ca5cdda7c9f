/*
 * Answers two questions about a message number by searching two constant tables: what its line
 * means for the finding before it, and which of its arguments are ddIds. Both tables list only the
 * exceptions, so a message missing from them gets the general answer: kOther for the role, and the
 * unsigned arguments for the entities.
 */
#include "cli/findings/message_roles.h"

#include "frame/messages.h"

namespace kivocli {

namespace {

struct RoleEntry {
    int number;
    LineRole role;
};

// A rewriting line is listed as done although the record may still fail to be added; the not-added
// lines are listed as failed to take that back.
constexpr RoleEntry kRoles[] = {
    {kMsgMemoRepaired, LineRole::kRepairDone},
    {kMsgMemoStructureMended, LineRole::kRepairDone},
    {kMsgDiagramRenamed, LineRole::kRepairDone},
    {kMsgSymbolEntityWritten, LineRole::kRepairDone},
    {kMsgSymbolNameReplaced, LineRole::kRepairDone},
    {kMsgSymbolDiagramRelAdded, LineRole::kRepairDone},
    {kMsgPlaceholderDefinitionAdded, LineRole::kRepairDone},
    {kMsgSymbolDefinitionRelAdded, LineRole::kRepairDone},
    {kMsgConnectionRelAdded, LineRole::kRepairDone},
    {kMsgConnectionRelDeleted, LineRole::kRepairDone},
    {kMsgReferenceRepaired, LineRole::kRepairDone},
    {kMsgForwardRelRewriting, LineRole::kRepairDone},
    {kMsgReverseRelRewriting, LineRole::kRepairDone},
    {kMsgRelQueued, LineRole::kRepairQueued},
    {kMsgSymbolQueuedNoDiagram, LineRole::kRepairQueued},
    {kMsgSymbolQueuedTwoDiagrams, LineRole::kRepairQueued},
    {kMsgStraySymbolQueued, LineRole::kRepairQueued},
    {kMsgForwardRelNotAdded, LineRole::kRepairFailed},
    {kMsgReverseRelNotAdded, LineRole::kRepairFailed},
    {kMsgConnectionRelNotDeleted, LineRole::kRepairFailed},
    {kMsgDiagramNotRenamed, LineRole::kRepairFailed},
    {kMsgRelDeleted, LineRole::kQueueDone},
    {kMsgRelNotDeleted, LineRole::kQueueFailed},
};

// Messages whose unsigned arguments are identity counters or bounds, not entities; the
// positions that are entities.
struct CounterEntry {
    int number;
    // Positions count from 0; an empty list means that none of the arguments is an entity.
    std::vector<int> entities;
};

const CounterEntry kCounterMessages[] = {
    {kMsgIdAboveCounter, {0}},   {kMsgIdentityCounters, {}}, {kMsgIdentityCounterHigh, {}},
    {kMsgSecondCounterHigh, {}}, {kMsgIdRangeSeen, {}},
};

}  // namespace

LineRole LineRoleOf(int messageNumber) {
    for (const RoleEntry& entry : kRoles) {
        if (entry.number == messageNumber) return entry.role;
    }
    return LineRole::kOther;
}

std::vector<int> EntityArgumentsOf(int messageNumber, const KivoFinding& finding) {
    for (const CounterEntry& entry : kCounterMessages) {
        // The listed positions are returned without a look at the arguments, so they must exist in
        // every finding of the message.
        if (entry.number == messageNumber) return entry.entities;
    }
    std::vector<int> positions;
    for (int i = 0; i < finding.argumentCount; ++i) {
        // For a text, an unsigned 12, a signed 3 and an unsigned 40 the positions are 1 and 3.
        if (finding.arguments[i].kind == kKivoValueUnsigned) positions.push_back(i);
    }
    return positions;
}

}  // namespace kivocli
