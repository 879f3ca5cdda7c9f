// ddIds as one argument of a query: a JSON array that the query takes apart with json_each,
// so that any number of them costs one statement rather than one per ddId.
#pragma once

#include <string>
#include <vector>

#include "frame/host/records.h"

namespace kivohost::store {

inline std::string JsonArrayOf(const std::vector<DdId>& ddIds) {
    std::string text = "[";
    for (const DdId ddId : ddIds) {
        if (text.size() > 1) text += ',';
        text += std::to_string(ddId);
    }
    return text + "]";
}

}  // namespace kivohost::store
