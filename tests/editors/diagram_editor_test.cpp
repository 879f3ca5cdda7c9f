// The host's diagram editor: what it opens and refuses, the lock that other editors (of this
// process and of others) meet, marking and saving symbols so that the store and the
// diagram's file still agree, and the failures of its calls.
#include <filesystem>
#include <fstream>
#include <functional>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_store.h"
#include "host/store/lock_files.h"
#include "tests/platform/child_process.h"
#include "tests/editors/editor_fixture.h"

namespace editortest {
namespace {

using testprocess::ChildProcess;

// The result of KivoS_OpenDiagram in another process.
int OpenInChild(DdId ddId) {
    // The child's exit result is that of its open call. A child that did not start gives -1, so
    // the caller's comparison with an expected open result fails instead of waiting for it.
    ChildProcess child([ddId] { return KivoS_OpenDiagram(ddId, 0, 0); });
    if (!child.started()) return -1;
    child.WaitReady();
    return child.Finish();
}

// Tests the lock by taking it, and gives it back at once so that the check itself does not block a
// later open. When the lock cannot be taken there is nothing to release.
bool LockIsFree(DdId ddId) {
    const std::string lock = kivohost::store::EntityLockName(ddId);
    if (!kivohost::store::TakeStoreLock(lock)) return false;
    kivohost::store::ReleaseStoreLock(lock);
    return true;
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

constexpr DdId kBareWithFile = 900;
constexpr DdId kBareWithoutFile = 910;
constexpr DdId kLooseSymbol = 911;

class DiagramEditorTest : public EditorFixture {
protected:
    // A test may end with a sample diagram still open, as the failed save does. It is closed here
    // before the base class closes the databases. Only the two sample diagrams are looked for, so
    // a test that opens another must close it itself.
    void TearDown() override {
        for (DdId ddId : {kOrdersDiagram, kHandlingDiagram}) {
            KivoWindow window = hFindWindowById(ddId);
            if (window != 0) CloseDiagram(&window);
        }
        EditorFixture::TearDown();
    }
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    // After a failed open the caller may get 0, and so has to check the window before using it.
    KivoWindow Open(DdId ddId) {
        EXPECT_EQ(KivoS_OpenDiagram(ddId, 0, 0), kDiagramOpened);
        return hFindWindowById(ddId);
    }
};

TEST_F(DiagramEditorTest, OpensTheDiagramWithItsSymbolsAndTellsItsType) {
    Json model = SampleModel();
    AddBareDiagram(&model, kBareWithFile, "BARE.DGX");
    // A diagram without a file: its symbols are those the store relates to it.
    AddBareDiagram(&model, kBareWithoutFile, "");
    // The symbol is tied to its diagram by the relationship of type 2 alone, since no diagram file
    // lists it. That gives the count of 1 expected below.
    model["entities"].push_back({{"ddId", kLooseSymbol}, {"major", 2}, {"minor", 423},
                                 {"name", "Loose"}});
    model["relationships"].push_back({{"from", kBareWithoutFile}, {"to", kLooseSymbol},
                                      {"type", 2}});
    CreateEncyclopedia(model);
    struct Case {
        DdId diagram;
        int symbols;
        const char* minorType;
    };
    for (const Case& c : {Case{kOrdersDiagram, 4, "4"}, Case{kBareWithFile, 0, "10"},
                          Case{kBareWithoutFile, 1, "10"}}) {
        SCOPED_TRACE(c.diagram);
        KivoWindow window = Open(c.diagram);
        ASSERT_NE(window, 0u);
        // With symbol number 0 the call returns the number of symbols: 4 from ORDERS.DGX, 0 from
        // the empty file and 1 through the relationship.
        EXPECT_EQ(iDirtySymbol(&window, 0, 0), c.symbols);
        // Filled beforehand so that a call that reports success without writing the text fails the
        // comparison.
        char field[5] = "xxxx";
        EXPECT_EQ(GetDiagramField(&window, kDiagramFieldMinorType, field, sizeof field), 0);
        EXPECT_STREQ(field, c.minorType);
        EXPECT_EQ(CloseDiagram(&window), 0);
        EXPECT_EQ(hFindWindowById(c.diagram), 0u);
    }
}

TEST_F(DiagramEditorTest, OpenFailsOnWhatIsNoReadableDiagramAndKeepsNoLock) {
    struct Case {
        const char* what;
        DdId ddId;
        std::function<void(const std::string&)> damage;
        int result;
    };
    // For cases that fail by their ddId alone, with the store left intact.
    const auto none = [](const std::string&) {};
    const std::vector<Case> cases = {
        {"no entity", 999, none, kDiagramMissing},
        {"a definition", kSampleDefinition, none, kDiagramMissing},
        {"file missing", kOrdersDiagram,
         [](const std::string& ency) { std::filesystem::remove(ency + "/ORDERS.DGX"); },
         kDiagramUnreadable},
        {"file ends inside a record", kOrdersDiagram,
         [](const std::string& ency) {
             // Cutting three bytes off the end keeps the file present but leaves its last record
             // incomplete, which separates this case from the missing file.
             std::filesystem::resize_file(ency + "/ORDERS.DGX",
                                          std::filesystem::file_size(ency + "/ORDERS.DGX") - 3);
         },
         kDiagramUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a newly written store, as the damage done by the one before would
        // otherwise carry over.
        std::filesystem::remove_all(ency_);
        CreateEncyclopedia(SampleModel());
        c.damage(ency_);
        EXPECT_EQ(KivoS_OpenDiagram(c.ddId, 0, 0), c.result);
        EXPECT_EQ(hFindWindowById(c.ddId), 0u);
        // An open that fails after taking the lock must release it, or the diagram would stay
        // refused to other editors.
        EXPECT_TRUE(LockIsFree(c.ddId));
    }
}

TEST_F(DiagramEditorTest, AnOpenDiagramIsRefusedToEveryOtherEditorUntilClosed) {
    CreateEncyclopedia(SampleModel());
    {
        // Another process holds the diagram open.
        ChildProcess other([] { return KivoS_OpenDiagram(kOrdersDiagram, 0, 0); });
        ASSERT_TRUE(other.started());
        // The refusals below mean something only once the child has made its open call, hence the
        // wait before the first of them.
        other.WaitReady();
        EXPECT_EQ(KivoS_OpenDiagram(kOrdersDiagram, 0, 0), kDiagramLocked);
        EXPECT_EQ(hFindWindowById(kOrdersDiagram), 0u);
        EXPECT_EQ(KivoS_OpenDiagram(kHandlingDiagram, 0, 0), kDiagramOpened)
            << "other diagrams stay free";
        // The child never calls CloseDiagram, yet the open after this block must succeed: its lock
        // may not outlive the process.
        EXPECT_EQ(other.Finish(), kDiagramOpened);
    }
    KivoWindow window = Open(kOrdersDiagram);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(KivoS_OpenDiagram(kOrdersDiagram, 0, 0), kDiagramLocked) << "a second editor here";
    EXPECT_EQ(OpenInChild(kOrdersDiagram), kDiagramLocked);
    // The refused second open must not replace or close the window of the first.
    EXPECT_EQ(hFindWindowById(kOrdersDiagram), window);

    EXPECT_EQ(CloseDiagram(&window), 0);
    EXPECT_EQ(OpenInChild(kOrdersDiagram), kDiagramOpened);
}

// The parameter chooses where diagram files live: false leaves the model as it is, with files in
// the folder, and true sets filesViaStore to keep them in the database.
class DiagramSaveTest : public DiagramEditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DiagramSaveTest, SavedSymbolsAndMemosAgreeInStoreAndFileAndVerify) {
    Json model = SampleModel();
    if (GetParam()) model["store"]["filesViaStore"] = true;
    CreateEncyclopedia(model);
    // Readings taken before the save, against which the checks below tell changed symbols from
    // untouched ones.
    const std::int32_t untouched = StoredTimeStamp(303);
    const std::string unchangedMemo = StoredMemo(302);
    const std::string fileBefore = DiagramFile("ORDERS.DGX");

    KivoWindow window = Open(kOrdersDiagram);
    ASSERT_NE(window, 0u);
    // Symbols are numbered from 1 in file order, so 1 is 301 and 2 is 302. The last argument says
    // whether the memo changed too: 301 must gain a revision, while 302 gets a new time stamp but
    // keeps its memo.
    EXPECT_EQ(iDirtySymbol(&window, 1, 1), 0);
    EXPECT_EQ(iDirtySymbol(&window, 2, 0), 0);
    DdId saved = 0;
    ASSERT_EQ(SaveDiagram(&window, &saved), 0);
    EXPECT_EQ(saved, kOrdersDiagram);

    std::string memo = StoredMemo(301);
    EXPECT_NE(memo.find("[[[Revision]]]\r\n1\r\n"), std::string::npos) << memo;
    EXPECT_EQ(StoredMemo(302), unchangedMemo);
    EXPECT_GT(StoredTimeStamp(302), 0) << "a changed symbol gets the time of its save";
    EXPECT_EQ(StoredTimeStamp(303), untouched);
    std::string file = DiagramFile("ORDERS.DGX");
    EXPECT_NE(file, fileBefore);
    EXPECT_NE(file.find(memo), std::string::npos) << "the file holds the store's memo";

    // Saved again: the revision counts on, and nothing is marked twice.
    EXPECT_EQ(iDirtySymbol(&window, 1, 1), 0);
    ASSERT_EQ(SaveDiagram(&window, &saved), 0);
    memo = StoredMemo(301);
    EXPECT_NE(memo.find("[[[Revision]]]\r\n2\r\n"), std::string::npos) << memo;
    // The counter is replaced in place. A save that appended a new attribute would still pass the
    // search for revision 2, but would leave two occurrences here.
    EXPECT_EQ(Occurrences(memo, "Revision"), 1u);
    file = DiagramFile("ORDERS.DGX");
    EXPECT_NE(file.find(memo), std::string::npos);
    EXPECT_EQ(Occurrences(file, "Revision"), 1u);

    ASSERT_EQ(CloseDiagram(&window), 0);
    EXPECT_EQ(Verify(), 0) << ::testing::PrintToString(reportLines_);
}

INSTANTIATE_TEST_SUITE_P(FilesInFolderAndInDatabase, DiagramSaveTest, ::testing::Bool());

TEST_F(DiagramEditorTest, AFailedSaveLeavesStoreAndFileAsTheyWere) {
    CreateEncyclopedia(SampleModel());
    // Read before the diagram is opened, so that the comparisons at the end are with the state
    // before any editing.
    const std::string memoBefore = StoredMemo(301);
    const std::string fileBefore = DiagramFile("ORDERS.DGX");
    const std::int32_t diagramBefore = StoredTimeStamp(kOrdersDiagram);
    KivoWindow window = Open(kOrdersDiagram);
    ASSERT_NE(window, 0u);
    iDirtySymbol(&window, 1, 1);
    iDirtySymbol(&window, 2, 1);
    // Someone else deletes the second symbol: its write fails after the first one's.
    ASSERT_EQ(Open_dB3_Databases(ency_.c_str(), 0, 0, 0), 0);
    // The deletion goes through the store's own calls while the window stays open, so the editor
    // still has 302 marked when it saves.
    ASSERT_EQ(KIVODBIO_DeleteEntity(KIVODBIO_GetControlBlock(), 302, 0), 0);
    ASSERT_EQ(Close_dB3_Databases(0), 0);

    DdId saved = 0;
    EXPECT_EQ(SaveDiagram(&window, &saved), kEditorSaveFailed);
    EXPECT_EQ(saved, 0u);
    // The write of 301 came before the failing one, so its unchanged memo shows that the whole
    // save was undone and not just stopped.
    EXPECT_EQ(StoredMemo(301), memoBefore);
    EXPECT_EQ(StoredTimeStamp(kOrdersDiagram), diagramBefore);
    EXPECT_EQ(DiagramFile("ORDERS.DGX"), fileBefore);
}

TEST_F(DiagramEditorTest, CallsRefuseWhatTheyDoNotTake) {
    CreateEncyclopedia(SampleModel());
    KivoWindow window = Open(kOrdersDiagram);
    ASSERT_NE(window, 0u);
    // The diagram has four symbols, so 5 is the first number past the end.
    EXPECT_EQ(iDirtySymbol(&window, 5, 0), kEditorBadArgument);
    EXPECT_EQ(iDirtySymbol(&window, -1, 0), kEditorBadArgument);
    char field[5] = "xxxx";
    EXPECT_EQ(GetDiagramField(&window, 12, field, sizeof field), kEditorBadArgument);
    // The text "4" needs two bytes with its terminator. With a size of 1 the call fails but still
    // leaves a terminated, empty string in place of the earlier content.
    EXPECT_EQ(GetDiagramField(&window, kDiagramFieldMinorType, field, 1), kEditorTooSmall);
    EXPECT_STREQ(field, "");

    // A copy of the handle, because CloseDiagram takes the window by pointer and may change it.
    // The calls below need the old value.
    KivoWindow closed = window;
    ASSERT_EQ(CloseDiagram(&window), 0);
    DdId saved = 0;
    // Asking a closed window for its symbol count gives 0 and no error, whereas marking a symbol
    // in it is refused.
    EXPECT_EQ(iDirtySymbol(&closed, 0, 0), 0) << "no symbols";
    EXPECT_EQ(iDirtySymbol(&closed, 1, 0), kEditorNotOpen);
    EXPECT_EQ(SaveDiagram(&closed, &saved), kEditorNotOpen);
    EXPECT_EQ(CloseDiagram(&closed), kEditorNotOpen);
    EXPECT_EQ(GetDiagramField(&closed, kDiagramFieldMinorType, field, sizeof field),
              kEditorNotOpen);
    EXPECT_EQ(CloseDiagram(nullptr), kEditorNotOpen);
}

}  // namespace
}  // namespace editortest
