#include "verify/diagrams/connection_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/diagrams/connection_kinds.h"
#include "verify/diagrams/xpent_map.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/store_failure.h"
#include "verify/run/verify_pass.h"

namespace {

constexpr int kTagConnectionWalk = 27;
constexpr int kTagClearMissing = 28;
constexpr int kTagAddMissing = 29;
constexpr int kFormatLimit = static_cast<int>(kReportTextSize) - 1;

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// A connection of a symbol whose kind implies a relationship.
struct Connection {
    const ConnectionSymbol& symbol;
    int index;
    ConnectionFields fields;
    int relType;
    // The connected symbol; 0 when the file does not say which it is (its xpEnt number has
    // no entry, or no symbol record has it): any relationship of the type then stands for it.
    DdId expectedEnd;

    DdId symbolId() const { return symbol.entity.ddId; }
    int minorType() const { return symbol.entity.minorType; }
    const char* typeName() const {
        return TextOrEmpty(lpGetMinorTypeName(symbol.entity.majorType, symbol.entity.minorType));
    }
};

DdId ExpectedEnd(VerifyPass& pass, unsigned xpEnt) {
    return xpEnt < static_cast<unsigned>(kXpEntMapCapacity) ? pass.xpEntMap->symbol[xpEnt] : 0;
}

// The walk over the symbol's relationships of one type (mode 1: the type goes in through the
// type argument, no mask).
struct RelationshipWalk {
    ControlBlock* controlBlock;
    DdId keyEnd;
    int relType;
    DdId otherEnd = 0;
    std::uint16_t typeArgument = 0;

    int First() {
        typeArgument = static_cast<std::uint16_t>(relType);
        return KIVODBIO_FirstRelationship(controlBlock, &otherEnd, &typeArgument, &keyEnd, 0,
                                          nullptr, kRelModeByType, kTagConnectionWalk);
    }
    int Next() {
        typeArgument = static_cast<std::uint16_t>(relType);
        return KIVODBIO_NextRelationship(controlBlock, &otherEnd, &typeArgument, &keyEnd, 0,
                                         nullptr, kRelModeByType, kTagConnectionWalk);
    }
    // Starts the walk anew and passes over its first `count` relationships.
    int Restart(int count) {
        int result = First();
        for (int i = 0; result == 0 && i < count; ++i) result = Next();
        return result;
    }
    void Done() {
        typeArgument = static_cast<std::uint16_t>(relType);
        KIVODBIO_DoneRelationship(controlBlock, &otherEnd, &typeArgument, &keyEnd, 0, nullptr,
                                  kRelModeByType, kTagConnectionWalk);
    }
};

void ReportUnknownKind(VerifyPass& pass, const ConnectionSymbol& symbol, int index,
                       const ConnectionFields& fields) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgConnectionKindUnknown, fields.kind);
    ReportError(pass, text);
    FormatMessage(text, kFormatLimit, kMsgConnectionSymbol, symbol.xpEnt,
                  static_cast<int>(symbol.entity.refSymbol),
                  static_cast<int>(symbol.entity.minorType), symbol.name, symbol.entity.ddId);
    ReportIndentedLine(pass, text);
    FormatMessage(text, kFormatLimit, kMsgConnectionRecord, index, static_cast<int>(fields.a),
                  fields.kind, fields.c, static_cast<int>(fields.d), static_cast<int>(fields.e));
    ReportIndentedLine(pass, text);
}

void ReportRelationshipElsewhere(VerifyPass& pass, const Connection& connection) {
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgConnectionRelElsewhere, connection.symbol.name,
                  connection.typeName(), connection.minorType(), connection.symbolId(),
                  connection.symbol.xpEnt, static_cast<int>(connection.fields.d),
                  connection.fields.kind);
    ReportError(pass, text);
}

// The walk below answered from the gathered records, without a statement: the same records
// in the same order, so the same lines. Returns false, having reported nothing, where the
// store must be walked: the gathered records do not answer for it, or a record leading
// elsewhere is to be deleted. Otherwise *found tells whether a relationship leads to the
// connected symbol.
bool WalkGatheredRelationships(VerifyPass& pass, const Connection& connection, bool repair,
                               bool* found) {
    std::vector<DdId> ends;
    if (!GatheredOtherEnds(pass.gathered, connection.symbolId(), connection.relType, &ends)) {
        return false;
    }
    const auto leadsElsewhere = [&connection](DdId end) {
        return connection.expectedEnd != 0 && end != connection.expectedEnd;
    };
    if (repair && std::any_of(ends.begin(), ends.end(), leadsElsewhere)) return false;
    *found = false;
    for (const DdId end : ends) {
        if (leadsElsewhere(end)) {
            ReportRelationshipElsewhere(pass, connection);
        } else {
            *found = true;
        }
    }
    return true;
}

// Walks the symbol's relationships of the connection's type. Those that lead elsewhere are
// reported and, under repair, deleted; the walk then starts again, since the deletion may
// have disturbed it, and passes over the relationships it has handled already: those before
// the deleted one and, when the deletion failed, that one too, so that it is not met again.
// Returns whether a relationship leads to the connected symbol.
bool WalkConnectionRelationships(VerifyPass& pass, ControlBlock* controlBlock,
                                 const Connection& connection) {
    const bool repair = pass.repairSwitches[kRepairConnections] != 0;
    bool found = false;
    if (WalkGatheredRelationships(pass, connection, repair, &found)) return found;
    RelationshipWalk walk{controlBlock, connection.symbolId(), connection.relType};
    int position = 0;
    int result = walk.First();
    while (result == 0) {
        if (connection.expectedEnd == 0 || walk.otherEnd == connection.expectedEnd) {
            found = true;
        } else {
            ReportRelationshipElsewhere(pass, connection);
            if (repair) {
                walk.Done();
                const bool deleted =
                    KIVODBIO_DeleteRelationship(controlBlock, connection.symbolId(), walk.otherEnd,
                                                connection.relType, kTagConnectionWalk) == 0;
                ReportIndentedLine(pass, MessageText(deleted ? kMsgConnectionRelDeleted
                                                             : kMsgConnectionRelNotDeleted));
                if (!deleted) ++position;
                result = walk.Restart(position);
                continue;
            }
        }
        ++position;
        result = walk.Next();
    }
    walk.Done();
    // A walk the store broke off has not shown the relationship missing: nothing is added.
    if (IsStoreFailure(result)) {
        ReportStoreFailure(pass, kMsgStoreFailedRelationships, connection.symbolId(), result);
        return true;
    }
    return found;
}

// Reports the missing relationship and, under repair, adds it. Without a known connected
// symbol, or for a symbol without ddId, there is nothing to relate: only the report is made.
void RepairMissingRelationship(VerifyPass& pass, ControlBlock* controlBlock,
                               const Connection& connection) {
    const char* relName = TextOrEmpty(cGetRelationTypeName(connection.relType));
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgConnectionRelMissing, connection.symbol.name,
                  connection.typeName(), connection.minorType(), connection.symbolId(), relName,
                  connection.relType, static_cast<int>(connection.fields.d),
                  connection.fields.kind);
    ReportError(pass, text);
    if (pass.repairSwitches[kRepairConnections] == 0 || connection.expectedEnd == 0 ||
        connection.symbolId() == 0) {
        return;
    }
    KIVODBIO_DeleteRelationship(controlBlock, connection.symbolId(), connection.expectedEnd,
                                connection.relType, kTagClearMissing);
    if (KIVODBIO_AddRelationship(controlBlock, connection.symbolId(), connection.expectedEnd,
                                 connection.relType, 0, kTagAddMissing) != 0) {
        return;
    }
    FormatMessage(text, kFormatLimit, kMsgConnectionRelAdded, connection.symbol.name,
                  connection.typeName(), connection.minorType(), connection.symbolId(),
                  connection.expectedEnd, static_cast<int>(connection.fields.d), relName,
                  connection.relType);
    ReportIndentedLine(pass, text);
}

}  // namespace

void CheckConnection(VerifyPass& pass, const ConnectionSymbol& symbol, int index,
                     const ConnectionFields& fields) {
    const int relType = ImpliedRelType(symbol.entity, fields.kind, fields.e);
    if (relType == kConnectionNotChecked) return;
    if (relType == kConnectionKindUnknown) {
        ReportUnknownKind(pass, symbol, index, fields);
        return;
    }
    const Connection connection{symbol, index, fields, relType, ExpectedEnd(pass, fields.d)};
    ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    if (!WalkConnectionRelationships(pass, controlBlock, connection)) {
        RepairMissingRelationship(pass, controlBlock, connection);
    }
}
