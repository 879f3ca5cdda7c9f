/*
 * Draws type numbers at random and lets through those that the run's type table and both host
 * libraries accept. A restricted list gets a single draw, whose refusal gives 0; without a list
 * the draw repeats up to a bound and passes over fixed ranges. The result 0 stands for no type, so
 * the draw itself must not produce it.
 */
#include "loadgen/sessions/add_definition_type.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/records.h"
#include "frame/host/win32.h"
#include "loadgen/run/load_run.h"

namespace {

// Both ends belong to the range: {141, 190} excludes 141 and 190 as well.
struct TypeRange {
    int from;
    int to;
};

constexpr TypeRange kExcludedRanges[] = {
    {141, 190}, {435, 484}, {501, 550}, {551, 600},
    {612, 661}, {698, 797}, {843, 1042}, {1098, 1247},
};

bool IsUsableInTable(const void* typeTable, int type) {
    const auto* table = static_cast<const DefinitionTypeEntry*>(typeTable);
    // A null table or a number outside the table counts as not usable, which keeps the index below
    // in bounds.
    if (table == nullptr || type < 0 || type >= static_cast<int>(kDefinitionTypeTableSize)) {
        return false;
    }
    return table[type].usable != 0;
}

}  // namespace

bool IsExcludedFromDraw(int type) {
    for (const TypeRange& range : kExcludedRanges) {
        if (type >= range.from && type <= range.to) return true;
    }
    return false;
}

bool MayCreateType(const void* typeTable, int type) {
    // The table comes first, so the libraries are asked only about types it marks usable.
    return IsUsableInTable(typeTable, type) &&
           bClassTypeMayBeNewed(kMajorDefinition, type, 0, 0) != 0 &&
           Slct4ClassTypeMayBeNewed(kMajorDefinition, type) != 0;
}

int DrawAddDefinitionType(const LoadRun& run) {
    const RestrictedTypeList& list = run.settings.addDefinition.restrictedTypes;
    const void* typeTable = run.state.typeTable;
    if (list.count > 0) {
        const int type = list.types[crt::rand() % list.count];
        return MayCreateType(typeTable, type) ? type : 0;
    }
    for (int i = 0; i < kMaxTypeDraws; ++i) {
        // The remainder is 0 to 1385, so adding 1 gives 1 to 1386.
        const int type = crt::rand() % kHighestDrawnType + 1;
        if (!IsExcludedFromDraw(type) && MayCreateType(typeTable, type)) return type;
    }
    return 0;
}
