// How a process uses an encyclopedia for as long as it works on it, so that writers that must
// not meet are kept apart across processes: a repair and an undo use it alone (no other
// repair, undo or load run meanwhile), load runs and previews share it with each other. A
// flock on "<database>.use", held by the process and given back with it (a holder that dies
// leaves nothing behind). Plain verification and the host's own editors take no mode.
#pragma once

#include <functional>
#include <string>

#include "frame/host/kivo_types.h"

namespace kivohost::store {

enum class UseMode { kShared, kAlone };

// How long a use waits for a holder of a mode it cannot share before it is refused.
inline constexpr int kUseWaitSeconds = 10;

class KIVO_HOST_CPP EncyclopediaUse {
public:
    EncyclopediaUse() = default;
    ~EncyclopediaUse();
    EncyclopediaUse(const EncyclopediaUse&) = delete;
    EncyclopediaUse& operator=(const EncyclopediaUse&) = delete;

    // Takes `mode` on the encyclopedia whose database is at `databasePath`, waiting up to
    // kUseWaitSeconds while another process holds a mode that excludes it; `announce` is
    // called once when the wait begins. False with *refusal saying who is in the way.
    bool Take(const std::string& databasePath, UseMode mode, const std::function<void()>& announce,
              std::string* refusal);
    void Release();

private:
    int fd_ = -1;
};

}  // namespace kivohost::store
