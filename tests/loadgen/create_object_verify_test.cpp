// A definition of every type that may be created, made by LoadGenCreateObject on a small
// encyclopedia, leaves it sound: verification finds no error.
#include <gtest/gtest.h>

#include <string>

#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "host/metamodel/metamodel.h"
#include "loadgen/sessions/load_gen_create_object.h"
#include "tests/loadgen/edit_lock_doubles.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"

namespace {

// Fills a one-definition store and creates a definition of each type that bClassTypeMayBeNewed
// accepts, all while the databases are open. It then closes them, so that verification reads the
// finished store. Both the verifier's result and its report lines are checked.
class CreateObjectVerifyTest : public verifytest::VerifyFixture {};

TEST_F(CreateObjectVerifyTest, EveryCreatableTypeLeavesTheEncyclopediaSound) {
    AddEntity({kMajorDefinition, 22, "Main", 1,
               "[[[GUID]]]\r\n6f9619ff-8b86-d011-b42d-00c04fc964ff\r\n"});
    WriteEncyclopedia();
    // The doubles' state is global, so it is reset here lest settings from an earlier test reach
    // this one.
    loadgentest::gDoubles = loadgentest::EditLockDoubles{};
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 1), 0);
    int created = 0;
    for (int type : kivohost::MinorTypesOf(kMajorDefinition)) {
        if (bClassTypeMayBeNewed(kMajorDefinition, type, 0, 0) == 0) continue;
        const std::string nameText = "n" + std::to_string(type);
        EXPECT_NE(LoadGenCreateObject(kMajorDefinition, type, nameText.c_str(), 1), 0u) << type;
        ++created;
    }
    Close_dB3_Databases(0);
    // If the host refused every type, the checks below would pass on an untouched store.
    ASSERT_GT(created, 0);
    EXPECT_EQ(RunVerify(0), 0);
    for (const std::string& line : lines_) {
        // rfind from position 0 can match only at the start, so this rejects report lines that
        // begin with the indented error message.
        EXPECT_NE(line.rfind("    " + Numbered(kMsgErrorLine), 0), 0u) << line;
    }
}

}  // namespace
