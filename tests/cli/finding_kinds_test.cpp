// Every message the module can report has a finding kind, documented in the findings format
// with its number; the kinds of faults are one vocabulary, each name once, and no other line
// takes one of their names.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "cli/findings/finding_kinds.h"
#include "cli/findings/entity_arguments.h"
#include "frame/messages.h"

namespace kivocli {
namespace {

std::string ReadDocument() {
    std::ifstream in(std::string(KIVO_SOURCE_DIR) + "/docs/findings-format.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FindingKinds, EveryCataloguedMessageHasADocumentedKind) {
    const std::string document = ReadDocument();
    ASSERT_FALSE(document.empty());
    for (const MessageFormat& message : kMessageCatalog) {
        const std::string kind = FindingKindName(message.number, "");
        const std::string row = "| " + std::to_string(message.number) + " | `" + kind + "` |";
        EXPECT_NE(document.find(row), std::string::npos) << message.name << ": no row " << row;
    }
}

// A fault's kind may be reported by several messages, but a line that reports no fault never
// takes a fault's name, and no two faults share a name.
TEST(FindingKinds, AFaultKindsNameIsItsOwn) {
    std::set<std::string> faultNames;
    for (const FindingKind* kind : AllFindingKinds()) {
        EXPECT_TRUE(faultNames.insert(kind->name).second) << kind->name << " is two kinds";
    }
    std::map<std::string, int> otherNames;
    for (const MessageFormat& message : kMessageCatalog) {
        if (FindingKindOfMessage(message.number, "") != nullptr) continue;
        if (message.number == kMsgMemoFault) continue;  // its kind depends on its reason
        const std::string name = FindingKindName(message.number, "");
        EXPECT_EQ(faultNames.count(name), 0u) << message.name << " takes a fault's name";
        EXPECT_TRUE(otherNames.emplace(name, message.number).second)
            << name << " names two messages";
    }
}

// How the document words each role, in MessageRole's order.
constexpr const char* kDocumentedRoles[] = {"",
                                            "mends",
                                            "queues",
                                            "mending failed",
                                            "queued deletion done",
                                            "queued deletion failed"};

// The role column of a message's row says what the catalogue says a line of it does.
TEST(FindingKinds, EachMessagesDocumentedRoleIsItsRoleInTheCatalogue) {
    const std::string document = ReadDocument();
    for (const MessageFormat& message : kMessageCatalog) {
        const std::string start = "| " + std::to_string(message.number) + " |";
        const std::size_t at = document.find(start);
        ASSERT_NE(at, std::string::npos) << message.name;
        const std::string row = document.substr(at, document.find('\n', at) - at);
        // | number | kind | arguments | text | role | repair |: the role is the fifth cell.
        std::size_t cell = 0;
        for (int bar = 0; bar < 5; ++bar) cell = row.find('|', cell) + 1;
        const std::size_t end = row.find('|', cell);
        std::string role = row.substr(cell, end - cell);
        role.erase(0, role.find_first_not_of(' '));
        role.erase(role.find_last_not_of(' ') + 1);
        const auto roleIndex = static_cast<std::size_t>(MessageTraitsOf(message.number).role);
        EXPECT_EQ(role, kDocumentedRoles[roleIndex]) << row;
    }
}

TEST(FindingKinds, LinesOfNoCataloguedMessageHaveKindsOfTheirOwn) {
    EXPECT_EQ(FindingKindName(0, ""), "unnumbered");
    EXPECT_EQ(FindingKindName(99999, ""), "unknown-message");
    EXPECT_EQ(FindingKindName(kMsgPassHeader, ""), "pass-header");
    EXPECT_EQ(FindingKindName(kMsgSymbolNamesDiffer, ""), "symbol-name-differs");
    // A memo's fault whose reason is none of the known texts keeps the general kind.
    EXPECT_EQ(FindingKindName(kMsgMemoFault, "something else"), "memo-fault");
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
