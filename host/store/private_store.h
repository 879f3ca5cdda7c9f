// The current control block's encyclopedia opened on a control block of the caller's own, so
// that a store another part of the host holds open on the current block is left alone. The
// work still goes through the store's own calls, which count it.
#pragma once

#include <string>

#include "frame/host/records.h"

namespace kivohost::store {

class KIVO_HOST_CPP PrivateStore {
public:
    // Opens the encyclopedia that the current control block names; opened() tells whether it
    // could. `tag` names the caller to the store.
    explicit PrivateStore(int tag);
    ~PrivateStore();
    PrivateStore(const PrivateStore&) = delete;
    PrivateStore& operator=(const PrivateStore&) = delete;

    bool opened() const { return opened_; }
    ControlBlock* cb() { return &cb_; }
    // The encyclopedia as the current control block names it.
    const std::string& path() const { return path_; }

private:
    ControlBlock cb_{};
    int tag_;
    std::string path_;
    bool opened_ = false;
};

}  // namespace kivohost::store
