/*
 * Loads the metamodel on first demand and keeps it, with the dictionaries built from it, in one
 * process-wide registry behind a mutex. CurrentMetamodel does the load, and FindTypeSpec and
 * MetamodelLoadError go through it, so either may trigger it. SetMetamodelFile reads nothing: it
 * retires the current metamodel and leaves the next request to load the new path. Retired
 * metamodels are kept, so pointers into them remain usable.
 */
#include "host/metamodel/metamodel_registry.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "host/metamodel/metamodel.h"
#include "host/metamodel/type_dictionary.h"

namespace kivohost {
namespace {

constexpr const char* kMetamodelFileName = "kivo-metamodel.json";

struct Registry {
    std::mutex mutex;
    std::string fileOverride;
    std::unique_ptr<LoadedMetamodel> current;
    std::vector<std::unique_ptr<LoadedMetamodel>> retired;   // earlier pointers stay valid
    std::set<std::string> stableTexts;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The metamodel file beside this library.
std::string DefaultMetamodelPath() {
    Dl_info info{};
    // Looking up this function's own address yields the path of the module that contains it:
    // "/a/b.so" gives "/a/kivo-metamodel.json". Without a path or a slash the bare file name is
    // used, relative to the working directory.
    if (dladdr(reinterpret_cast<void*>(&DefaultMetamodelPath), &info) == 0 || info.dli_fname == nullptr) {
        return kMetamodelFileName;
    }
    const std::string library = info.dli_fname;
    const std::size_t slash = library.rfind('/');
    return slash == std::string::npos ? kMetamodelFileName
                                      : library.substr(0, slash + 1) + kMetamodelFileName;
}

std::unique_ptr<LoadedMetamodel> LoadMetamodel(const std::string& path) {
    auto loaded = std::make_unique<LoadedMetamodel>();
    if (!ReadMetamodel(path, &loaded->model, &loaded->error)) return loaded;
    try {
        // The entries are bound by reference because each dictionary keeps pointers into the
        // strings of loaded->model; a copied type would leave them dangling.
        for (const auto& [id, type] : loaded->model.types) {
            loaded->dictionaries.emplace(id, BuildDictionary(type));
        }
    } catch (const std::exception& e) {
        loaded->model = Metamodel{};
        loaded->dictionaries.clear();
        loaded->error = "metamodel " + path + ": " + e.what();
    }
    return loaded;
}

}  // namespace

const LoadedMetamodel& CurrentMetamodel() {
    Registry& registry = TheRegistry();
    // The mutex is not recursive and stays held during the load, so nothing that LoadMetamodel
    // calls may come back to this registry. A failed load also becomes current and is not retried
    // until SetMetamodelFile is called.
    std::lock_guard lock(registry.mutex);
    if (!registry.current) {
        registry.current = LoadMetamodel(registry.fileOverride.empty() ? DefaultMetamodelPath()
                                                                       : registry.fileOverride);
    }
    return *registry.current;
}

bool IsHandedOutMetamodel(const void* data) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Only addresses are compared, so data is never read. Before the first load current is null
    // and would match a null argument, hence the extra test.
    if (data == registry.current.get()) return data != nullptr;
    return std::any_of(registry.retired.begin(), registry.retired.end(),
                       [data](const auto& model) { return model.get() == data; });
}

const TypeSpec* FindTypeSpec(int majorType, int minorType) {
    const Metamodel& model = CurrentMetamodel().model;
    const auto found = model.types.find({majorType, minorType});
    return found == model.types.end() ? nullptr : &found->second;
}

const AttributeSpec* FindAttributeSpec(const TypeSpec& type, std::string_view name) {
    for (const AttributeSpec& attribute : type.attributes) {
        if (attribute.name == name) return &attribute;
    }
    return nullptr;
}

const char* StableText(const std::string& text) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    try {
        // Set nodes do not move on later inserts, which keeps the returned pointer valid.
        return registry.stableTexts.insert(text).first->c_str();
    } catch (const std::exception&) {
        return "";
    }
}

void SetMetamodelFile(const std::string& path) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.current) registry.retired.push_back(std::move(registry.current));
    registry.fileOverride = path;
}

const char* MetamodelLoadError() {
    const LoadedMetamodel& loaded = CurrentMetamodel();
    return loaded.error.empty() ? nullptr : loaded.error.c_str();
}

}  // namespace kivohost
