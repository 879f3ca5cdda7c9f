// The settings reader: the host's own settings file, named files in the settings folder, and
// the in-memory overrides.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "frame/host/kivo_settings.h"
#include "host/settings/host_settings.h"
#include "tests/platform/temp_folder.h"

namespace {

// Checks how settings are found and parsed by writing small files into a temporary folder and
// reading them through the module's KivoDUtils calls and the host's own functions. A null file
// name means the host's settings file, with overrides looked at first; any other name is looked
// for in the settings folder unless a path was chosen for it. SetUp installs a host file and the
// folder, and because these choices are shared by the whole process, TearDown undoes them. Several
// tests rewrite host.ini and count on the next lookup noticing.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostFile_ = folder_.Write("host.ini",
                                  "[Verify]\nWarnings=Y\n[Encyclopedias]\nsample=/data/sample\n"
                                  "[Numbers]\nplain=42\n");
        kivohost::SetHostSettingsFile(hostFile_);
        kivohost::SetSettingsFolder(folder_.path());
    }
    // Runs before folder_ is destroyed, so no path into it stays installed. Only KIVOLOADGN.INI
    // has its chosen path cleared; a test that chooses one for another name must clear it itself.
    void TearDown() override {
        kivohost::ClearHostSettingOverrides();
        kivohost::SetHostSettingsFile("");
        kivohost::SetSettingsFolder("");
        kivohost::SetNamedSettingsFilePath("KIVOLOADGN.INI", "");
    }

    // Reads with the module's call; returns what it returned and the text delivered.
    std::pair<int, std::string> Read(const char* section, const char* key, const char* file,
                                     const char* defaultValue = "default") {
        char out[64];
        // The first result is 1 when the key was found and 0 when the default was delivered, so a
        // value that equals the default can still be told apart.
        const int found = KivoDUtils_ReadSetting(section, key, defaultValue, out, sizeof(out),
                                                 file);
        return {found, out};
    }

    TempFolder folder_;
    std::string hostFile_;
};

TEST_F(SettingsTest, NullFileReadsTheHostsSettings) {
    EXPECT_EQ(Read("Verify", "Warnings", nullptr), std::make_pair(1, std::string("Y")));
    EXPECT_EQ(Read("verify", "WARNINGS", nullptr), std::make_pair(1, std::string("Y")))
        << "section and key match without regard to case";
    EXPECT_EQ(kivohost::ReadHostSetting("Encyclopedias", "Sample", ""), "/data/sample");
}

TEST_F(SettingsTest, MissingKeyGivesTheDefault) {
    EXPECT_EQ(Read("Verify", "Missing", nullptr), std::make_pair(0, std::string("default")));
    EXPECT_EQ(Read("Missing", "Warnings", nullptr), std::make_pair(0, std::string("default")));
    // A null default gives an empty string; a null section, in the next check, counts as not found
    // and gives the default.
    EXPECT_EQ(Read("Verify", "Missing", nullptr, nullptr), std::make_pair(0, std::string("")));
    EXPECT_EQ(Read(nullptr, "Warnings", nullptr), std::make_pair(0, std::string("default")));
    EXPECT_EQ(kivohost::ReadHostSetting("Verify", "Missing", "fallback"), "fallback");
}

TEST_F(SettingsTest, MissingFileReadsAsEmpty) {
    kivohost::SetHostSettingsFile(folder_.Path("absent.ini"));
    EXPECT_EQ(Read("Verify", "Warnings", nullptr), std::make_pair(0, std::string("default")));
    EXPECT_EQ(Read("Verify", "Warnings", "ABSENT.INI"), std::make_pair(0, std::string("default")));
}

TEST_F(SettingsTest, ValueIsCutToTheBuffer) {
    // Replaces the file from SetUp in place; the path is still installed and need not be set
    // again.
    folder_.Write("host.ini", "[A]\nlong=ABCDEFGHIJ\n");
    char out[8];
    std::memset(out, 'x', sizeof(out));
    // Four bytes hold "ABC" and the terminator. The result is still 1, so it does not tell that
    // the value was cut.
    EXPECT_EQ(KivoDUtils_ReadSetting("A", "long", "", out, 4, nullptr), 1);
    EXPECT_STREQ(out, "ABC");
    EXPECT_EQ(out[4], 'x');
    // Filled again so that out[4] is a fresh witness for the second call, where the default is
    // what gets cut.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(KivoDUtils_ReadSetting("A", "missing", "DEFAULTTEXT", out, 4, nullptr), 0);
    EXPECT_STREQ(out, "DEF");
    EXPECT_EQ(out[4], 'x');
}

TEST_F(SettingsTest, NamedFileIsLookedForInTheSettingsFolder) {
    folder_.Write("KIVOLOADGN.INI", "[Run]\nDuration=120\n");
    EXPECT_EQ(Read("Run", "Duration", "KIVOLOADGN.INI"), std::make_pair(1, std::string("120")));
    EXPECT_EQ(KivoDUtils_ReadSettingInt("Run", "Duration", 0, "KIVOLOADGN.INI"), 120);
    // An absolute path names the file directly and is not joined to the settings folder.
    const std::string absolute = folder_.Path("KIVOLOADGN.INI");
    EXPECT_EQ(Read("Run", "Duration", absolute.c_str()), std::make_pair(1, std::string("120")));
}

TEST_F(SettingsTest, NamedFileDifferingOnlyInCaseIsFound) {
    // Linux file names are case-sensitive, so opening the name exactly as asked would fail; the
    // reader has to match it against the names in the folder.
    folder_.Write("kivoloadgn.ini", "[Run]\nUsers=5\n");
    EXPECT_EQ(KivoDUtils_ReadSettingInt("Run", "Users", 0, "KIVOLOADGN.INI"), 5);
}

TEST_F(SettingsTest, NamedFileIsReadFromThePathChosenForIt) {
    folder_.Write("KIVOLOADGN.INI", "[Run]\nDuration=120\n");
    const std::string chosen = folder_.Write("night-run.ini", "[Run]\nDuration=30\n");
    // The path is chosen under the lower-case name and read under the upper-case one, so this
    // table ignores case as well.
    kivohost::SetNamedSettingsFilePath("kivoloadgn.ini", chosen);
    EXPECT_EQ(KivoDUtils_ReadSettingInt("Run", "Duration", 0, "KIVOLOADGN.INI"), 30)
        << "the chosen file wins over the one in the settings folder";
    // A chosen path applies to its own name; any other missing file still gives the default.
    EXPECT_EQ(KivoDUtils_ReadSettingInt("Run", "Duration", 0, "OTHER.INI"), 0);

    kivohost::SetNamedSettingsFilePath("KIVOLOADGN.INI", folder_.Path("absent.ini"));
    // The default of -1 cannot be confused with the 120 in the folder's file or the 30 in the file
    // chosen before.
    EXPECT_EQ(KivoDUtils_ReadSettingInt("Run", "Duration", -1, "KIVOLOADGN.INI"), -1)
        << "a chosen file that is missing reads as empty, not as the one in the folder";

    // An empty path withdraws the choice, and the file in the settings folder is read again.
    kivohost::SetNamedSettingsFilePath("KIVOLOADGN.INI", "");
    EXPECT_EQ(KivoDUtils_ReadSettingInt("Run", "Duration", 0, "KIVOLOADGN.INI"), 120);
}

TEST_F(SettingsTest, IntegersAreParsedFromTheirLeadingDigits) {
    struct Case {
        const char* value;
        int expected;
    };
    // All are read with a default of -1, which therefore stands for "no number". "0x10" gives 0
    // instead, because its leading digit is a valid number and parsing stops at the x; "  12
    // seconds" stops after 12 in the same way.
    const Case cases[] = {
        {"42", 42},           {"-7", -7},      {"+5", 5},         {"  12 seconds", 12},
        {"2147483647", 2147483647},            {"abc", -1},       {"", -1},
        {"99999999999", -1},  // does not fit: the default rather than a cut number
        {"0x10", 0},          // decimal only, as the C runtime's profile reader
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        folder_.Write("host.ini", std::string("[N]\nvalue=") + c.value + "\n");
        EXPECT_EQ(KivoDUtils_ReadSettingInt("N", "value", -1, nullptr), c.expected);
    }
    EXPECT_EQ(KivoDUtils_ReadSettingInt("N", "missing", 17, nullptr), 17);
}

TEST_F(SettingsTest, OverrideWinsOverTheHostFileOnly) {
    folder_.Write("OTHER.INI", "[Verify]\nWarnings=N\n");
    kivohost::OverrideHostSetting("VERIFY", "warnings", "N");
    EXPECT_EQ(Read("Verify", "Warnings", nullptr), std::make_pair(1, std::string("N")));
    kivohost::OverrideHostSetting("Verify", "Extra", "1");
    EXPECT_EQ(kivohost::ReadHostSetting("Verify", "Extra", ""), "1");
    // OTHER.INI has a section Verify but no key Extra, so an override that leaked into named files
    // would show here as "1".
    EXPECT_EQ(Read("Verify", "Extra", "OTHER.INI"), std::make_pair(0, std::string("default")));

    kivohost::ClearHostSettingOverrides();
    // The override never touched the file, so its own Y returns once the overrides are cleared.
    EXPECT_EQ(Read("Verify", "Warnings", nullptr), std::make_pair(1, std::string("Y")));
}

TEST_F(SettingsTest, SyntaxOfTheSettingsFile) {
    // Long enough, at 120 and 600 characters, that a reader with small fixed buffers would cut the
    // section name or the value.
    const std::string longSection(120, 's');
    const std::string longValue(600, 'v');
    // The first three bytes are a UTF-8 byte order mark; unless it is skipped, [First] is not
    // recognised and its keys are lost. A semicolon after a space starts a comment, as in
    // "inline", but the ones inside "path" belong to the value. Of two equal keys the first one
    // counts, and the later [first] adds its keys to [First].
    folder_.Write("host.ini", "\xEF\xBB\xBF[First]\n"
                              "; a comment\n"
                              "# another comment\n"
                              "  spaced  =  around  \n"
                              "inline = value ; a comment\n"
                              "path = C:\\dir;with;semicolons\n"
                              "twice = first\n"
                              "twice = second\n"
                              "no separator here\n"
                              "windows = line end\r\n"
                              "[" + longSection + "]\nlong=" + longValue + "\n"
                              "[first]\nmerged = yes\n");
    struct Case {
        std::string section;
        std::string key;
        std::string expected;  // "<absent>" when the key must not be found
    };
    const Case cases[] = {
        {"First", "spaced", "around"},
        {"First", "inline", "value"},
        {"First", "path", "C:\\dir;with;semicolons"},
        {"First", "twice", "first"},
        {"First", "windows", "line end"},
        {"First", "no separator here", "<absent>"},
        {"First", "merged", "yes"},
        {longSection, "long", longValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(kivohost::ReadHostSetting(c.section, c.key, "<absent>"), c.expected);
    }
    EXPECT_TRUE(kivohost::HasHostSettingsSection(longSection));
    // One letter shorter, 119 instead of 120, so section names must match whole and not just in
    // part.
    EXPECT_FALSE(kivohost::HasHostSettingsSection(longSection.substr(1)));
}

TEST_F(SettingsTest, RewrittenFileIsReadAnew) {
    EXPECT_EQ(kivohost::ReadHostSetting("Verify", "Warnings", ""), "Y");
    folder_.Write("host.ini", "[Verify]\nWarnings=N\n");
    // Neither the path nor anything else is set again between the two reads, so the reader itself
    // must notice the change.
    EXPECT_EQ(kivohost::ReadHostSetting("Verify", "Warnings", ""), "N");
}

// Settings are looked up key by key; a large file must not be parsed at every lookup, whether
// its time stamp can vouch for it (written long ago) or not (just written).
TEST_F(SettingsTest, UnchangedFileIsParsedOnce) {
    for (const bool writtenLongAgo : {true, false}) {
        folder_.Write("host.ini", "[Verify]\nWarnings=Y\nRepairPasses=3\n");
        if (writtenLongAgo) {
            // Done before the first lookup, so the file is already old when it is parsed and the
            // new time cannot pass for a later change.
            std::filesystem::last_write_time(
                hostFile_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        // The counter runs on over the whole process, so only differences from this value mean
        // anything. Writing the file does not parse it; the first lookup below does.
        const unsigned before = kivohost::SettingsFileParses();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(kivohost::ReadHostSetting("Verify", "Warnings", ""), "Y");
            EXPECT_EQ(KivoDUtils_ReadSettingInt("Verify", "RepairPasses", 0, nullptr), 3);
        }
        // Ten lookups, five of text and five of a number, share one parse.
        EXPECT_EQ(kivohost::SettingsFileParses() - before, 1u) << writtenLongAgo;

        folder_.Write("host.ini", "[Verify]\nWarnings=N\n");
        EXPECT_EQ(kivohost::ReadHostSetting("Verify", "Warnings", ""), "N") << writtenLongAgo;
        // The rewrite costs exactly one more parse, which makes 2 since the start of this round.
        EXPECT_EQ(kivohost::SettingsFileParses() - before, 2u) << writtenLongAgo;
    }
}

TEST_F(SettingsTest, HostFileFallsBackToEnvironmentThenCurrentFolder) {
    // SetUp has installed a file, and that would win over the environment, so it is withdrawn
    // first.
    kivohost::SetHostSettingsFile("");
    const char* saved = std::getenv("KIVO_INI");
    // Copied because the pointer from getenv may no longer be valid once the variable is changed.
    // Afterwards the pointer is compared with null but not read through.
    const std::string savedValue = saved == nullptr ? "" : saved;

    ::setenv("KIVO_INI", hostFile_.c_str(), 1);
    EXPECT_EQ(kivohost::HostSettingsFile(), hostFile_);
    EXPECT_EQ(Read("Verify", "Warnings", nullptr), std::make_pair(1, std::string("Y")));
    ::unsetenv("KIVO_INI");
    // With neither an option nor the variable, the name is relative and so refers to the current
    // folder.
    EXPECT_EQ(kivohost::HostSettingsFile(), "kivo.ini");

    kivohost::SetHostSettingsFile("/elsewhere/chosen.ini");
    ::setenv("KIVO_INI", hostFile_.c_str(), 1);
    EXPECT_EQ(kivohost::HostSettingsFile(), "/elsewhere/chosen.ini") << "the option wins";

    // Restores the environment for later tests. The pointer decides and not the copy, because an
    // unset variable and an empty one both give an empty copy. The checks above are EXPECTs, so a
    // failed one still lets this run, which an ASSERT would not.
    if (saved != nullptr) {
        ::setenv("KIVO_INI", savedValue.c_str(), 1);
    } else {
        ::unsetenv("KIVO_INI");
    }
}

}  // namespace
