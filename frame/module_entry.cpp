// The module's entry: run by the loader when the module comes into a process. It hands the
// module's folder to the string-table library, so that the module's texts are found beside it.
#include <dlfcn.h>

#include "frame/host/kivo_strings.h"
#include "frame/host/win32.h"
#include "frame/text_helpers.h"

namespace {

HMODULE moduleHandle = nullptr;

constexpr int kModuleNameSize = 256;

BOOL DllMain(HMODULE module, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleHandle = module;
        char name[kModuleNameSize] = {};
        if (GetModuleFileNameA(module, name, kModuleNameSize - 1) != 0) {
            char* separator = FindLastCharDbcs(name, kPathSeparator);
            if (separator != nullptr) {
                *separator = '\0';
                KivoXResSetStringtablePath(name);
            }
        }
    } else if (reason == DLL_PROCESS_DETACH) {
        moduleHandle = nullptr;
    }
    return 1;
}

// The loader's attach and detach, as the platform's loader would call DllMain.
HMODULE ThisModule() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&DllMain), &info) == 0) return nullptr;
    return info.dli_fbase;
}

__attribute__((constructor)) void AttachModule() { DllMain(ThisModule(), DLL_PROCESS_ATTACH, nullptr); }
__attribute__((destructor)) void DetachModule() { DllMain(moduleHandle, DLL_PROCESS_DETACH, nullptr); }

}  // namespace
