// The store's identity counters and GUIDs.
#include <cstdio>
#include <random>

#include "frame/host/kivo_store.h"
#include "host/store/guarded_call.h"
#include "host/store/control_blocks.h"
#include "host/store/store_location.h"
#include "host/store/store_schema.h"

using namespace kivohost::store;

// Counter 0 is the highest ddId handed out; counter 1 is the store's second counter, which
// only import sets. The path names the encyclopedia as Open_dB3_Databases takes it for the
// current control block; an encyclopedia that cannot be read gives 0.
KIVO_HOST_API std::uint32_t ddGetIdentityPath_inner(const char* path, int which, int) {
    return GuardedCall(std::uint32_t{0}, [&]() -> std::uint32_t {
        if (which != 0 && which != 1) return 0;
        const ControlBlock* cb = CurrentControlBlock();
        std::string databasePath;
        OpenError code = kOpenOk;
        if (!ResolveLocation(LocationForPath(path, cb->namedStore != 0), &databasePath, &code,
                             nullptr)) {
            return 0;
        }
        auto db = Database::OpenExisting(databasePath, &code, nullptr);
        std::int64_t value = 0;
        if (db == nullptr || !ReadMeta(*db, which == 0 ? kMetaCounter0 : kMetaCounter1, &value)) {
            return 0;
        }
        return static_cast<std::uint32_t>(value);
    });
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
