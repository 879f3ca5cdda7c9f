// Every message the module can report has a finding kind, and every kind is documented in
// the findings format with its number.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli/findings/message_roles.h"
#include "frame/messages.h"

namespace kivocli {
namespace {

std::string ReadDocument() {
    std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/docs/findings-format.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FindingKinds, EveryCataloguedMessageHasADocumentedKindOfItsOwn) {
    const std::string document = ReadDocument();
    ASSERT_FALSE(document.empty());
    std::set<std::string> kinds;
    for (const MessageFormat& message : kMessageCatalog) {
        const std::string kind = FindingKindOf(message.number);
        EXPECT_TRUE(kinds.insert(kind).second) << kind << " names two messages";
        const std::string row = "| " + std::to_string(message.number) + " | `" + kind + "` |";
        EXPECT_NE(document.find(row), std::string::npos) << message.name << ": no row " << row;
    }
}

TEST(FindingKinds, LinesOfNoCataloguedMessageHaveKindsOfTheirOwn) {
    EXPECT_EQ(FindingKindOf(0), "unnumbered");
    EXPECT_EQ(FindingKindOf(99999), "unknown-message");
    EXPECT_EQ(FindingKindOf(kMsgSymbolNamesDiffer), "symbol-names-differ");
}

TEST(FindingKinds, IdentityCountersAreNoEntities) {
    const KivoFindingValue values[] = {{kKivoValueUnsigned, 900, nullptr},
                                       {kKivoValueUnsigned, 245, nullptr},
                                       {kKivoValueText, 0, "x"}};
    KivoFinding finding{};
    finding.argumentCount = 3;
    finding.arguments = values;
    EXPECT_EQ(EntityArgumentsOf(kMsgIdAboveCounter, finding), std::vector<int>{0});
    EXPECT_TRUE(EntityArgumentsOf(kMsgIdentityCounters, finding).empty());
    EXPECT_EQ(EntityArgumentsOf(kMsgRelToEndMissing, finding), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace kivocli
