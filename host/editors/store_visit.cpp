#include "host/editors/store_visit.h"

#include "frame/host/kivo_store.h"
#include "host/store/control_blocks.h"

namespace kivohost::editors {

namespace {
constexpr int kTagEditorStore = 7001;
}  // namespace

StoreVisit::StoreVisit() : cb_(KIVODBIO_GetControlBlock()) {
    if (store::OpenStoreOf(cb_) != nullptr) {
        open_ = true;
        return;
    }
    // A named store's block carries its name in storePath as well.
    openedHere_ = Open_dB3_Databases_E(cb_->storePath, cb_, 0, 0, kTagEditorStore) == 0;
    open_ = openedHere_;
}

StoreVisit::~StoreVisit() {
    if (openedHere_) Close_dB3_Databases_E(cb_, kTagEditorStore);
}

}  // namespace kivohost::editors
