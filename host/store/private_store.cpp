/*
 * Copies the current control block's store settings into its own block, opens that, and closes it
 * on destruction only after a successful open.
 */
#include "host/store/private_store.h"

#include <cstring>
#include <string>

#include "frame/host/kivo_store.h"

namespace kivohost::store {

PrivateStore::PrivateStore(int tag) : tag_(tag) {
    const ControlBlock* current = KIVODBIO_GetControlBlock();
    if (current == nullptr) return;
    cb_.namedStore = current->namedStore;
    cb_.filesViaStore = current->filesViaStore;
    const bool named = current->namedStore != 0;
    const char* field = named ? current->storeName : current->storePath;
    // Bounded by the field's size, as a full field may lack a terminator.
    path_.assign(field, strnlen(field, named ? kStoreNameSize : kStorePathSize));
    opened_ = !path_.empty() && Open_dB3_Databases_E(path_.c_str(), &cb_, 0, 0, tag_) == 0;
}

PrivateStore::~PrivateStore() {
    if (opened_) Close_dB3_Databases_E(&cb_, tag_);
}

}  // namespace kivohost::store
