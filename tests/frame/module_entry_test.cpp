// Loading the module hands its folder to the string library: its texts come from the
// kivoverify.strings beside the module file.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "frame/host/kivo_strings.h"
#include "frame/messages.h"
#include "host/strings/string_table.h"

namespace {

namespace fs = std::filesystem;

std::string BuildFolder() {
    const char* folder = std::getenv("KIVO_BUILD_DIR");
    return folder != nullptr ? folder : ".";
}

void* LoadModule(const fs::path& path) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    return module;
}

TEST(ModuleEntryTest, LoadingTheModuleSetsItsStringTable) {
    std::map<int, std::string> table;
    std::string error;
    ASSERT_TRUE(kivohost::LoadStringTable(BuildFolder() + "/kivoverify.strings", &table, &error))
        << error;
    EXPECT_STREQ(KivoXResGetLocalStringPtr(kMsgStoreNotOpened), "");

    void* module = LoadModule(fs::path(BuildFolder()) / "libkivoverify.so");
    EXPECT_EQ(KivoXResGetLocalStringPtr(kMsgStoreNotOpened), table.at(kMsgStoreNotOpened));

    // A copy of the module in another folder reads the table in that folder.
    const fs::path folder = fs::temp_directory_path() / ("kivo_module_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(BuildFolder()) / "libkivoverify.so", folder / "libkivoverify.so",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder / "kivoverify.strings") << "50948\tMoved module: %s\n";
    void* moved = LoadModule(folder / "libkivoverify.so");
    EXPECT_STREQ(KivoXResGetLocalStringPtr(kMsgStoreNotOpened), "Moved module: %s");

    if (moved != nullptr) dlclose(moved);
    if (module != nullptr) dlclose(module);
    fs::remove_all(folder);
}

}  // namespace
