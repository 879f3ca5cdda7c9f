// The store's operations are C functions called from the module: nothing may be thrown
// through them. A failure to allocate inside an operation becomes its failure result.
#pragma once

#include <utility>

#include "frame/host/kivo_store.h"

namespace kivohost::store {

// What an operation returns when it failed this way (the store's "database failed" code).
constexpr int kGuardedFailure = kStoreFailed;

template <typename Result, typename Body>
Result GuardedCall(Result onFailure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
}

template <typename Body>
void GuardedCall(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

}  // namespace kivohost::store
