/*
 * Opens a shared library on first need and keeps its handle until the loader is destroyed.
 * Addresses from FindExport must not be used after that, as the destructor closes the library.
 */
#include "cli/module/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace kivocli {

namespace {

constexpr const char* kModuleFileName = "libkivoverify.so";

}  // namespace

ModuleLoader::ModuleLoader(std::string path) : path_(std::move(path)) {}

ModuleLoader::~ModuleLoader() {
    if (handle_ != nullptr) dlclose(handle_);
}

bool ModuleLoader::Load(std::string* error) {
    // A failed load leaves the handle null, so the next call tries again.
    if (handle_ != nullptr) return true;
    handle_ = dlopen(path_.c_str(), RTLD_NOW);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        *error = "cannot load the module " + path_ + ": " + (reason ? reason : "unknown reason");
        return false;
    }
    return true;
}

void* ModuleLoader::FindExport(const char* name, std::string* error) {
    if (!Load(error)) return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        *error = std::string("the module ") + path_ + " has no export " + name;
        return nullptr;
    }
    return address;
}

std::string DefaultModulePath() {
    std::error_code failure;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
    // A name without a slash makes dlopen search the system's library paths.
    if (failure) return kModuleFileName;
    return (executable.parent_path() / kModuleFileName).string();
}

}  // namespace kivocli
