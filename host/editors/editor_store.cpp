/*
 * Borrows the store already open for the current control block, or opens it and notes that, so the
 * destructor closes only its own.
 */
#include "host/editors/editor_store.h"

namespace kivohost::editors {

EditorStore::EditorStore() : cb_(store::CurrentControlBlock()), open_(store::OpenStoreOf(cb_)) {
    if (open_ != nullptr || cb_ == nullptr) return;
    if (store::OpenStoreFor(cb_, cb_->storePath) != store::kOpenOk) return;
    open_ = store::OpenStoreOf(cb_);
    openedHere_ = true;
}

EditorStore::~EditorStore() {
    if (openedHere_) store::CloseStoreOf(cb_);
}

}  // namespace kivohost::editors
