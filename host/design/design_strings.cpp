// lpStringAddress: the design library's own strings, from "kivodesign.strings" in the folder
// of the host library. The table is read once, at the first use.
#include <dlfcn.h>

#include <map>
#include <string>

#include "frame/host/kivo_design.h"
#include "host/strings/string_table.h"

namespace {

constexpr const char* kDesignTableName = "kivodesign.strings";

// The folder of the shared object that holds this code, without its trailing separator.
std::string HostLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&lpStringAddress), &info) == 0 || info.dli_fname == nullptr) {
        return ".";
    }
    const std::string path = info.dli_fname;
    const std::size_t separator = path.rfind('/');
    return separator == std::string::npos ? "." : path.substr(0, separator);
}

const std::map<int, std::string>& DesignStrings() {
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> loaded;
        kivohost::LoadStringTable(HostLibraryFolder() + "/" + kDesignTableName, &loaded, nullptr);
        return loaded;
    }();
    return table;
}

}  // namespace

// An unknown number gives the empty text, never null.
const char* lpStringAddress(int number) {
    try {
        const std::map<int, std::string>& table = DesignStrings();
        const auto found = table.find(number);
        return found != table.end() ? found->second.c_str() : "";
    } catch (...) {
        return "";
    }
}
