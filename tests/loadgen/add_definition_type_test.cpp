// The type an add-definition session draws, and the reference value a created definition's
// reference attributes get when the referenced type's name is long.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/host/records.h"
#include "frame/host/win32.h"
#include "frame/text_helpers.h"
#include "host/metamodel/metamodel.h"
#include "host/platform/platform_locale.h"
#include "loadgen/run/load_run.h"
#include "loadgen/sessions/add_definition_type.h"
#include "loadgen/sessions/reference_value.h"
#include "loadgen/settings/load_gen_settings.h"
#include "tests/frame/temp_settings_file.h"

namespace {

constexpr int kReviewNote = 164;  // a type the metamodel may create, inside an excluded range

class AddDefinitionTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        run_.state.typeTable = kivohost::DefinitionTypeTable();
        crt::srand(11);
    }
    void Restrict(std::vector<int> types) {
        RestrictedTypeList& list = run_.settings.addDefinition.restrictedTypes;
        list.count = static_cast<int>(types.size());
        for (int i = 0; i < list.count; ++i) list.types[i] = types[i];
    }

    LoadRun run_;
};

TEST_F(AddDefinitionTypeTest, ExcludedRangesIncludeBothEnds) {
    const int excluded[] = {141, 190, 435, 484, 501, 550, 551, 600, 612, 661, 698, 797, 843, 1042,
                            1098, 1247};
    const int drawn[] = {1, 140, 191, 434, 485, 500, 601, 611, 662, 697, 798, 842, 1043, 1097,
                         1248, 1386};
    for (int type : excluded) EXPECT_TRUE(IsExcludedFromDraw(type)) << type;
    for (int type : drawn) EXPECT_FALSE(IsExcludedFromDraw(type)) << type;
}

TEST_F(AddDefinitionTypeTest, UnrestrictedDrawGivesEveryCreatableTypeButTheExcludedOnes) {
    std::set<int> expected;
    for (int type : kivohost::MinorTypesOf(kMajorDefinition)) {
        if (type != kReviewNote) expected.insert(type);
    }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int type = DrawAddDefinitionType(run_);
        ASSERT_NE(type, kReviewNote);
        ASSERT_GE(type, 1);
        ASSERT_LE(type, kHighestDrawnType);
        seen.insert(type);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(AddDefinitionTypeTest, RestrictedListTypeIsTakenOnlyWhenItMayBeCreated) {
    const DefinitionTypeEntry* table = kivohost::DefinitionTypeTable();
    std::vector<DefinitionTypeEntry> tableWithout15(table, table + kDefinitionTypeTableSize);
    tableWithout15[15].usable = 0;
    struct Case {
        int type;
        const DefinitionTypeEntry* table;
        int expected;
    };
    const Case cases[] = {
        {15, table, 15},
        {kReviewNote, table, kReviewNote},  // a list knows no excluded ranges
        {1300, table, 0},                   // unknown to the metamodel
        {5000, table, 0},                   // beyond the type table
        {15, tableWithout15.data(), 0},     // the run may not use it
    };
    for (const Case& c : cases) {
        Restrict({c.type});
        run_.state.typeTable = c.table;
        EXPECT_EQ(DrawAddDefinitionType(run_), c.expected) << c.type;
    }
}

TEST_F(AddDefinitionTypeTest, DrawGivesUpAfterItsBound) {
    const std::vector<DefinitionTypeEntry> noneUsable(kDefinitionTypeTableSize);
    run_.state.typeTable = noneUsable.data();
    crt::srand(5);
    EXPECT_EQ(DrawAddDefinitionType(run_), 0);
    // Exactly kMaxTypeDraws values of the run's sequence were taken.
    const int after = crt::rand();
    crt::srand(5);
    for (int i = 0; i < kMaxTypeDraws; ++i) crt::rand();
    EXPECT_EQ(crt::rand(), after);
}

const char kGuidText[] = "0a1b2c3d-0000-4000-8000-00000000abcd";

// Reference values in single-byte and double-byte (Japanese) mode.
class ReferenceTextTest : public ::testing::Test {
protected:
    void UseLanguage(const char* code) {
        settings_ = std::make_unique<TempSettingsFile>(std::string("[intl]\nsLanguage=") + code +
                                                       "\n");
        kivohost::ResetPlatformLocale();
        ResetDbcsMode();
    }
    void TearDown() override {
        settings_.reset();
        kivohost::ResetPlatformLocale();
        ResetDbcsMode();
    }
    static std::string Make(const std::string& name) {
        char out[kReferenceValueSize];
        std::memset(out, 'x', sizeof out);
        MakeReferenceText(name.c_str(), kGuidText, out);
        return out;
    }

    std::unique_ptr<TempSettingsFile> settings_;
};

// Room for the name: 84 bytes less "_", the 36-character GUID and the terminator.
constexpr std::size_t kNameRoom = 46;

TEST_F(ReferenceTextTest, LongTypeNameIsCutSoTheGuidStaysWhole) {
    UseLanguage("ENU");
    const std::string fits(kNameRoom, 'a');
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"Role", "Role_" + std::string(kGuidText)},
        {fits, fits + "_" + kGuidText},
        {fits + "bc", fits + "_" + kGuidText},
    };
    for (const Case& c : cases) EXPECT_EQ(Make(c.name), c.expected) << c.name;
}

TEST_F(ReferenceTextTest, CutNeverSplitsADoubleByteCharacter) {
    UseLanguage("JPN");
    const std::string kanji = "\x82\xA0";  // one character: lead byte, trail byte
    const std::string before(kNameRoom - 1, 'a');
    // The character would straddle the end of the room: it is left out whole.
    EXPECT_EQ(Make(before + kanji + "z"), before + "_" + kGuidText);
    // One byte earlier it fits whole.
    const std::string shorter(kNameRoom - 2, 'a');
    EXPECT_EQ(Make(shorter + kanji + "z"), shorter + kanji + "_" + kGuidText);
}

}  // namespace
