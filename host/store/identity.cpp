// The store's identity counters and GUIDs.
#include <cstdio>
#include <random>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/control_blocks.h"
#include "host/store/store_errors.h"
#include "host/store/store_location.h"
#include "host/store/store_schema.h"

using namespace kivohost::store;

// Counter 0 is the highest ddId handed out; counter 1 is the store's second counter, which
// only import sets. The path names the encyclopedia as Open_dB3_Databases takes it for the
// current control block.
KIVO_HOST_API int KIVODBIO_ReadIdentityCounter(const char* path, int which,
                                               std::uint32_t* counter) {
    return GuardedCall(kStoreFailed, [&]() -> int {
        if ((which != 0 && which != 1) || counter == nullptr) return kStoreBadCall;
        const ControlBlock* cb = CurrentControlBlock();
        std::string databasePath;
        OpenError code = kOpenOk;
        if (!ResolveLocation(LocationForPath(path, cb->namedStore != 0), &databasePath, &code,
                             nullptr)) {
            RecordStoreError("no encyclopedia at " + std::string(path != nullptr ? path : ""));
            return kStoreFailed;
        }
        auto db = Database::OpenExisting(databasePath, &code, nullptr);
        if (db == nullptr) return kStoreFailed;
        const char* key = which == 0 ? kMetaCounter0 : kMetaCounter1;
        std::int64_t value = 0;
        if (!ReadMeta(*db, key, &value)) {
            if (LastStoreError().empty()) RecordStoreError(databasePath + ": no " + key);
            return kStoreFailed;
        }
        *counter = static_cast<std::uint32_t>(value);
        return 0;
    });
}

// An encyclopedia that cannot be read gives 0.
KIVO_HOST_API std::uint32_t ddGetIdentityPath_inner(const char* path, int which, int) {
    std::uint32_t counter = 0;
    return KIVODBIO_ReadIdentityCounter(path, which, &counter) == 0 ? counter : 0;
}

// A new random GUID as text, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" (36 characters and the
// terminator); 0 when the buffer is too small for it.
KIVO_HOST_API int bGetStringGUID(char* buffer, int size) {
    return GuardedCall(0, [&]() -> int {
        constexpr int kGuidTextSize = 37;
        if (buffer == nullptr || size < kGuidTextSize) return 0;
        static std::mt19937 generator{std::random_device{}()};
        std::uniform_int_distribution<std::uint32_t> word;
        const std::uint32_t a = word(generator), b = word(generator), c = word(generator),
                            d = word(generator);
        std::snprintf(buffer, static_cast<std::size_t>(size), "%08x-%04x-%04x-%04x-%04x%08x", a,
                      b >> 16, 0x4000 | (b & 0x0FFF), 0x8000 | (c >> 18), c & 0xFFFF, d);
        return 1;
    });
}
