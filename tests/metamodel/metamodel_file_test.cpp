// Loading the metamodel file: the shipped file, and files that are damaged or inconsistent.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/kivo_shell.h"
#include "host/metamodel/metamodel.h"
#include "tests/memo/case_name.h"

namespace {

// Writes a metamodel file, makes the library use it and undoes both afterwards. The model is
// shared by the whole process, so a test that loads its own file has to go through this fixture.
class MetamodelFile : public testing::Test {
protected:
    // Without the reset, later tests in the same process would run on the small or damaged model.
    // It also comes before the file is deleted, so the library is no longer set to a path that is
    // about to vanish.
    void TearDown() override {
        kivohost::SetMetamodelFile("");   // back to the file beside the library
        std::remove(path_.c_str());
    }

    // Loads a metamodel file with `text` and returns the load error ("" when none).
    std::string Load(const std::string& text) {
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the library is pointed at it.
        std::ofstream(path_) << text;
        kivohost::SetMetamodelFile(path_);
        const char* error = kivohost::MetamodelLoadError();
        return error == nullptr ? "" : error;
    }

    // One file per process: ctest runs the cases side by side.
    std::string path_ = testing::TempDir() + "metamodel_file_test." + std::to_string(::getpid()) + ".json";
};

// Holds the other members a model needs and ends in a comma, so that the definition types can
// follow directly. The list of system attributes is empty on purpose of the checks below.
constexpr const char* kHead = R"("classes": [{"major": 1, "name": "Diagram"}], "systemAttributes": [],
                                 "relationshipTypes": [{"type": 2, "name": "holds", "reverse": "lies on"}],
                                 "diagramTypes": [], "symbolTypes": [], )";

// Completes the document around the given definition types, so a fault in a case can come from
// that text alone.
std::string Model(const std::string& definitionTypes) {
    return std::string("{") + kHead + "\"definitionTypes\": [" + definitionTypes + "]}";
}

// Runs without Load and so checks the default file, which the other test files rely on.
TEST_F(MetamodelFile, TheShippedFileLoads) {
    EXPECT_EQ(kivohost::MetamodelLoadError(), nullptr);
    EXPECT_TRUE(kivohost::IsKnownType(3, 105));
}

TEST_F(MetamodelFile, AGoodSmallFileReplacesTheModel) {
    // Fetched before the load, so that the last checks read a dictionary of the model that has
    // been replaced. Freeing old dictionaries on a load would break callers that still hold such
    // pointers.
    const TypeDictionary* before = lpDictionaryForMinorType(lpGetCurrAttrData(), 3, 15);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(Load(Model(R"({"minor": 7, "name": "Thing", "attributes": [{"name": "Colour"}]})")), "");
    EXPECT_TRUE(kivohost::IsKnownType(3, 7));
    // The new file replaces the old model and is not merged into it: table type 15 is gone, and
    // attribute 24 falls back to its generic text.
    EXPECT_FALSE(kivohost::IsKnownType(3, 15));
    EXPECT_STREQ(lpGetMinorTypeName(3, 7), "Thing");
    EXPECT_STREQ(lpSysAttr(24), "system attribute 24");
    // What was handed out before stays readable.
    EXPECT_EQ(before->attributeCount, 5);
    EXPECT_STREQ(before->attributes[0]->name, "Description");
}

// The fault is a piece of the expected message, not all of it, so the wording around it may
// change.
struct BadFileCase {
    const char* what;
    std::string text;
    const char* fault;
};

// Takes Load and the cleanup from the fixture and adds the parameter, which TEST_P needs.
class BadMetamodelFile : public MetamodelFile, public testing::WithParamInterface<BadFileCase> {};

// A fault anywhere discards the whole file. Even where type 7 and class 1 are well formed ahead of
// the fault, neither may show up, and the message must name both the fault and the file.
TEST_P(BadMetamodelFile, GivesAModelWithoutTypesAndSaysWhy) {
    const std::string error = Load(GetParam().text);
    EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
    EXPECT_NE(error.find(path_), std::string::npos) << error;
    EXPECT_TRUE(kivohost::MinorTypesOf(3).empty());
    EXPECT_EQ(lpDictionaryForMinorType(lpGetCurrAttrData(), 3, 7), nullptr);
    EXPECT_STREQ(lpGetMajorTypeName(1), "unknown class 1");
}

// The cases built with Model are valid JSON and fail on their content. In the reference case, for
// example, type 7 refers to type 8 of class 3, which the file does not define.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadMetamodelFile,
    testing::Values(
        BadFileCase{"not json", "{ not json", "parse"},
        BadFileCase{"missing member", "{}", "classes"},
        BadFileCase{"minor out of range", Model(R"({"minor": 1387, "name": "Big"})"), "out of range"},
        BadFileCase{"type given twice", Model(R"({"minor": 7, "name": "A"}, {"minor": 7, "name": "B"})"), "twice"},
        BadFileCase{"unknown qualifier", Model(R"({"minor": 7, "name": "A", "qualifiers": ["Owner"]})"),
                    "qualifier"},
        BadFileCase{"unknown reference",
                    Model(R"({"minor": 7, "name": "A", "attributes": [{"name": "R", "type": "reference",
                              "refers": {"major": 3, "minor": 8}}]})"),
                    "unknown type"},
        BadFileCase{"unknown data type", Model(R"({"minor": 7, "name": "A", "attributes": [{"name": "R", "type": "blob"}]})"),
                    "blob"}),
    CaseName<BadFileCase>);

// A file that cannot be opened is reported through the same error text as a damaged one.
TEST_F(MetamodelFile, AMissingFileIsReported) {
    kivohost::SetMetamodelFile(path_ + ".missing");
    const char* error = kivohost::MetamodelLoadError();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("cannot be opened"), std::string::npos);
}

}  // namespace
