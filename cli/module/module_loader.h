// Loads the module (libkivoverify.so beside the kivo executable) into this process, as the
// host loads it, and finds its exports by name.
#pragma once

#include <string>

namespace kivocli {

class ModuleLoader {
public:
    explicit ModuleLoader(std::string path);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Loads the module once (all symbols bound now); false with *error naming the file and
    // the loader's reason.
    bool Load(std::string* error);

    // The export's address, or null with *error naming the export and the module. Loads the
    // module first when needed.
    void* FindExport(const char* name, std::string* error);

    template <typename Function>
    Function FindExportAs(const char* name, std::string* error) {
        return reinterpret_cast<Function>(FindExport(name, error));
    }

private:
    std::string path_;
    void* handle_ = nullptr;
};

// ${folder of the running kivo executable}/libkivoverify.so
std::string DefaultModulePath();

}  // namespace kivocli
