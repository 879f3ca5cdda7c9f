// GetModuleFileNameA for the executable and for a loaded shared object.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/host/win32.h"

namespace {

// Asks GetModuleFileNameA for the path of the running executable, of a loaded library and of an
// address that is no module, and checks the length and text it delivers. Paths are compared by
// their ends, since the folder depends on where the build lies.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ModuleFileTest, NullModuleNamesTheExecutable) {
    char name[512] = {};
    const DWORD length = GetModuleFileNameA(nullptr, name, sizeof(name));
    EXPECT_EQ(length, std::strlen(name));
    EXPECT_TRUE(EndsWith(name, "/platform_test")) << name;
}

TEST(ModuleFileTest, LoadBaseNamesTheSharedObject) {
    Dl_info info{};
    // dladdr finds the library that holds this function; its load base then serves as the module
    // handle.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetTickCount), &info), 0);
    char name[512] = {};
    const DWORD length = GetModuleFileNameA(info.dli_fbase, name, sizeof(name));
    EXPECT_GT(length, 0u);
    EXPECT_TRUE(EndsWith(name, "/libkivohost.so")) << name;
}

TEST(ModuleFileTest, NameIsCutToTheBuffer) {
    char name[8];
    std::memset(name, 'x', sizeof(name));
    // Five bytes hold 4 characters and the terminator, yet the result is 5, so a result equal to
    // the buffer size means a cut name.
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, 5), 5u) << "a cut name reports the buffer size";
    EXPECT_EQ(std::strlen(name), 4u);
    EXPECT_EQ(name[5], 'x');
}

TEST(ModuleFileTest, UnknownModuleGivesNothing) {
    char name[16] = "unchanged";
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x10), name, sizeof(name)), 0u);
    // A failed lookup must empty the buffer rather than leave the old text.
    EXPECT_STREQ(name, "");
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, 0), 0u);
}

}  // namespace
