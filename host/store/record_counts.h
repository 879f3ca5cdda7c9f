// How many entities and relationship records an encyclopedia holds, for a progress line that
// shows how far a pass over them has come.
#pragma once

#include <cstdint>
#include <string>

#include "frame/host/kivo_types.h"
#include "host/store/encyclopedia.h"

namespace kivohost {

struct RecordCounts {
    std::int64_t entities = 0;
    std::int64_t relationships = 0;  // not marked deleted
};

KIVO_HOST_CPP bool CountEncyclopediaRecords(const EncyclopediaLocation& where, RecordCounts* counts,
                                            std::string* error);

}  // namespace kivohost
