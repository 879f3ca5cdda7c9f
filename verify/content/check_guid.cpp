/*
 * Looks up the GUID in an entity's memo, reports it when there is none, and otherwise compares it
 * with the GUIDs collected earlier in the pass. The text is stripped of its quotes and parsed to
 * binary before the comparison, which either walks the table or asks an index, as
 * pass.PlainSearches() decides. An entity enters the table only after its own comparison, so a
 * shared GUID comes to light at the later of the two entities.
 */
#include "verify/content/check_guid.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_shell.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/content/entity_text.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/table_indexes.h"

namespace {

constexpr int kGuidTextSize = 65;
constexpr int kFormatLimit = kReportTextSize - 1;
constexpr int kMissingGuidLimit = 1024;

// The value of the GUID attribute, without the double quotes that may enclose it.
void ReadGuidText(char (&value)[kGuidTextSize], const char* memo) {
    GetAttributeValue(memo, lpSysAttr(kSysAttrGuid), value, kGuidTextSize);
    value[kGuidTextSize - 1] = '\0';
    const std::size_t length = std::strlen(value);
    // A lone quote must not pass this test: with length 1 both comparisons would hit the same
    // character and length - 2 would wrap round. For a quoted text of length 4, two characters
    // move down and the terminator goes to index 2.
    if (length > 1 && value[0] == '"' && value[length - 1] == '"') {
        std::memmove(value, value + 1, length - 2);
        value[length - 2] = '\0';
    }
}

// The text shown is the spelling found in the entity at hand; the table keeps only the binary GUID
// of the other one.
void ReportSharedGuid(VerifyPass& pass, const EntityRecord& entity, const GuidEntry& entry,
                      const char* value) {
    char described[kReportTextSize];
    DescribeEntityWithId(described, entity);
    char text[kReportTextSize];
    FormatMessage(text, kFormatLimit, kMsgSharedGuid, described, entry.ddId, value);
    ReportError(pass, text);
}

// Reports every other entity of the table with the GUID; returns whether the entity is in
// the table.
bool ReportSharersPlainly(VerifyPass& pass, const GuidTable& table, const EntityRecord& entity,
                          const UUID& guid, const char* value) {
    bool seen = false;
    for (int i = 0; i < table.count; ++i) {
        const GuidEntry& entry = table.entry[i];
        // The entity's own entry is skipped, so an entity checked twice in a pass is not reported
        // as sharing with itself.
        if (entry.ddId == entity.ddId) {
            seen = true;
        } else if (std::memcmp(&entry.guid, &guid, sizeof guid) == 0) {
            ReportSharedGuid(pass, entity, entry, value);
        }
    }
    return seen;
}

// Gives the same answer as the plain walk, but visits only the entries with this GUID. The index
// is pointed at the table before it is asked, and it answers with positions in table.entry.
bool ReportSharersIndexed(VerifyPass& pass, const GuidTable& table, const EntityRecord& entity,
                          const UUID& guid, const char* value) {
    GuidIndex& index = pass.indexes.guids;
    index.Follow(table);
    if (const std::vector<int>* sharers = index.WithKey(GuidKey{guid})) {
        for (const int i : *sharers) {
            if (table.entry[i].ddId != entity.ddId) {
                ReportSharedGuid(pass, entity, table.entry[i], value);
            }
        }
    }
    return index.FirstOf(entity.ddId) >= 0;
}

// Compares the parsed GUID with those of the entities met before in this pass, so that
// upper- and lower-case spellings of one GUID count as the same.
void CompareWithEarlierGuids(VerifyPass& pass, const EntityRecord& entity, const UUID& guid,
                             const char* value) {
    GuidTable& table = *pass.guidTable;
    const bool seen = pass.PlainSearches() ? ReportSharersPlainly(pass, table, entity, guid, value)
                                           : ReportSharersIndexed(pass, table, entity, guid, value);
    // The slot exists because CheckGuid has already turned away a full table.
    if (!seen) table.entry[table.count++] = {entity.ddId, guid};
}

}  // namespace

void CheckGuid(VerifyPass& pass, const EntityRecord& entity, const char* memo) {
    char value[kGuidTextSize] = {};
    ReadGuidText(value, memo);
    // A value of just two quotes also ends up here, since stripping them leaves an empty text.
    if (value[0] == '\0') {
        char described[kReportTextSize];
        DescribeEntityWithId(described, entity);
        char text[kReportTextSize];
        FormatMessage(text, kMissingGuidLimit, kMsgMissingGuid, described);
        ReportError(pass, text);
        return;
    }
    UUID guid{};
    const GuidTable* table = pass.guidTable.get();
    // UuidFromStringA returns 0 on success. With a full table the entity is neither compared nor
    // recorded, which keeps table.count within kCapacity.
    if (UuidFromStringA(value, &guid) != 0 || table == nullptr ||
        table->count >= GuidTable::kCapacity) {
        return;
    }
    CompareWithEarlierGuids(pass, entity, guid, value);
}
