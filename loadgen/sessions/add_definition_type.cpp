#include "loadgen/sessions/add_definition_type.h"

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/records.h"
#include "frame/host/win32.h"
#include "loadgen/run/load_gen_state.h"
#include "loadgen/settings/load_gen_settings.h"

namespace {

struct TypeRange {
    int from;
    int to;
};

constexpr TypeRange kExcludedRanges[] = {
    {141, 190}, {435, 484}, {501, 550}, {551, 600},
    {612, 661}, {698, 797}, {843, 1042}, {1098, 1247},
};

bool IsUsableInTable(int type) {
    const auto* table = static_cast<const DefinitionTypeEntry*>(LoadGenState.typeTable);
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

bool MayCreateType(int type) {
    return IsUsableInTable(type) && bClassTypeMayBeNewed(kMajorDefinition, type, 0, 0) != 0 &&
           Slct4ClassTypeMayBeNewed(kMajorDefinition, type) != 0;
}

int DrawAddDefinitionType() {
    const RestrictedTypeList& list = LoadGenSettings.addDefinition.restrictedTypes;
    if (list.count > 0) {
        const int type = list.types[crt::rand() % list.count];
        return MayCreateType(type) ? type : 0;
    }
    for (int i = 0; i < kMaxTypeDraws; ++i) {
        const int type = crt::rand() % kHighestDrawnType + 1;
        if (!IsExcludedFromDraw(type) && MayCreateType(type)) return type;
    }
    return 0;
}
