/*
 * Checks the life of an encyclopedia from outside: it is created, attached to a control block,
 * opened, filled by a bulk import and read back. Attaching comes before opening, because it fills
 * the path or name in cb_ that the open call is then given. EncyclopediaWriter works on the
 * location itself, so tests that import first close the databases that CreateAndOpen opened, and
 * nothing it writes counts until Commit. Other tests put missing, foreign or damaged files in
 * place of kivo.db and expect error results, both from attaching and from the lower-level open and
 * read calls.
 */
#include <sqlite3.h>

#include <fstream>

#include "host/settings/host_settings.h"
#include "tests/store/store_fixture.h"

namespace kivotest {
namespace {

using kivohost::EncyclopediaContent;
using kivohost::EncyclopediaWriter;
using kivohost::RawRelationship;
using kivohost::StoreKind;

// Replaces the whole file, since trunc drops what an earlier case left. The temporary stream
// closes at the end of the statement, so the bytes are on disk before the next open.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(StoreTest, AttachFillsTheControlBlock) {
    std::string error;
    // The second argument decides where diagram files go: true here gives filesViaStore 1 after
    // attaching, and false for "Sales" below gives 0.
    ASSERT_TRUE(kivohost::CreateEncyclopedia({false, Folder() + "/"}, true, &error)) << error;
    EXPECT_FALSE(kivohost::CreateEncyclopedia(Location(), false, &error)) << "exists already";
    // Trailing slashes are dropped on the way into the control block: a location ending in "//"
    // gives a storePath equal to Folder().
    ASSERT_TRUE(kivohost::AttachEncyclopedia({false, Folder() + "//"}, &error)) << error;
    EXPECT_EQ(std::string(cb_->storePath), Folder());
    EXPECT_EQ(cb_->storeName[0], '\0');
    // The unary plus passes a promoted copy, because EXPECT_EQ takes its arguments by reference
    // and would otherwise bind to the field itself.
    EXPECT_EQ(+cb_->namedStore, 0);
    EXPECT_EQ(+cb_->filesViaStore, 1);
    EXPECT_EQ(Open_dB3_Databases((Folder() + "/").c_str(), 0, 0, 1), 0);

    // A named encyclopedia is found through the host settings, so the name must be mapped to a
    // database file before it can be created or attached.
    kivohost::OverrideHostSetting(kivohost::kEncyclopediasSection, "Sales", root_ + "/sales.db");
    ASSERT_TRUE(kivohost::CreateEncyclopedia({true, "Sales"}, false, &error)) << error;
    ASSERT_TRUE(kivohost::AttachEncyclopedia({true, "Sales"}, &error)) << error;
    EXPECT_STREQ(cb_->storeName, "Sales");
    EXPECT_STREQ(cb_->storePath, "Sales");
    EXPECT_EQ(+cb_->namedStore, 1);
    EXPECT_EQ(+cb_->filesViaStore, 0);
    EXPECT_EQ(Open_dB3_Databases("Sales", 0, 0, 1), 0);
    // An existing folder is not enough to attach; it has to be an encyclopedia itself.
    EXPECT_FALSE(kivohost::AttachEncyclopedia({false, root_}, &error));
    // Without the override the name leads nowhere, although the database it pointed to has not
    // been deleted.
    kivohost::ClearHostSettingOverrides();
    EXPECT_FALSE(kivohost::AttachEncyclopedia({true, "Sales"}, &error)) << "name no longer known";
    EXPECT_NE(error.find("Sales"), std::string::npos) << error;
}

TEST_F(StoreTest, MissingOrDamagedEncyclopediasAreErrors) {
    std::string error;
    // The folder is made by hand and not by CreateEncyclopedia, so it starts without a kivo.db.
    std::filesystem::create_directories(Folder());
    struct Case {
        const char* what;
        std::string databaseBytes;  // empty: no database file
        // 3 means the folder has no database file, 4 that the file is there but cannot be used as
        // an encyclopedia. A missing folder gives 2, checked after the loop.
        int openResult;
    } cases[] = {
        {"no database", "", 3},
        {"not a database", std::string(4096, 'g'), 4},
        {"a database of something else", "", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before has to go, or "a database of something else" would be
        // created on top of the garbage bytes. Removing a file that does not exist is no error.
        std::filesystem::remove(Folder() + "/kivo.db");
        if (!c.databaseBytes.empty()) WriteBytes(Folder() + "/kivo.db", c.databaseBytes);
        // This case needs a valid SQLite file that lacks the encyclopedia's tables, so SQLite
        // writes it and databaseBytes stays empty.
        if (std::string(c.what) == "a database of something else") {
            sqlite3* db = nullptr;
            sqlite3_open((Folder() + "/kivo.db").c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        EXPECT_FALSE(kivohost::AttachEncyclopedia(Location(), &error));
        EXPECT_NE(error.find(Folder()), std::string::npos) << error;
        // Attaching has just failed, so the path is set by hand to reach the checks that
        // Open_dB3_Databases makes on its own.
        std::strcpy(cb_->storePath, Folder().c_str());
        EXPECT_EQ(Open_dB3_Databases(Folder().c_str(), 0, 0, 1), c.openResult);
    }
    EXPECT_EQ(Open_dB3_Databases((root_ + "/missing").c_str(), 0, 0, 1), 2);
    EXPECT_FALSE(kivohost::AttachEncyclopedia({false, root_ + "/missing"}, &error));
}

// Whether the database has the index that finds the records ending at an entity.
bool HasReverseIndex(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT 1 FROM sqlite_master WHERE type = 'index'"
                       " AND name = 'relationship_reverse'",
                       -1, &s, nullptr);
    // A failed open or prepare leaves the statement null; stepping it then gives an error code and
    // not SQLITE_ROW, so the answer is false.
    const bool present = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return present;
}

// Stores made before the index existed lack it: a writable open adds it, and one that can only
// read the database (its log's files cannot be made) still opens and reads it without.
TEST_F(StoreTest, AStoreWithoutTheReverseIndexOpensAndGetsItWhereItMayBeWritten) {
    struct Case {
        const char* what;
        bool logUnavailable;
        bool indexAfterOpen;
    } cases[] = {{"writable", false, true}, {"log files cannot be made", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework sets the fixture up once per test, so each case renews it by hand to
        // start from an empty store.
        TearDown();
        SetUp();
        CreateAndOpen();
        AddEntity(MakeRecord(1, 3, 15, "Orders"));
        AddEntity(MakeRecord(2, 3, 105, "Order Id"));
        AddRelationships({{2, 1, 40}, {1, 2, 41}});
        // The store must be closed before its folder is renamed and its index dropped by another
        // connection.
        Close_dB3_Databases(0);
        ASSERT_TRUE(HasReverseIndex(Folder() + "/kivo.db")) << "a new store has it";
        // The older store, at a place this process has not opened before.
        const std::string older = root_ + "/older";
        std::filesystem::rename(Folder(), older);
        const std::string path = older + "/kivo.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP INDEX relationship_reverse", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The last connection to close removes the write-ahead log if there is one, which leaves
        // its name free for the folder made below.
        sqlite3_close(db);
        // A folder where the write-ahead log would go: the log cannot be made.
        if (c.logUnavailable) std::filesystem::create_directory(path + "-wal");

        std::string error;
        ASSERT_TRUE(kivohost::AttachEncyclopedia({false, older}, &error)) << error;
        ASSERT_EQ(Open_dB3_Databases(cb_->storePath, 0, 0, 1), 0);
        EntityRecord record{};
        EXPECT_EQ(KIVODBIO_FirstEntityByID(cb_, &record, 2, 0), 0);
        EXPECT_STREQ(record.name, "Order Id");
        Close_dB3_Databases(0);
        // HasReverseIndex opens the file with plain SQLite, which the folder in the log's place
        // would hinder, so it is removed first.
        if (c.logUnavailable) std::filesystem::remove(path + "-wal");
        EXPECT_EQ(HasReverseIndex(path), c.indexAfterOpen);
    }
}

TEST_F(StoreTest, DamagedDatabaseGivesErrorsNotACrash) {
    CreateAndOpen();
    Close_dB3_Databases(0);
    EncyclopediaWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Begin(Location(), &error)) << error;
    // 300 memos of 500 bytes make 150000 bytes of text, enough to spread the database over many
    // pages so that both halves hold data.
    for (DdId id = 1; id <= 300; ++id) {
        const std::string name = "entity " + std::to_string(id);
        ASSERT_TRUE(writer.WriteEntity(MakeRecord(id, 3, 1, name.c_str()), id, &error));
        ASSERT_TRUE(writer.WriteMemo(id, std::string(500, 'm'), &error));
    }
    ASSERT_TRUE(writer.Commit(&error)) << error;
    const std::string path = Folder() + "/kivo.db";
    const std::string sound = FileBytes(path);

    // Both cases keep the first half, and with it the SQLite header. The first leaves the file
    // shorter than it was, the second keeps its length and fills the rest with one byte.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in half", sound.substr(0, sound.size() / 2)},
        {"second half overwritten",
         sound.substr(0, sound.size() / 2) + std::string(sound.size() - sound.size() / 2, '\x5a')},
    };
    std::vector<unsigned char> all(kDefinitionTypeTableSize, 1);
    EntityTypeMask mask{};
    KIVODBIO_FullMask(&mask, nullptr, nullptr, all.data());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        // Either outcome is accepted: the open notices the damage and gives 4, or it succeeds and
        // the reads below have to report it.
        const int opened = Open_dB3_Databases(cb_->storePath, 0, 0, 1);
        if (opened != 0) {
            EXPECT_EQ(opened, 4);
            continue;
        }
        // Opened: the damage shows when the damaged pages are read.
        EntityRecord record{};
        int rc = KIVODBIO_FirstEntity(cb_, &record, "", 0, 0, &mask, 0);
        int delivered = 0;
        // The limit of 400 ends the loop even if damaged pages lead the iteration in a circle. The
        // count rises once per delivered entity, so a complete run would give 300.
        for (; rc == 0 && delivered < 400; ++delivered) {
            rc = KIVODBIO_NextEntity(cb_, &record, "", 0, 0, &mask, 0);
        }
        EXPECT_LT(delivered, 300);
        EXPECT_NE(rc, 0);
        // Entity 290 was among the last written; a lookup by its id must fail and not return a
        // record made from damaged pages.
        EXPECT_NE(KIVODBIO_OneOfEntityByID(cb_, &record, 290, 0), 0);
        Close_dB3_Databases(0);
    }
}

TEST_F(StoreTest, FailedImportWritesNothing) {
    CreateAndOpen();
    Close_dB3_Databases(0);
    std::string error;
    {
        EncyclopediaWriter writer;
        ASSERT_TRUE(writer.Begin(Location(), &error)) << error;
        ASSERT_TRUE(writer.WriteCounters(50, 2, &error));
        ASSERT_TRUE(writer.WriteEntity(MakeRecord(1, 3, 1, "a"), 1, &error));
        ASSERT_TRUE(writer.WriteMemo(1, "memo", &error));
        ASSERT_TRUE(writer.WriteFile("d.dgm", "bytes", &error));
        // File names must stay inside the encyclopedia, so one that climbs to the parent folder is
        // refused.
        EXPECT_FALSE(writer.WriteFile("../d.dgm", "bytes", &error));
        // Reference 0 marks an entity that has no memo, so no text can be stored under it.
        EXPECT_FALSE(writer.WriteMemo(0, "no reference", &error));
        // This encyclopedia lives in a folder and cannot be turned into a named one by an import.
        EXPECT_FALSE(writer.WriteKind(StoreKind::kNamed, &error));
        // The writer ends without Commit.
    }
    EncyclopediaContent content;
    ASSERT_TRUE(kivohost::ReadEncyclopedia(Location(), &content, &error)) << error;
    // The counter still has its value from creation and not the 50 written above, so counters are
    // part of the same transaction as the rows.
    EXPECT_EQ(content.identityCounter0, 0u);
    EXPECT_TRUE(content.entities.empty());
    EXPECT_TRUE(content.memos.empty());
    EXPECT_TRUE(content.files.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/d.dgm"));
}

TEST_F(StoreTest, ImportedContentReadsBackUnchanged) {
    // The two kinds differ in where files are kept, as the last check shows: a.dgm appears in the
    // folder for kDirectory only.
    for (StoreKind kind : {StoreKind::kDirectory, StoreKind::kDirectoryFilesViaStore}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TearDown();
        SetUp();
        CreateAndOpen();
        EncyclopediaContent written;
        written.kind = kind;
        written.identityCounter0 = 1000;
        written.identityCounter1 = 17;
        // An entity with major type 0 and a nonzero host byte must survive too, so an import may
        // not drop or tidy up records it finds odd.
        EntityRecord faulty = MakeRecord(3, 0, 0, "no type");
        faulty.hostBytes8[5] = 0x5A;
        written.entities = {
            {MakeRecord(2, 1, 4, "diagram"), 1}, {faulty, 0}, {MakeRecord(1, 3, 2, "def"), 1}};
        written.memos = {{1, "[[[A]]]\r\nx\r\n"}, {5, "orphan"}};
        // Relationships are taken as they come: an exact duplicate, a deleted one and one between
        // entities that do not exist are all kept, in the order written.
        written.relationships = {
            {1, 2, 17, false}, {1, 2, 17, false}, {2, 1, 16, true}, {9, 9, 300, false}};
        // The explicit length is needed because the content starts with a zero byte; as a plain
        // literal it would become an empty string.
        written.files = {{"a.dgm", std::string("\0\1\2", 3)}, {"error.log", "line\r\n"}};

        EncyclopediaWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Begin(Location(), &error)) << error;
        ASSERT_TRUE(writer.WriteKind(kind, &error)) << error;
        ASSERT_TRUE(writer.WriteCounters(1000, 17, &error));
        for (const auto& e : written.entities)
            ASSERT_TRUE(writer.WriteEntity(e.record, e.memoReference, &error));
        for (const auto& m : written.memos)
            ASSERT_TRUE(writer.WriteMemo(m.reference, m.text, &error));
        for (const auto& r : written.relationships)
            ASSERT_TRUE(writer.WriteRelationship(r, &error));
        for (const auto& f : written.files)
            ASSERT_TRUE(writer.WriteFile(f.name, f.bytes, &error));
        ASSERT_TRUE(writer.Commit(&error)) << error;

        EncyclopediaContent read;
        ASSERT_TRUE(kivohost::ReadEncyclopedia(Location(), &read, &error)) << error;
        EXPECT_EQ(read.kind, kind);
        EXPECT_EQ(read.identityCounter0, 1000u);
        EXPECT_EQ(read.identityCounter1, 17u);
        ASSERT_EQ(read.entities.size(), 3u);
        // Key order: the faulty major type 0 first.
        EXPECT_EQ(std::memcmp(&read.entities[0].record, &faulty, sizeof faulty), 0);
        EXPECT_EQ(+read.entities[1].record.ddId, 2u);
        EXPECT_EQ(read.entities[2].memoReference, 1u);
        ASSERT_EQ(read.memos.size(), 2u);
        EXPECT_EQ(read.memos[1].text, "orphan");
        ASSERT_EQ(read.relationships.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(read.relationships[i].fromEnd, written.relationships[i].fromEnd);
            EXPECT_EQ(read.relationships[i].type, written.relationships[i].type);
            EXPECT_EQ(read.relationships[i].deleted, written.relationships[i].deleted);
        }
        ASSERT_EQ(read.files.size(), 2u);
        EXPECT_EQ(read.files[0].bytes, std::string("\0\1\2", 3));
        EXPECT_EQ(read.files[1].name, "error.log");
        EXPECT_EQ(std::filesystem::exists(Folder() + "/a.dgm"), kind == StoreKind::kDirectory);
    }
}

}  // namespace
}  // namespace kivotest
