// The encyclopedia of the store's current control block, open for one editor call: a host
// that has it open already lends it; otherwise the call opens it and closes it again when
// done, and the store counts that open as any other.
#pragma once

#include "frame/host/records.h"

namespace kivohost::editors {

class StoreVisit {
public:
    StoreVisit();
    ~StoreVisit();
    StoreVisit(const StoreVisit&) = delete;
    StoreVisit& operator=(const StoreVisit&) = delete;

    bool open() const { return open_; }
    ControlBlock* controlBlock() const { return cb_; }

private:
    ControlBlock* cb_;
    bool open_ = false;
    bool openedHere_ = false;
};

}  // namespace kivohost::editors
