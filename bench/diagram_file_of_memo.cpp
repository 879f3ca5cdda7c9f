/*
 * Picks the memo attribute that holds the file name, copies its value into a fixed buffer and
 * judges it.
 */
#include "bench/diagram_file_of_memo.h"

#include "frame/host/kivo_design.h"

namespace kivobench {

namespace {

constexpr int kFileNameSize = 260;

}  // namespace

bool DiagramFileOfMemo(const char* memo, std::string* name) {
    const char* attribute = bConvertAttribute(memo) != 0 ? "Description" : "DGX File Name";
    char value[kFileNameSize] = {};
    GetAttributeValue(memo, attribute, value, sizeof value);
    value[sizeof value - 1] = '\0';
    *name = value;
    // The value is in *name by now even when it is refused, as "a:b" is for its colon.
    return !name->empty() && *name != "." && *name != ".." &&
           name->find_first_of("/\\:") == std::string::npos;
}

}  // namespace kivobench
