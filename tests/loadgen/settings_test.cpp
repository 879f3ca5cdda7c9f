// Reading KIVOLOADGN.INI: every key and its default, what a second start keeps, the log
// folder, the lists, the Y/N keys, the percentages, and the values mended when read.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame/host/win32.h"
#include "loadgen/output/log_folder.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/loadgen/load_gen_fixture.h"
#include "tests/numbered_message.h"

namespace loadgentest {
namespace {

using Field = std::int64_t (*)(const LoadGenSettingsRecord&);

// One key: the value written for it, and what the field holds without a file, with the
// value, and at a second start after the key was removed from the file.
struct KeyCase {
    // The value is the raw text after the equals sign, so a row also shows how text is converted:
    // "yes" is held as 1, and "12,15, 20" as a list with a count of 3.
    const char* section;
    const char* key;
    const char* value;
    Field field;
    // A negative default marks a value that can't be foretold. The loops that compare defaults
    // skip such a row; Seed is the one that uses it, and ExpectSeedIsNow checks it instead.
    std::int64_t byDefault;
    std::int64_t fromFile;
    // True when a reading without the key leaves the earlier value in the record, false when it
    // brings the default back.
    bool keptByNextStart;
};

// A lambda without captures converts to the plain function pointer in Field. Widening to 64 bits
// keeps a 32-bit unsigned value from turning negative in a comparison.
#define FIELD(path) [](const LoadGenSettingsRecord& s) -> std::int64_t { return s.path; }

// In every row the value read differs from the default, so a key that was ignored shows up. The
// values also need no mending: each minimum stays below its maximum, and 60, 30 and 10 percent
// make 100. An out-of-range value or a reversed range would fail EveryKeyIsReadFromItsSection,
// which expects no corrections.
const KeyCase kKeys[] = {
    {"General", "Duration", "7200", FIELD(general.duration), 3600, 7200, true},
    {"General", "TraceLog", "6", FIELD(general.traceLog), 0, 6, true},
    {"General", "Reporting", "120", FIELD(general.reporting), 360, 120, true},
    {"General", "Logging", "30", FIELD(general.logging), 60, 30, true},
    {"General", "BeforeLog", "3", FIELD(general.beforeLog), 0, 1, false},
    {"General", "AutoExit", "y", FIELD(general.autoExit), 0, 1, false},
    {"Diagram", "Sessions", "4", FIELD(diagram.sessions), 2, 4, true},
    {"Diagram", "DurationMin", "61", FIELD(diagram.durationMin), 60, 61, true},
    {"Diagram", "DurationMax", "241", FIELD(diagram.durationMax), 240, 241, true},
    {"Diagram", "IntervalMin", "31", FIELD(diagram.intervalMin), 30, 31, true},
    {"Diagram", "IntervalMax", "91", FIELD(diagram.intervalMax), 90, 91, true},
    {"Diagram", "SymbolMin", "6", FIELD(diagram.symbolMin), 5, 6, true},
    {"Diagram", "SymbolMax", "16", FIELD(diagram.symbolMax), 15, 16, true},
    {"Diagram", "SymbolMemo", "21", FIELD(diagram.symbolMemo), 20, 21, true},
    {"Definition", "Sessions", "5", FIELD(definition.sessions), 3, 5, true},
    {"Definition", "DurationMin", "32", FIELD(definition.durationMin), 30, 32, true},
    {"Definition", "DurationMax", "92", FIELD(definition.durationMax), 90, 92, true},
    {"Definition", "IntervalMin", "62", FIELD(definition.intervalMin), 60, 62, true},
    {"Definition", "IntervalMax", "122", FIELD(definition.intervalMax), 120, 122, true},
    {"Definition", "SavePercent", "60", FIELD(definition.savePercent), 75, 60, true},
    {"Definition", "CancelPercent", "30", FIELD(definition.cancelPercent), 20, 30, true},
    {"Definition", "RenamePercent", "10", FIELD(definition.renamePercent), 5, 10, true},
    {"Browser", "Sessions", "6", FIELD(browser.sessions), 1, 6, true},
    {"Browser", "IntervalMin", "181", FIELD(browser.intervalMin), 180, 181, true},
    {"Browser", "IntervalMax", "361", FIELD(browser.intervalMax), 360, 361, true},
    {"Browser", "MaxLevel", "5", FIELD(browser.maxLevel), 4, 5, true},
    {"Browser", "OpenNodeMin", "6", FIELD(browser.openNodeMin), 5, 6, true},
    {"Browser", "OpenNodeMax", "11", FIELD(browser.openNodeMax), 10, 11, true},
    {"Refresh", "Sessions", "7", FIELD(refresh.sessions), 1, 7, true},
    {"Refresh", "IntervalMin", "121", FIELD(refresh.intervalMin), 120, 121, true},
    {"Refresh", "IntervalMax", "301", FIELD(refresh.intervalMax), 300, 301, true},
    {"AddDefinition", "Sessions", "8", FIELD(addDefinition.sessions), 1, 8, true},
    {"AddDefinition", "IntervalMin", "33", FIELD(addDefinition.intervalMin), 30, 33, true},
    {"AddDefinition", "IntervalMax", "93", FIELD(addDefinition.intervalMax), 90, 93, true},
    {"AddDefinition", "StartDelay", "10", FIELD(addDefinition.startDelay), 0, 10, true},
    {"DeleteDefinition", "Sessions", "9", FIELD(deleteDefinition.sessions), 1, 9, true},
    {"DeleteDefinition", "IntervalMin", "41", FIELD(deleteDefinition.intervalMin), 40, 41, true},
    {"DeleteDefinition", "IntervalMax", "101", FIELD(deleteDefinition.intervalMax), 100, 101, true},
    {"DeleteDefinition", "StartDelay", "301", FIELD(deleteDefinition.startDelay), 300, 301, true},
    {"FKProp", "Sessions", "10", FIELD(fkProp.sessions), 1, 10, false},
    {"FKProp", "IntervalMin", "34", FIELD(fkProp.intervalMin), 30, 34, false},
    {"FKProp", "IntervalMax", "64", FIELD(fkProp.intervalMax), 60, 64, false},
    {"FKProp", "RestrictedType", "26", FIELD(fkProp.restrictedType), 0, 26, false},
    {"FKProp", "RestrictedddId", "1234", FIELD(fkProp.restrictedDdId), 0, 1234, false},
    {"FKProp", "RunReorg", "Y", FIELD(fkProp.runReorg), 0, 1, false},
    {"FKProp", "RunVerify", "yes", FIELD(fkProp.runVerify), 0, 1, false},
    {"General", "Seed", "7", FIELD(general.seed), -1, 7, false},  // -1: the current time
    {"Definition", "RestrictedTypes", "12,15, 20", FIELD(definition.restrictedTypes.count), 0, 3,
     false},
    {"AddDefinition", "RestrictedTypes", "7", FIELD(addDefinition.restrictedTypes.count), 0, 1,
     false},
};

#undef FIELD

// A settings file with every key of the table set to its value.
std::string EveryKeySet() {
    // Rows of one section aren't all adjacent: General, Definition and AddDefinition come up again
    // at the end of the table. Collecting keys by section gives each section a single header.
    std::map<std::string, std::string> sections;
    for (const KeyCase& c : kKeys) sections[c.section] += std::string(c.key) + "=" + c.value + "\n";
    std::string text;
    for (const auto& [section, keys] : sections) text += "[" + section + "]\n" + keys;
    return text;
}

// Copies the first count entries, so that a comparison covers length and order as well as values.
// A count of 0 gives an empty vector.
std::vector<std::int32_t> TypesOf(const RestrictedTypeList& list) {
    return {list.types, list.types + list.count};
}

std::vector<std::string> CorrectionsOf(const LoadGenSettingsRecord& settings) {
    return {settings.corrections.texts, settings.corrections.texts + settings.corrections.count};
}

// Typically a test writes a settings file, reads it into run_.settings and checks the record.
// Within a test the record lives on from one reading to the next, which imitates several starts of
// one process; a case that needs a fresh record must reset it.
class SettingsTest : public LoadGenFixture {
protected:
    // The seed without a Seed value must be the current time of the reading.
    void ExpectSeedIsNow() {
        // This helper does the reading itself, so its callers need none of their own. The clock is
        // taken on both sides because it may move on during the reading: with 1000 before and 1001
        // after, either seed passes.
        const std::int32_t before = crt::time(nullptr);
        ReadLoadGenSettings(run_.settings);
        const std::int32_t after = crt::time(nullptr);
        EXPECT_GE(run_.settings.general.seed, static_cast<std::uint32_t>(before));
        EXPECT_LE(run_.settings.general.seed, static_cast<std::uint32_t>(after));
    }
};

TEST_F(SettingsTest, WithoutAFileEveryKeyHasItsDefault) {
    ExpectSeedIsNow();
    for (const KeyCase& c : kKeys) {
        if (c.byDefault < 0) continue;
        EXPECT_EQ(c.field(run_.settings), c.byDefault) << c.section << " " << c.key;
    }
    EXPECT_STREQ(run_.settings.general.logFolder, "./") << "the current folder";
    EXPECT_EQ(run_.settings.corrections.count, 0);
}

TEST_F(SettingsTest, EveryKeyIsReadFromItsSection) {
    WriteSettings(EveryKeySet());
    ReadLoadGenSettings(run_.settings);
    for (const KeyCase& c : kKeys) {
        EXPECT_EQ(c.field(run_.settings), c.fromFile) << c.section << " " << c.key;
    }
    // The table compares just the length of a list, so its members are checked here; the blank
    // before 20 in the file must not disturb the number.
    EXPECT_EQ(TypesOf(run_.settings.definition.restrictedTypes),
              (std::vector<std::int32_t>{12, 15, 20}));
    EXPECT_EQ(TypesOf(run_.settings.addDefinition.restrictedTypes), std::vector<std::int32_t>{7});
    EXPECT_EQ(run_.settings.corrections.count, 0);
}

// A key removed between two starts of one process keeps what the first start read, except
// the FKProp section, BeforeLog, AutoExit, Seed and the lists, which start afresh.
TEST_F(SettingsTest, ASecondStartKeepsTheValuesOfTheFirstForKeysRemoved) {
    WriteSettings(EveryKeySet());
    ReadLoadGenSettings(run_.settings);
    // The second file keeps the General header but none of its keys. Apart from the seed, what the
    // next reading leaves in the record is therefore a kept value or a default: Diagram Sessions
    // stays at 4, while FKProp Sessions goes from 10 back to 1.
    WriteSettings("[General]\n");
    ExpectSeedIsNow();
    for (const KeyCase& c : kKeys) {
        if (c.byDefault < 0) continue;
        EXPECT_EQ(c.field(run_.settings), c.keptByNextStart ? c.fromFile : c.byDefault)
            << c.section << " " << c.key;
    }
}

TEST_F(SettingsTest, AStartWithTheSameFileReadsTheSameLists) {
    WriteSettings("[Definition]\nRestrictedTypes=12,15, 20\n[AddDefinition]\nRestrictedTypes=3,4\n");
    // The second round reads into the record the first one filled. A reading that added to a list
    // without emptying it would give six types for Definition, not three.
    for (int start = 0; start < 2; ++start) {
        ReadLoadGenSettings(run_.settings);
        EXPECT_EQ(TypesOf(run_.settings.definition.restrictedTypes),
                  (std::vector<std::int32_t>{12, 15, 20}));
        EXPECT_EQ(TypesOf(run_.settings.addDefinition.restrictedTypes),
                  (std::vector<std::int32_t>{3, 4}));
    }
}

TEST_F(SettingsTest, AListEndsAtItsFirstPieceThatIsNoNumberAndAt64) {
    std::string seventy;
    std::vector<std::int32_t> first64;
    for (int i = 1; i <= 70; ++i) {
        seventy += (i > 1 ? "," : "") + std::to_string(i);
        if (i <= 64) first64.push_back(i);
    }
    std::string longNumbers;  // longer than a path: no number may be cut off
    std::vector<std::int32_t> long64;
    // Exactly 64 numbers of six digits with 63 commas make 447 characters, so this case tests the
    // length of the text and not the limit on the count.
    for (int i = 100001; i <= 100064; ++i) {
        longNumbers += (i > 100001 ? "," : "") + std::to_string(i);
        long64.push_back(i);
    }
    // An empty piece, a leading letter and 0 end the list but keep what came before: "12,0,15"
    // gives 12 alone. Digits followed by a letter still count, so "12x,15" goes on to 15, and a
    // negative number is accepted.
    const struct {
        std::string text;
        std::vector<std::int32_t> types;
    } cases[] = {
        {"12,15, 20", {12, 15, 20}},
        {"12,,15", {12}},
        {"x,12", {}},
        {"12,0,15", {12}},
        {"12x,15", {12, 15}},
        {"-3,4", {-3, 4}},
        {"", {}},
        {seventy, first64},
        {longNumbers, long64},
    };
    // The record isn't reset between cases, so an expected empty list also proves that the list of
    // the case before is gone.
    for (const auto& c : cases) {
        WriteSettings("[Definition]\nRestrictedTypes=" + c.text + "\n");
        ReadLoadGenSettings(run_.settings);
        EXPECT_EQ(TypesOf(run_.settings.definition.restrictedTypes), c.types) << c.text;
    }
}

TEST_F(SettingsTest, AYesNoKeyIsOnWhenItsValueBeginsWithY) {
    // The first letter alone decides, in upper or lower case. "1" and "true" therefore leave the
    // flag at 0, although they read like a yes.
    const struct {
        const char* value;
        int flag;
    } cases[] = {{"Y", 1}, {"y", 1}, {"Yes", 1}, {"yes please", 1}, {"N", 0},
                 {"no", 0}, {"1", 0},   {"", 0},      {"true", 0}};
    for (const auto& c : cases) {
        WriteSettings(std::string("[FKProp]\nRunReorg=") + c.value + "\nRunVerify=" + c.value +
                      "\n[General]\nAutoExit=" + c.value + "\n");
        ReadLoadGenSettings(run_.settings);
        EXPECT_EQ(run_.settings.fkProp.runReorg, c.flag) << c.value;
        EXPECT_EQ(run_.settings.fkProp.runVerify, c.flag) << c.value;
        EXPECT_EQ(run_.settings.general.autoExit, c.flag) << c.value;
    }
}

TEST_F(SettingsTest, ThePercentagesOfDefinitionClosesAddUpTo100) {
    // The expected shares follow from settling save first, then cancel, then rename, each within
    // what is left of 100; whatever remains goes to save. With 80, 30 and 5, save keeps 80, cancel
    // is cut to the 20 left and rename gets 0. With 50, 10 and 10, the missing 30 raise save to
    // 80.
    const struct {
        int save, cancel, rename;
        int savedAs, cancelledAs, renamedAs;
    } cases[] = {
        {75, 20, 5, 75, 20, 5},     // already 100
        {50, 10, 10, 80, 10, 10},   // below: the save share takes the rest
        {80, 30, 5, 80, 20, 0},     // above: cancel, then rename, are cut
        {120, 0, 0, 100, 0, 0},     // a save share above 100 is cut to 100
        {60, 60, 60, 60, 40, 0},
        {0, 0, 0, 100, 0, 0},
    };
    for (const auto& c : cases) {
        // All three keys are written each time, since one left out would keep the share of the
        // case before.
        WriteSettings("[Definition]\nSavePercent=" + std::to_string(c.save) +
                      "\nCancelPercent=" + std::to_string(c.cancel) +
                      "\nRenamePercent=" + std::to_string(c.rename) + "\n");
        ReadLoadGenSettings(run_.settings);
        const DefinitionSettings& d = run_.settings.definition;
        EXPECT_EQ(d.savePercent, c.savedAs) << c.save << " " << c.cancel << " " << c.rename;
        EXPECT_EQ(d.cancelPercent, c.cancelledAs) << c.save << " " << c.cancel << " " << c.rename;
        EXPECT_EQ(d.renamePercent, c.renamedAs) << c.save << " " << c.cancel << " " << c.rename;
    }
}

TEST_F(SettingsTest, TheSeedIsTheValueReadOrElseTheCurrentTime) {
    // A seed of 0 in the file is treated like a missing one and replaced by the time.
    WriteSettings("[General]\nSeed=0\n");
    ExpectSeedIsNow();
    WriteSettings("[General]\nSeed=123456\n");
    ReadLoadGenSettings(run_.settings);
    EXPECT_EQ(run_.settings.general.seed, 123456u);
}

TEST_F(SettingsTest, TheLogFolderLosesItsCommentAndEndsInTheSeparator) {
    // The comment starts at the last semicolon, so "/tmp/a;b;c" keeps the folder name "/tmp/a;b".
    // A separator already there isn't doubled, and a value that is all comment leaves the current
    // folder.
    const struct {
        const char* value;
        const char* folder;
    } cases[] = {
        {"/tmp/logs", "/tmp/logs/"},
        {"/tmp/logs/", "/tmp/logs/"},
        {"/tmp/logs;shared folder", "/tmp/logs/"},
        {"/tmp/logs ; shared folder", "/tmp/logs/"},
        {"/tmp/a;b;c", "/tmp/a;b/"},
        {";comment only", "./"},
    };
    for (const auto& c : cases) {
        WriteSettings(std::string("[General]\nLogFolder=") + c.value + "\n");
        ReadLoadGenSettings(run_.settings);
        EXPECT_STREQ(run_.settings.general.logFolder, c.folder) << c.value;
    }
}

using LogFolderTest = LoadGenFixture;  // the separator comes from the string table

TEST_F(LogFolderTest, WhiteSpaceBeforeTheCommentIsCutAndTheSeparatorAppended) {
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"logs \t ;comment", "logs/"},
        {"my logs  ;", "my logs/"},
        {" \t;x", "./"},
        {"logs  ", "logs  /"},  // without a comment nothing is cut
        {"", "./"},
    };
    for (const auto& c : cases) {
        // The buffer starts zeroed and the copy stops one short of its end, because
        // std::string::copy writes no terminator. MakeLogFolder then changes the text in place.
        char folder[kLogFolderSize] = {};
        std::string(c.text).copy(folder, sizeof folder - 1);
        MakeLogFolder(folder, sizeof folder);
        EXPECT_STREQ(folder, c.folder) << '"' << c.text << '"';
    }
}

TEST_F(SettingsTest, APathInTheLogFolderIsRefusedWhenLongerThan259Characters) {
    // The 250 characters leave room for nine more: 12345 and .LOG bring the path to exactly 259,
    // and one more digit makes 260. The folder goes straight into the record, so no separator adds
    // to the length.
    const std::string folder(250, 'f');
    folder.copy(run_.settings.general.logFolder, folder.size());
    run_.settings.general.logFolder[folder.size()] = '\0';
    char path[kLogPathSize];
    EXPECT_TRUE(BuildLogPath(path, run_.settings.general.logFolder, "12345", ".LOG"));
    EXPECT_EQ(std::string(path), folder + "12345.LOG");
    // The buffer still holds the path built above. A refusal has to empty it, or a caller that
    // ignored the result would go on with the old name.
    EXPECT_FALSE(BuildLogPath(path, run_.settings.general.logFolder, "123456", ".LOG"));
    EXPECT_STREQ(path, "") << "refused, not cut";
}

// The run header's line for a setting mended, and for a range whose ends were swapped.
std::string Corrected(const std::string& setting) {
    // The setting text names section and key, then the value read and the value used: "General
    // Reporting 0 1" means that 0 was read and 1 taken.
    return Numbered(kMsgLoadGenSettingCorrected) + " " + setting;
}
std::string Swapped(const std::string& range) {
    // The range text gives the ends as they stood before the swap, so "Definition IntervalMin 200
    // IntervalMax 100" goes with a record holding 100 and 200.
    return Numbered(kMsgLoadGenRangeSwapped) + " " + range;
}

// Values that would divide by zero, overrun a session table or break a draw are mended, each
// with a line for the run's header.
TEST_F(SettingsTest, UnusableValuesAreMendedAndNoted) {
    const struct {
        const char* file;
        // Folds up to three members into one number, so that one column can check a pair or a
        // group. An interval swapped to 100 and 200 becomes 100 * 1000 + 200 = 100200.
        Field field;
        std::int64_t value;
        std::vector<std::string> corrections;
    } cases[] = {
        {"[General]\nReporting=0\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.general.reporting;
         }, 1, {Corrected("General Reporting 0 1")}},
        {"[General]\nLogging=-5\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.general.logging;
         }, 1, {Corrected("General Logging -5 1")}},
        {"[Diagram]\nSessions=20\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             // A session count is held between 0 and 16: 20 becomes 16 here, and in the next two
             // cases -1 becomes 0 while 16 itself passes without a note.
             return s.diagram.sessions;
         }, 16, {Corrected("Diagram Sessions 20 16")}},
        {"[FKProp]\nSessions=-1\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.fkProp.sessions;
         }, 0, {Corrected("FKProp Sessions -1 0")}},
        {"[Refresh]\nSessions=16\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.refresh.sessions;
         }, 16, {}},
        {"[Definition]\nIntervalMin=200\nIntervalMax=100\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.definition.intervalMin * 1000 + s.definition.intervalMax;
         }, 100200, {Swapped("Definition IntervalMin 200 IntervalMax 100")}},
        {"[Diagram]\nDurationMin=300\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             // A swap can also involve a default: no DurationMax is given, so 300 is compared with
             // the default 240, and the result is 240 * 1000 + 300.
             return s.diagram.durationMin * 1000 + s.diagram.durationMax;
         }, 240300, {Swapped("Diagram DurationMin 300 DurationMax 240")}},
        {"[FKProp]\nIntervalMin=60\nIntervalMax=60\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.fkProp.intervalMin * 1000 + s.fkProp.intervalMax;
         }, 60060, {}},
        {"[General]\nReporting=-1\nLogging=0\n[AddDefinition]\nSessions=99\n"
         "[DeleteDefinition]\nIntervalMin=9\nIntervalMax=8\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t { return s.addDefinition.sessions; },
         16,
         {Corrected("General Reporting -1 1"), Corrected("General Logging 0 1"),
          Corrected("AddDefinition Sessions 99 16"),
          Swapped("DeleteDefinition IntervalMin 9 IntervalMax 8")}},
        // Extremes that drew past 32 bits, or never ended a loop.
        {"[Diagram]\nIntervalMax=2147483647\n", [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.diagram.intervalMax;
         }, 2678400, {Corrected("Diagram IntervalMax 2147483647 2678400")}},
        {"[AddDefinition]\nStartDelay=2147483647\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t { return s.addDefinition.startDelay; },
         2678400, {Corrected("AddDefinition StartDelay 2147483647 2678400")}},
        {"[DeleteDefinition]\nStartDelay=-7\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.deleteDefinition.startDelay;
         }, 0, {Corrected("DeleteDefinition StartDelay -7 0")}},
        {"[Definition]\nSavePercent=-2147483648\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t {
             // Two steps meet here. The negative share is raised to 0 and noted, then save takes
             // what the defaults 20 and 5 leave of 100, which gives 75 * 10000 + 20 * 100 + 5 =
             // 752005. Filling up to 100 adds no note.
             return s.definition.savePercent * 10000 + s.definition.cancelPercent * 100 +
                    s.definition.renamePercent;
         }, 752005, {Corrected("Definition SavePercent -2147483648 0")}},
        {"[Browser]\nMaxLevel=2147483647\nOpenNodeMin=-3\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.browser.maxLevel * 1000 + s.browser.openNodeMin;
         }, 64000,
         {Corrected("Browser MaxLevel 2147483647 64"), Corrected("Browser OpenNodeMin -3 0")}},
        {"[Diagram]\nSymbolMin=-5\nSymbolMax=40000\nSymbolMemo=250\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t {
             // The cast makes the first product 64 bits wide, as a minimum above 2147 times
             // 1000000 would overflow 32 bits. Mended to 0, 29999 and 100, the members give 29999
             // * 1000 + 100 = 29999100.
             return std::int64_t{s.diagram.symbolMin} * 1000000 + s.diagram.symbolMax * 1000 +
                    s.diagram.symbolMemo;
         }, 29999100,
         {Corrected("Diagram SymbolMin -5 0"), Corrected("Diagram SymbolMax 40000 29999"),
          Corrected("Diagram SymbolMemo 250 100")}},
        // A minimum above its maximum changes no symbol, as designed: not swapped.
        {"[Diagram]\nSymbolMin=9\nSymbolMax=3\n",
         [](const LoadGenSettingsRecord& s) -> std::int64_t {
             return s.diagram.symbolMin * 1000 + s.diagram.symbolMax;
         }, 9003, {}},
    };
    for (const auto& c : cases) {
        // A reading keeps earlier values for most missing keys, so without this reset a case would
        // start from the settings of the one before, and the Diagram cases that rely on default
        // limits would see other numbers.
        run_.settings = LoadGenSettingsRecord{};
        WriteSettings(c.file);
        ReadLoadGenSettings(run_.settings);
        EXPECT_EQ(c.field(run_.settings), c.value) << c.file;
        EXPECT_EQ(CorrectionsOf(run_.settings), c.corrections) << c.file;
    }
}

TEST_F(SettingsTest, ACorrectionIsNotedOnlyByTheStartThatMadeIt) {
    WriteSettings("[General]\nLogging=0\n");
    ReadLoadGenSettings(run_.settings);
    EXPECT_EQ(run_.settings.corrections.count, 1);
    // With the key gone, this reading starts from the 1 kept in the record. That value is in
    // range, so nothing is mended, and the note of the first reading must be cleared.
    WriteSettings("[General]\n");
    ReadLoadGenSettings(run_.settings);
    EXPECT_EQ(run_.settings.general.logging, 1) << "the mended value is kept";
    EXPECT_EQ(run_.settings.corrections.count, 0);
}

}  // namespace
}  // namespace loadgentest
