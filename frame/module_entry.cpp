// The module's entry: run by the loader when the module comes into a process. It tells the
// string-table library how the module formats each message, so that no table whose texts
// would take other arguments is used, then hands it the module's folder, so that the module's
// texts are found beside it; and it determines once whether the system language is a double-byte one (the folder is cut
// with the locale-aware search).
#include <dlfcn.h>

#include <iterator>

#include "frame/host/kivo_strings.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/text_helpers.h"

namespace {

HMODULE moduleHandle = nullptr;

// A module file name of at most 255 characters and its terminator.
constexpr DWORD kModuleNameSize = 256;

void SetStringTableFolder(HMODULE module) {
    if (module == nullptr) return;  // a null module would name the executable instead
    char name[kModuleNameSize] = {};
    const DWORD length = GetModuleFileNameA(module, name, kModuleNameSize);
    // A name that filled the buffer was cut: its folder would be a wrong one.
    if (length == 0 || length >= kModuleNameSize) return;
    char* separator = FindLastCharDbcs(name, kPathSeparator);
    if (separator == nullptr) return;
    *separator = '\0';
    KivoXResSetStringtablePath(name);
}

BOOL DllMain(HMODULE module, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleHandle = module;
        KivoXResSetMessageFormats(kMessageCatalog, static_cast<int>(std::size(kMessageCatalog)));
        SetStringTableFolder(module);
    } else if (reason == DLL_PROCESS_DETACH) {
        moduleHandle = nullptr;
    }
    return 1;
}

// The module's handle as the platform names modules: the base address it is loaded at.
HMODULE ThisModule() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&DllMain), &info) == 0) return nullptr;
    return info.dli_fbase;
}

// The loader's attach and detach, as the platform's loader would call DllMain.
__attribute__((constructor)) void AttachModule() { DllMain(ThisModule(), DLL_PROCESS_ATTACH, nullptr); }
__attribute__((destructor)) void DetachModule() { DllMain(moduleHandle, DLL_PROCESS_DETACH, nullptr); }

}  // namespace
