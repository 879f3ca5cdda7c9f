// The current encyclopedia's store for one call of an editor: the store that is open already,
// or the store opened for the call and closed after it, as the host opens its databases for
// an editor's operation when no one holds them open. Such an open counts in the store's
// performance counters like any other.
#pragma once

#include "frame/host/records.h"
#include "host/store/control_blocks.h"

namespace kivohost::editors {

class EditorStore {
public:
    EditorStore();
    ~EditorStore();
    EditorStore(const EditorStore&) = delete;
    EditorStore& operator=(const EditorStore&) = delete;

    // The open store, or null when the encyclopedia could not be opened.
    store::OpenStore* open() const { return open_; }
    // The current control block the store belongs to.
    ControlBlock* controlBlock() const { return cb_; }

private:
    ControlBlock* cb_;
    store::OpenStore* open_;
    bool openedHere_ = false;
};

}  // namespace kivohost::editors
