// The module loader: loads the module built beside kivo and names what it cannot find.
#include "cli/module/module_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kivocli {
namespace {

// KIVO_BUILD_DIR has to be set, since a std::string cannot be made from the null pointer getenv
// returns otherwise.
std::string BuiltModule() { return std::string(std::getenv("KIVO_BUILD_DIR")) + "/libkivoverify.so"; }

TEST(ModuleLoader, LoadsTheModuleAndNamesAMissingExport) {
    ModuleLoader module(BuiltModule());
    std::string error;
    // Fatal, because FindExport also gives null on a module that did not load, as the next test
    // shows.
    ASSERT_TRUE(module.Load(&error)) << error;
    EXPECT_EQ(module.FindExport("NoSuchExport", &error), nullptr);
    EXPECT_EQ(error, "the module " + BuiltModule() + " has no export NoSuchExport");
}

TEST(ModuleLoader, NamesAModuleThatCannotBeLoaded) {
    ModuleLoader module("/nonexistent/libkivoverify.so");
    std::string error;
    EXPECT_FALSE(module.Load(&error));
    // Ends at the colon, leaving the reason that follows unchecked.
    EXPECT_NE(error.find("cannot load the module /nonexistent/libkivoverify.so: "), std::string::npos)
        << error;
    EXPECT_EQ(module.FindExport("KivoVerify", &error), nullptr);
}

}  // namespace
}  // namespace kivocli
