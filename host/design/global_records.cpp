// Getlp: the host's global records 65 and 69. Both live as long as the host; every call
// brings record 69 up to date with the encyclopedia that the current control block names.
#include <cstring>
#include <string_view>

#include "frame/host/global_records.h"
#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/design/bounded_copy.h"
#include "host/propagation/foreign_keys.h"

namespace {

unsigned char gTableA[kGlobalTableASize];
unsigned char gTableB[kGlobalTableBSize];

GlobalSessionRecord& SessionRecord() {
    static GlobalSessionRecord record = [] {
        GlobalSessionRecord fresh{};
        fresh.keyPropagationValue = kivohost::kKeyedDefinitionType;
        fresh.hostTableA = gTableA;
        fresh.hostTableB = gTableB;
        return fresh;
    }();
    return record;
}

GlobalPathsRecord& PathsRecord() {
    static GlobalPathsRecord record{};
    const ControlBlock* cb = KIVODBIO_GetControlBlock();
    const bool named = cb != nullptr && cb->namedStore != 0;
    const char* field = cb == nullptr ? "" : named ? cb->storeName : cb->storePath;
    const std::size_t size = named ? kStoreNameSize : kStorePathSize;
    kivohost::CopyToBuffer(std::string_view(field, cb == nullptr ? 0 : strnlen(field, size)),
                           record.encyclopediaPath, sizeof record.encyclopediaPath);
    GetEncyName(record.reorganizeNote, sizeof record.reorganizeNote);
    return record;
}

}  // namespace

// Record 65 or 69; null for any other number.
void* Getlp(int number) {
    if (number == kGlobalRecordSession) return &SessionRecord();
    if (number == kGlobalRecordPaths) return &PathsRecord();
    return nullptr;
}
