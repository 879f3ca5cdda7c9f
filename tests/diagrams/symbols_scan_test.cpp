// The diagram branch of the entity scan: the file name from the memo, which diagrams get
// their file verified, a file that fails the pass, and the scan going on after repairs.
#include <string>

#include "tests/diagrams/reader_records.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"

namespace diagramtest {
namespace {

using verifytest::kDiagramType;
using verifytest::kSymbolType;

// Runs whole verify passes over small encyclopedias and counts lines of the report. A diagram's
// memo names its file, which the scan looks for in the encyclopedia's folder; the tests cover
// names it refuses, a diagram type whose file is not opened, a missing file, and files whose
// symbols the store lacks. Entities are added before WriteEncyclopedia, and RunVerify comes after
// the files are written, with 1 to repair and 0 to report only.
constexpr int kLumoDiagramType = 40;

// A diagram's memo naming its file, with the GUID that every such diagram carries.
std::string FileNameMemo(const std::string& name, DdId ddId) {
    // The ddId becomes the end of the GUID, so it must be a single digit: 11 characters of the
    // last group stand here and 12 are needed.
    return "[[[DGX File Name]]]\r\n" + name + "\r\n[[[GUID]]]\r\n5A1C0001-3E2B-4C7D-9A10-B0C0D0E0000" +
           std::to_string(ddId) + "\r\n";
}

class DiagramScanTest : public verifytest::VerifyFixture {
protected:
    void WriteDiagramFile(const std::string& name, const std::string& records) {
        // Adds the records that a file needs at both ends, so a test passes only what lies
        // between; an empty string still makes a complete file.
        WriteFile(folder_ + "/" + name, LeadingRecords() + records + EndRecord());
    }
};

struct FileNameCase {
    const char* label;
    std::string fileName;
    bool named;               // 50957 rather than 50958
};

class DiagramFileNameScanTest : public DiagramScanTest,
                                public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(DiagramFileNameScanTest, OnlyAPlainShortNameIsVerified) {
    const FileNameCase& c = GetParam();
    AddEntity({kMajorDiagram, kDiagramType, "D", 1, FileNameMemo(c.fileName, 1)});
    WriteEncyclopedia();
    WriteDiagramFile("OUTSIDE.DGX", "");
    WriteDiagramFile("ABCDEFGHI.DGX", "");

    RunVerify(0);

    // Exactly one of the two lines must appear: the file line for an accepted name or the
    // missing-name error for a refused one.
    EXPECT_EQ(
        CountLines(Numbered(kMsgDiagramFile) + " " + c.fileName + " 1 D Data Model Diagram 4"),
        c.named ? 1 : 0);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDiagramNoFileName) +
                         " 1 D Data Model Diagram 4"),
              c.named ? 0 : 1);
    // A refused name must not even be tried, so no failed opening is reported.
    EXPECT_EQ(CountErrors(kMsgDiagramFileNotOpened), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DiagramFileNameScanTest,
    ::testing::Values(FileNameCase{"ThirteenCharacters", "ABCDEFGHI.DGX", true},
                      FileNameCase{"FourteenCharacters", "ABCDEFGHIJ.DGX", false},
                      FileNameCase{"ParentFolder", "../ency/A.DGX", false},
                      FileNameCase{"Absolute", "/tmp/A.DGX", false},
                      FileNameCase{"Drive", "C:A.DGX", false}),
    [](const ::testing::TestParamInfo<FileNameCase>& info) { return std::string(info.param.label); });

TEST_F(DiagramScanTest, ALumoDiagramHasNoFileToRead) {
    AddEntity({kMajorDiagram, kLumoDiagramType, "Map", 1, FileNameMemo("MAP.DGX", 1)});
    WriteEncyclopedia();

    // MAP.DGX is never written, yet the pass succeeds and still prints the name.
    EXPECT_EQ(RunVerify(0), 0);
    EXPECT_EQ(CountLines(Numbered(kMsgDiagramFile) + " MAP.DGX 1 Map "), 1);
    EXPECT_EQ(CountErrors(kMsgDiagramFileNotOpened), 0);
}

TEST_F(DiagramScanTest, AMissingFileFailsThePass) {
    AddEntity({kMajorDiagram, kDiagramType, "D", 2, FileNameMemo("GONE.DGX", 2)});
    WriteEncyclopedia();

    EXPECT_EQ(RunVerify(0), -1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgDiagramFileNotOpened) + " " +
                         folder_ + "/GONE.DGX"),
              1);
    EXPECT_EQ(CountLines(Numbered(kMsgPassFailed)), 1);
}

// Repairs write to the store while the scan iterates it: the scan must go on with the
// entities after the diagram, and the next pass finds everything mended.
TEST_F(DiagramScanTest, RepairsKeepTheScanGoingAndMendTheFilesSymbols) {
    AddEntity({kMajorDiagram, kDiagramType, "A", 1, FileNameMemo("A.DGX", 1)});
    AddEntity({kMajorDiagram, kDiagramType, "B", 2, FileNameMemo("B.DGX", 2)});
    WriteEncyclopedia();
    // Symbols 10 and 11 exist in the files alone, so both diagrams cause writes to the store
    // during the scan.
    WriteDiagramFile("A.DGX", SymbolRecord({1, 10, "Lost", kSymbolType}) +
                                  MemoRecords("[[[Note]]]\r\nkept\r\n", 1));
    WriteDiagramFile("B.DGX", SymbolRecord({1, 11, "Also lost", kSymbolType}) +
                                  MemoRecords("[[[Note]]]\r\nalso\r\n", 1));

    RunVerify(1);

    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgSymbolNotInStore) + " Lost "), 1);
    EXPECT_EQ(CountLines("    " + Numbered(kMsgErrorLine, kMsgSymbolNotInStore) + " Also lost "),
              1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgSymbolEntityWritten) + " 10 1"), 1);
    EXPECT_EQ(CountLines("        " + Numbered(kMsgSymbolEntityWritten) + " 11 1"), 1);
    // One line per pass; losing B after the repairs for A would leave fewer.
    EXPECT_EQ(CountLines(Numbered(kMsgDiagramFile) + " B.DGX 2 B "), 2)
        << "the scan goes on after diagram A";
    EXPECT_EQ(CountLines(Numbered(kMsgSymbolsHeading)), 2)
        << "the symbols after the diagrams, in both passes";
    // The store starts with the 2 diagrams. The total of 4 in both passes shows that the first
    // pass already counts the 2 symbols it has added itself.
    EXPECT_EQ(CountLines(Numbered(kMsgEntityCounts) + " 4 2 0 2 4"), 2);
    EXPECT_EQ(CountLines(Numbered(kMsgRepairDone)), 1) << "ends repaired";
}

}  // namespace
}  // namespace diagramtest
