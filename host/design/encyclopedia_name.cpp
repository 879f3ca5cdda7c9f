// GetEncyName: the display name of the open encyclopedia, storeName for a store addressed by
// name, else its folder.
#include <cstring>
#include <string_view>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/design/bounded_copy.h"

namespace {

// A text field of the control block, up to its terminator or the end of the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

}  // namespace

void GetEncyName(char* buffer, int size) {
    const ControlBlock* controlBlock = KIVODBIO_GetControlBlock();
    if (controlBlock == nullptr) {
        kivohost::CopyToBuffer("", buffer, size);
        return;
    }
    const std::string_view name = controlBlock->namedStore != 0
                                      ? FieldText(controlBlock->storeName)
                                      : FieldText(controlBlock->storePath);
    kivohost::CopyToBuffer(name, buffer, size);
}
