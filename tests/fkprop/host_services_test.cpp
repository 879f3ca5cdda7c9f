// The host services that FK propagation drives: the global records, the mode and region locks
// (also against another process), the reorganization and the key propagation, each on a real
// encyclopedia, which verification then finds sound.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "frame/host/global_records.h"
#include "frame/host/kivo_design.h"
#include "frame/host/kivo_edit.h"
#include "frame/host/kivo_store.h"
#include "frame/kivoverify.h"
#include "host/platform/quit_message.h"
#include "host/propagation/foreign_keys.h"
#include "host/propagation/propagation_memory.h"
#include "host/store/encyclopedia.h"
#include "host/store/store_database.h"
#include "tests/verify/verify_fixture.h"

namespace verifytest {
namespace {

using nlohmann::json;

constexpr DdId kOrders = 201;
constexpr DdId kCustomers = 202;

// The outcome of `body` run in a child process, which ends at once (giving back what it held).
int InChildProcess(const std::function<int()>& body) {
    // The child starts with a copy of this process's memory, and what it changes there stays its
    // own. _exit skips the destructors and exit handlers it inherited from the parent. The result
    // travels as an exit status, so a body should return a small number from 0 up; -1 means that
    // the child did not end by itself.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 0 when a propagation that knows nothing of earlier ones writes nothing, 1 when it writes,
// 2 when it fails.
int WritesOfAPropagationFromScratch() {
    // Forgetting makes the propagation read everything again. Tests that still need this process's
    // memory call the function through InChildProcess, where only the child's copy is forgotten.
    kivohost::propagation::ForgetPropagations();
    const std::uint32_t before = KIVODBIO_GetChangeCount();
    if (DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1) == 0) return 2;
    return KIVODBIO_GetChangeCount() == before ? 0 : 1;
}

// The file is parsed anew at each call, so a test may alter its model without touching another's.
json SampleModel() {
    std::ifstream file(KIVO_SOURCE_DIR "/examples/sample-model.json");
    return json::parse(file);
}

// A column of the sample's kind, with its relationships to its table and its domain.
void AddColumn(json& model, DdId ddId, const std::string& name, const std::string& table,
               DdId tableId, const std::string& nullable) {
    // The number's low byte makes the GUID distinct: 214 is D6 in hex, giving
    // 5A1C00D6-3E2B-4C7D-9A10-B0C0D0E000D6. Columns whose numbers differ by a multiple of 256
    // would share one. The text is 36 characters and its zero, which fits the 40 bytes.
    char guid[40];
    std::snprintf(guid, sizeof guid, "5A1C00%02X-3E2B-4C7D-9A10-B0C0D0E000%02X",
                  static_cast<unsigned>(ddId % 256), static_cast<unsigned>(ddId % 256));
    json memo = json::array();
    for (const auto& [attribute, value] :
         {std::pair<std::string, std::string>{"Parent Name", table}, {"Data Type", "TEXT"},
          {"Length", "8"}, {"Nullable", nullable}, {"Domain", "Identifier"}, {"GUID", guid}}) {
        // The explicit array keeps each attribute as a pair of name and value, in the order
        // listed.
        memo.push_back(json::array({attribute, value}));
    }
    model["entities"].push_back(
        {{"ddId", ddId}, {"major", 3}, {"minor", 105}, {"name", name}, {"memo", memo}});
    // The JSON library takes a list of pairs that each begin with a string as an object, so for
    // column 214 of Customers this adds from 214, to 202, type 40.
    model["relationships"].push_back({{"from", ddId}, {"to", tableId}, {"type", 40}});
    model["relationships"].push_back({{"from", ddId}, {"to", 221}, {"type", 46}});
}

class HostServicesTest : public VerifyFixture {
protected:
    // The model goes through the command-line import in a process of its own, and only then does
    // this process attach to the store, so that the host calls of a test find it complete.
    void ImportModel(const json& model) {
        const std::string file = workFolder_ + "/model.json";
        std::ofstream(file) << model.dump();
        const CommandOutcome outcome =
            RunShellCommand(BuildDir() + "/kivo import " + folder_ + " " + file);
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        std::string error;
        ASSERT_TRUE(kivohost::AttachEncyclopedia({false, folder_}, &error)) << error;
    }
    // A failed ASSERT leaves a test at once, possibly between opening the store and closing it.
    // Closing here, before the base fixture cleans up, covers that case too.
    void TearDown() override {
        Close_dB3_Databases(0);
        VerifyFixture::TearDown();
    }
    std::string MemoOf(DdId ddId) {
        ControlBlock* cb = KIVODBIO_GetControlBlock();
        EXPECT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 0), 0);
        EntityRecord record{};
        std::string memo(kMemoBufferSize, '\0');
        // The memo call takes no entity number: it reads the memo of the entity just found, so the
        // lookup has to come first.
        EXPECT_EQ(KIVODBIO_FirstEntityByID(cb, &record, ddId, 0), 0);
        EXPECT_EQ(KIVODBIO_ReadEntityMemo(cb, memo.data(), 0), 0);
        Close_dB3_Databases(0);
        return memo.c_str();
    }
    std::string ForeignKeysOf(DdId ddId) {
        const std::string memo = MemoOf(ddId);
        char value[256];
        // An entity without the attribute is expected to read as an empty string, which tests use
        // to show that nothing was propagated to it.
        GetAttributeValue(memo.c_str(), kivohost::kForeignKeysAttribute, value, sizeof value);
        return value;
    }
    // Changes an entity's memo through the store's own calls, as an editor of the host does.
    void ChangeMemo(DdId ddId, const char* attribute, const char* value) {
        ControlBlock* cb = KIVODBIO_GetControlBlock();
        ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 0), 0);
        EntityRecord record{};
        std::string memo(kMemoBufferSize, '\0');
        ASSERT_EQ(KIVODBIO_FirstEntityByID(cb, &record, ddId, 0), 0);
        ASSERT_EQ(KIVODBIO_ReadEntityMemo(cb, memo.data(), 0), 0);
        // The attribute may stand in the memo more than once, so it is deleted until the call
        // finds no more. The addition below then leaves exactly one.
        while (bDelAttribute(memo.data(), attribute) != 0) {
        }
        ASSERT_NE(bAddAttribute(memo.data(), kMemoTextLimit, attribute, value), 0);
        EXPECT_EQ(KIVODBIO_ChangeEntity(cb, &record, 1, memo.data(), 0), 0);
        Close_dB3_Databases(0);
    }
    // Runs `change` on the store opened through the store's own calls.
    void WithStore(const std::function<void(ControlBlock*)>& change) {
        // The store is open only while the change runs. A change must therefore not call MemoOf or
        // ChangeMemo, which open and close the store themselves.
        ControlBlock* cb = KIVODBIO_GetControlBlock();
        ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 0), 0);
        change(cb);
        Close_dB3_Databases(0);
    }
    kivohost::EncyclopediaContent Content() {
        kivohost::EncyclopediaContent content;
        std::string error;
        EXPECT_TRUE(kivohost::ReadEncyclopedia({false, folder_}, &content, &error)) << error;
        return content;
    }
};

TEST_F(HostServicesTest, GlobalRecordsNameTheAttachedEncyclopediaAndTheHostTables) {
    ImportModel(SampleModel());
    const auto* session = static_cast<const GlobalSessionRecord*>(Getlp(kGlobalRecordSession));
    ASSERT_NE(session, nullptr);
    const std::int32_t value = session->keyPropagationValue;  // packed: read, never bound
    EXPECT_EQ(value, kivohost::kKeyedDefinitionType);
    ASSERT_NE(session->hostTableA, nullptr);
    ASSERT_NE(session->hostTableB, nullptr);
    EXPECT_NE(session->hostTableA, session->hostTableB);
    const auto* paths = static_cast<const GlobalPathsRecord*>(Getlp(kGlobalRecordPaths));
    ASSERT_NE(paths, nullptr);
    EXPECT_STREQ(paths->encyclopediaPath, folder_.c_str());
    char name[261];
    GetEncyName(name, sizeof name);
    EXPECT_STREQ(paths->reorganizeNote, name);
    // A number without a record gives null, so a caller has to check before it reads fields.
    EXPECT_EQ(Getlp(66), nullptr);

    // The tables are the host's own: verification hands back what they held.
    session->hostTableA[7] = 42;
    std::strcpy(path_, paths->encyclopediaPath);
    EXPECT_EQ(KivoVerify(path_, 0, "Verify Only", 1, 1, nullptr, session->hostTableA,
                         session->hostTableB),
              0);
    EXPECT_EQ(session->hostTableA[7], 42);
}

TEST_F(HostServicesTest, ModeAndRegionLocksHaveOneHolderAcrossProcesses) {
    ImportModel(SampleModel());
    struct LockCase {
        const char* name;
        std::function<bool()> take;
        std::function<void()> give;
    };
    // The two services report success in opposite ways: the mode lock gives nonzero when taken,
    // the region gives 0. The lambdas turn both into true for "taken", so that one loop can test
    // them alike.
    const LockCase cases[] = {
        {"mode", [] { return OpenLockEncyclopediaModeId(1, 9902) != 0; },
         [] { CloseUnlockEncyclopediaModeId(1, 9902); }},
        {"region", [] { return CriticalRegion(1, 7) == 0; },
         [] { EXPECT_EQ(CriticalRegion(0, 7), 0); }},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.take());
        EXPECT_FALSE(c.take()) << "one holder, within the process too";
        // The child is forked while this process holds the lock and tries to take it again; 0
        // means that it was refused.
        EXPECT_EQ(InChildProcess([&] { return c.take() ? 1 : 0; }), 0) << "another process";
        c.give();
        // This child takes the lock and ends without giving it back, which sets up the next check:
        // the end of a process has to release what it held.
        EXPECT_EQ(InChildProcess([&] { return c.take() ? 1 : 0; }), 1) << "given back";
        EXPECT_TRUE(c.take()) << "the child's hold ended with it";
        c.give();
    }
    EXPECT_NE(OpenLockEncyclopediaModeId(1, 9903), 0) << "another id is another lock";
    EXPECT_NE(OpenLockEncyclopediaModeId(2, 9902), 0) << "another mode too";
    // Region 8 was not entered by this test, so leaving it gives 1, where leaving a held region
    // gives 0.
    EXPECT_EQ(CriticalRegion(0, 8), 1) << "a region not entered cannot be left";
}

TEST_F(HostServicesTest, ReorganizationPacksDeletedRecordsAndKeepsEverySoundOne) {
    ImportModel(SampleModel());
    // Enough marked records to fill pages of the database file.
    {
        kivohost::EncyclopediaWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Begin({false, folder_}, &error)) << error;
        // This writes 4000 relationships from Orders, to 5000 up to 8999, each already marked as
        // deleted. They share one transaction, so they arrive together at the commit.
        for (DdId to = 5000; to < 9000; ++to) {
            ASSERT_TRUE(writer.WriteRelationship({kOrders, to, 0, true}, &error)) << error;
        }
        ASSERT_TRUE(writer.Commit(&error)) << error;
    }
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    kivohost::EncyclopediaContent before = Content();
    // Marked relationships are what the reorganization drops, so they are taken out of the
    // expected content. What is left must come back in the same number and order.
    std::erase_if(before.relationships, [](const auto& r) { return r.deleted; });
    const std::string database = folder_ + "/kivo.db";
    const auto sizeBefore = std::filesystem::file_size(database);

    // The encyclopedia lock is held for the whole reorganization and given back with the mode and
    // id that took it.
    ASSERT_NE(bGetLockEncyclopedia(1, 3, 9901), 0);
    EXPECT_EQ(Reorganize_dB3_Databases(cb->storePath, 1, 1, "", 0), 0);
    bGetLockEncyclopedia(0, 3, 9901);

    EXPECT_LT(std::filesystem::file_size(database), sizeBefore);
    const kivohost::EncyclopediaContent after = Content();
    // The sizes are asserted, not merely expected, because the loop below uses one index for both
    // lists and would run past the end of a shorter one.
    ASSERT_EQ(after.relationships.size(), before.relationships.size());
    for (std::size_t i = 0; i < after.relationships.size(); ++i) {
        EXPECT_EQ(after.relationships[i].fromEnd, before.relationships[i].fromEnd);
        EXPECT_EQ(after.relationships[i].toEnd, before.relationships[i].toEnd);
        EXPECT_EQ(after.relationships[i].type, before.relationships[i].type);
        EXPECT_FALSE(after.relationships[i].deleted);
    }
    ASSERT_EQ(after.entities.size(), before.entities.size());
    for (std::size_t i = 0; i < after.entities.size(); ++i) {
        // Comparing the raw bytes covers every field of the record, and also the bytes behind the
        // end of a name.
        EXPECT_EQ(std::memcmp(&after.entities[i].record, &before.entities[i].record,
                              sizeof(EntityRecord)),
                  0);
    }
    ASSERT_EQ(after.memos.size(), before.memos.size());
    for (std::size_t i = 0; i < after.memos.size(); ++i) {
        EXPECT_EQ(after.memos[i].text, before.memos[i].text);
    }
    EXPECT_EQ(after.files.size(), before.files.size());
    EXPECT_EQ(RunVerify(0), 0);
}

TEST_F(HostServicesTest, ReorganizationOfWhatIsNoEncyclopediaGivesTheOpenError) {
    ImportModel(SampleModel());
    const std::string missing = workFolder_ + "/nothing";
    // Two failures are told apart: here the folder does not exist, while below it exists but its
    // kivo.db is not a database.
    EXPECT_EQ(Reorganize_dB3_Databases(missing.c_str(), 1, 1, "", 0),
              kivohost::store::kOpenMissingFolder);
    std::filesystem::create_directories(missing);
    std::ofstream(missing + "/kivo.db") << "not a database";
    EXPECT_EQ(Reorganize_dB3_Databases(missing.c_str(), 1, 1, "", 0),
              kivohost::store::kOpenDamaged);
}

TEST_F(HostServicesTest, PropagationGivesEachChildTheKeyColumnsOfItsParents) {
    json model = SampleModel();
    // Customers gains a second key column and a column that may be empty, which is no key.
    AddColumn(model, 214, "Region Code", "Customers", kCustomers, "No");
    AddColumn(model, 215, "Nickname", "Customers", kCustomers, "Yes");
    ImportModel(model);
    // Kept from before the propagation, so that the whole memo of the parent can be compared and
    // not just its keys.
    const std::string customersMemo = MemoOf(kCustomers);

    // After the definition type come the diagram type, a reserved value and a mode. A result of 0
    // is failure, anything else success.
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    // Each key is written as table, dot, column, and the keys are joined by a comma and a space.
    // Nickname is left out because its Nullable is "Yes".
    EXPECT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id, Customers.Region Code");
    EXPECT_EQ(MemoOf(kCustomers), customersMemo) << "the parent is not changed";
    EXPECT_EQ(RunVerify(0), 0) << "the propagated encyclopedia is sound";

    // The change count is taken after the first propagation, so an equal count after the second
    // proves that no write was made, not even of the same text.
    const std::uint32_t changes = KIVODBIO_GetChangeCount();
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    EXPECT_EQ(KIVODBIO_GetChangeCount(), changes) << "a child that holds its keys is not rewritten";
}

// A propagation that writes many children gives way to the host's quit after a group of
// them is committed: those stay written, and the next propagation writes the rest, leaving
// what one run to its end leaves.
TEST_F(HostServicesTest, QuitEndsThePropagationBetweenTwoGroupsOfWrites) {
    // Enough children for several groups, and small enough that the sanitized kivo generate
    // finds address space under the emulator.
    const CommandOutcome generated = RunShellCommand(
        BuildDir() + "/kivo generate " + folder_ +
        " --diagrams 40 --symbols-per-diagram 30 --definitions 600 --seed 5");
    ASSERT_EQ(generated.status, 0) << generated.output;
    std::string error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia({false, folder_}, &error)) << error;
    const std::uint32_t before = KIVODBIO_GetChangeCount();
    // The request is pending before the propagation starts, yet a first group is still written:
    // the quit takes effect only after a commit, so each call makes some progress.
    kivohost::PostQuitRequest();
    const int stopped = DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1);
    // The request is process-wide state. It is withdrawn before any check, because the propagation
    // below would otherwise be cut short as well.
    kivohost::ForgetQuitRequest();
    EXPECT_EQ(stopped, 0);
    // Counted from the same start, the writes of both calls together must exceed those of the
    // first alone; if they were equal, the first would have finished in spite of the quit.
    const std::uint32_t cut = KIVODBIO_GetChangeCount() - before;
    EXPECT_GT(cut, 0u) << "the first group is written";
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    EXPECT_GT(KIVODBIO_GetChangeCount() - before, cut) << "the rest is written after";
    EXPECT_EQ(WritesOfAPropagationFromScratch(), 0) << "nothing is left to write";
    EXPECT_EQ(RunVerify(0), 0);
}

TEST_F(HostServicesTest, ChangesBetweenTwoPropagationsAreSeenByTheSecond) {
    json model = SampleModel();
    AddColumn(model, 214, "Region Code", "Customers", kCustomers, "No");
    ImportModel(model);
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    ASSERT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id, Customers.Region Code");

    ChangeMemo(214, "Nullable", "Yes");
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    EXPECT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id") << "no longer a key column";

    // This time the child itself is edited and no parent changes, so looking for changed parents
    // alone would miss it.
    ChangeMemo(kOrders, kivohost::kForeignKeysAttribute, "Edited.By Hand");
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    EXPECT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id") << "the child's edit is replaced";
}

// A propagation reuses the lines it read before while the store says none changed; a change
// by another process, written straight into the database, must still be seen.
TEST_F(HostServicesTest, LinesChangedByAnotherProcessAreSeenByTheNextPropagation) {
    ImportModel(SampleModel());
    // This first propagation fills the memory that the later one could wrongly reuse.
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    ASSERT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id");
    ASSERT_EQ(ForeignKeysOf(kCustomers), "");

    // "Placed By" now begins at Customers and ends at Orders.
    const std::string database = folder_ + "/kivo.db";
    ASSERT_EQ(InChildProcess([&] {
                  sqlite3* db = nullptr;
                  if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return 1;
                  const int rc = sqlite3_exec(
                      db,
                      "UPDATE relationship SET to_end = CASE to_end WHEN 301 THEN 302"
                      " ELSE 301 END WHERE from_end = 304 AND type IN (6, 8)",
                      nullptr, nullptr, nullptr);
                  // Exactly two rows have to change. With fewer the line would not be turned
                  // round, and the checks below would not test what they claim.
                  const int changed = sqlite3_changes(db);
                  sqlite3_close(db);
                  return rc == SQLITE_OK && changed == 2 ? 0 : 2;
              }),
              0);
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    // Orders is now the parent, so its two key columns go to Customers.
    EXPECT_EQ(ForeignKeysOf(kCustomers), "Orders.Order Id, Orders.Order Date");
    EXPECT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id") << "no longer a child: kept";
}

// A propagation reads again only what the store's journal names as changed since the last
// one. After each change, a propagation that knows nothing (in a process of its own, which
// forgets what this one learned) must find nothing left to write.
TEST_F(HostServicesTest, APropagationAfterEachChangeLeavesNothingForOneThatReadsEverything) {
    json model = SampleModel();
    AddColumn(model, 214, "Region Code", "Customers", kCustomers, "No");
    ImportModel(model);
    // The closures hold copies of their arguments, since they run later, inside WithStore.
    const auto rename = [](DdId ddId, const char* name) {
        return [ddId, name](ControlBlock* cb) {
            EntityRecord record{};
            ASSERT_EQ(KIVODBIO_FirstEntityByID(cb, &record, ddId, 0), 0);
            // strncpy fills the rest of the given length with zeros, so a shorter name such as
            // "Clients" leaves nothing of "Customers" behind.
            std::strncpy(record.name, name, kEntityNameMax);
            ASSERT_EQ(KIVODBIO_ChangeEntity(cb, &record, 0, nullptr, 0), 0);
        };
    };
    const auto retype = [](DdId ddId, int type) {
        return [ddId, type](ControlBlock* cb) {
            EntityRecord record{};
            ASSERT_EQ(KIVODBIO_FirstEntityByID(cb, &record, ddId, 0), 0);
            // The record holds the type in two fields, and both are set so that they agree, as
            // they do for the column added below.
            record.minorType = static_cast<std::uint16_t>(type);
            record.typeNumber = type;
            ASSERT_EQ(KIVODBIO_ChangeEntity(cb, &record, 0, nullptr, 0), 0);
        };
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The steps build on one another and their order matters: each starts from the store and the
    // memory that the one before left, and the keys expected at the end are the sum of them all.
    const Change changes[] = {
        {"a key column becomes nullable", [&] { ChangeMemo(214, "Nullable", "Yes"); }},
        {"and a key again", [&] { ChangeMemo(214, "Nullable", "No"); }},
        {"the parent is renamed", [&] { WithStore(rename(kCustomers, "Clients")); }},
        {"a key column is renamed", [&] { WithStore(rename(213, "Client Id")); }},
        {"the child's keys are edited by hand",
         [&] { ChangeMemo(kOrders, kivohost::kForeignKeysAttribute, "Edited.By Hand"); }},
        {"a key column is added to the parent",
         [&] {
             WithStore([](ControlBlock* cb) {
                 EntityRecord record{};
                 record.ddId = 216;
                 record.majorType = 3;
                 record.minorType = 105;
                 record.typeNumber = 105;
                 std::strncpy(record.name, "Branch Code", kEntityNameMax);
                 ASSERT_EQ(Add_dB_Entity(cb, &record, "", 0), 0);
                 // A column hangs on its table by a pair of relationships, 41 from the table and
                 // 40 back. Both are added here, and both are deleted again in the next step.
                 ASSERT_EQ(KIVODBIO_AddRelationship(cb, kCustomers, 216, 41, 0, 0), 0);
                 ASSERT_EQ(KIVODBIO_AddRelationship(cb, 216, kCustomers, 40, 0, 0), 0);
             });
             // This comes after WithStore has returned, because ChangeMemo opens and closes the
             // store itself. The column was added with an empty memo and gets its Nullable only
             // here.
             ChangeMemo(216, "Nullable", "No");
         }},
        {"the added column is deleted",
         [&] {
             WithStore([](ControlBlock* cb) {
                 ASSERT_EQ(KIVODBIO_DeleteRelationship(cb, kCustomers, 216, 41, 0), 0);
                 ASSERT_EQ(KIVODBIO_DeleteRelationship(cb, 216, kCustomers, 40, 0), 0);
                 ASSERT_EQ(KIVODBIO_DeleteEntity(cb, 216, 0), 0);
             });
         }},
        {"another process makes a key column nullable",
         [&] {
             EXPECT_EQ(InChildProcess([&] {
                           ChangeMemo(213, "Nullable", "Yes");
                           // A check that fails in the child is recorded only in the child's
                           // memory, so it has to be carried back as the exit status.
                           return ::testing::Test::HasFailure() ? 1 : 0;
                       }),
                       0);
         }},
        {"the child is no table any more", [&] { WithStore(retype(kOrders, 20)); }},
        {"and a table again", [&] { WithStore(retype(kOrders, 15)); }},
    };
    // The propagation before the first change gives the loop a memory to start from; otherwise the
    // first step would be read from scratch.
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
        // Without a kept position the next propagation would read everything, and the loop would
        // pass without testing the journal at all.
        EXPECT_TRUE(kivohost::propagation::PropagationMemoryOf(folder_ + "/kivo.db", 4)
                        .position.has_value())
            << "kept for the next propagation";
        // The child forgets only its own copy of the memory, so this process goes into the next
        // step with what it has learned.
        EXPECT_EQ(InChildProcess(WritesOfAPropagationFromScratch), 0)
            << "1: the propagation missed a change; 2: the one from scratch failed";
    }
    // The parent was renamed to Clients, column 216 came and went, and column 213 was made
    // nullable by the other process, so Region Code (214) is the one key left.
    EXPECT_EQ(ForeignKeysOf(kOrders), "Clients.Region Code") << "after every change";
}

// A copy taken before a propagation wrote a child, put back after it: the copy's journal
// holds where that propagation began but none of its writes, so nothing in it says that the
// child no longer holds what the propagation kept in memory.
TEST_F(HostServicesTest, AnOlderCopyPutBackIsPropagatedFromScratch) {
    json model = SampleModel();
    AddColumn(model, 214, "Region Code", "Customers", kCustomers, "No");
    ImportModel(model);
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    // The copy is taken between this change and the propagation that answers it. In the copy
    // Region Code is already nullable, while Orders still lists it among its keys.
    ChangeMemo(214, "Nullable", "Yes");
    const std::string database = folder_ + "/kivo.db";
    const std::string copy = workFolder_ + "/older-copy.db";
    ASSERT_EQ(InChildProcess([&] {
                  sqlite3* db = nullptr;
                  if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return 1;
                  // VACUUM INTO writes one complete database file, including what may still stand
                  // in the write-ahead log, so the copy needs no companion files.
                  const int rc = sqlite3_exec(db, ("VACUUM INTO '" + copy + "'").c_str(),
                                              nullptr, nullptr, nullptr);
                  sqlite3_close(db);
                  return rc == SQLITE_OK ? 0 : 2;
              }),
              0);
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    ASSERT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id");

    // The companions belong to the database being replaced. They go before the copy is put in
    // place, since a log left behind could be applied to a file it was not written for.
    for (const char* companion : {"-wal", "-shm"}) std::filesystem::remove(database + companion);
    std::filesystem::copy_file(copy, database, std::filesystem::copy_options::overwrite_existing);
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    // Memory says that Orders was already written, but the file put back holds the older two keys.
    // The right value shows that the propagation wrote it again.
    EXPECT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id");
    EXPECT_EQ(InChildProcess(WritesOfAPropagationFromScratch), 0)
        << "1: the propagation missed the copy's state; 2: the one from scratch failed";
}

TEST_F(HostServicesTest, AColumnWhoseMemoIsLostFailsThePropagationAndWritesNothing) {
    ImportModel(SampleModel());
    {
        // Customer Id, Customers' key column, now refers to a memo that is not there.
        ControlBlock* cb = KIVODBIO_GetControlBlock();
        ASSERT_EQ(Open_dB3_Databases(cb->storePath, 0, 0, 0), 0);
        EntityRecord record{};
        ASSERT_EQ(KIVODBIO_FirstEntityByID(cb, &record, 213, 0), 0);
        // The store is closed before the writer begins its own transaction on the same
        // encyclopedia.
        Close_dB3_Databases(0);
        kivohost::EncyclopediaWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Begin({false, folder_}, &error)) << error;
        // The record is written back as it was read; only the memo number changes, to one that
        // leads to no memo.
        ASSERT_TRUE(writer.WriteEntity(record, 9999, &error)) << error;
        ASSERT_TRUE(writer.Commit(&error)) << error;
    }
    // Taken after the damage was done, so that the comparison covers the propagation's writes
    // alone.
    const std::uint32_t changes = KIVODBIO_GetChangeCount();
    EXPECT_EQ(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    EXPECT_EQ(KIVODBIO_GetChangeCount(), changes);
}

TEST_F(HostServicesTest, PropagationReplacesWhatTheChildHeldBefore) {
    json model = SampleModel();
    for (json& entity : model["entities"]) {
        if (entity["ddId"] != kOrders) continue;
        // The child comes out of the import already holding a key that no parent has.
        entity["memo"].push_back(json::array({"Foreign Keys", "Stale.Key"}));
    }
    ImportModel(model);
    ASSERT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0);
    const std::string memo = MemoOf(kOrders);
    EXPECT_EQ(ForeignKeysOf(kOrders), "Customers.Customer Id");
    // ForeignKeysOf gives a single value, so the whole memo is searched as well: a second, stale
    // attribute would not show there.
    EXPECT_EQ(memo.find("Stale.Key"), std::string::npos);
    EXPECT_EQ(RunVerify(0), 0);
}

TEST_F(HostServicesTest, PropagationWithoutWorkOrWithoutAStore) {
    ImportModel(SampleModel());
    const std::uint32_t changes = KIVODBIO_GetChangeCount();
    // Having nothing to do is a success. Type 26 is accepted although the sample has no such
    // diagram, whereas 999 below is refused as a type.
    EXPECT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 26, 0, 1), 0)
        << "no diagram of the type: nothing to propagate";
    EXPECT_NE(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 10, 0, 1), 0)
        << "lines between definitions of other types carry no keys";
    EXPECT_EQ(KIVODBIO_GetChangeCount(), changes);
    EXPECT_EQ(ForeignKeysOf(kOrders), "");

    struct Refused {
        int diagramType, reserved, mode;
    };
    // Each case spoils one argument of the call that works (4, 0, 1): an unknown type, a negative
    // type, a reserved value other than 0, and mode 0.
    for (const Refused& r : {Refused{999, 0, 1}, Refused{-1, 0, 1}, Refused{4, 1, 1},
                             Refused{4, 0, 0}}) {
        EXPECT_EQ(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, r.diagramType, r.reserved,
                                       r.mode),
                  0);
    }
    // The process is still attached, but the database file is gone. That must be reported as
    // failure and not pass for an encyclopedia without work.
    std::filesystem::remove(folder_ + "/kivo.db");
    EXPECT_EQ(DoFksForEncyclopedia(kivohost::kKeyedDefinitionType, 4, 0, 1), 0)
        << "no encyclopedia to open";
}

}  // namespace
}  // namespace verifytest
