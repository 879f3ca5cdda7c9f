// The finding sink: each report line reaches it with the message it was formatted from and
// that message's typed arguments; a line of no catalogued message has number 0; without a
// sink the report is all there is.
#include "frame/kivoverify.h"

#include <string>
#include <vector>

#include "frame/message_notes.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "tests/numbered_message.h"
#include "tests/verify/verify_fixture.h"
#include "verify/report/report_lines.h"

namespace verifytest {
namespace {

// Registers a sink with the verification's report functions and compares what it receives with the
// lines of the report. Collect turns each finding into a Received and appends it to the vector
// passed as context, which is the fixture's received_. The tests format a message into a buffer,
// hand that buffer to a report function and look at the message number and arguments that arrive.
// The fixture starts a pass before it registers the sink and takes the sink away before the base
// class is torn down.
struct Received {
    int pass;
    int kind;
    int number;
    std::string line;
    std::string text;
    std::vector<std::string> arguments;  // "d:5", "u:7", "s:text"
};

void KIVO_STDCALL Collect(const KivoFinding* finding, void* context) {
    // Line and text are copied into strings, so the test can look at them after the finding itself
    // is gone.
    Received received{finding->passNumber, finding->lineKind, finding->messageNumber,
                      finding->line,       finding->text,     {}};
    for (int i = 0; i < finding->argumentCount; ++i) {
        const KivoFindingValue& value = finding->arguments[i];
        if (value.kind == kKivoValueText) {
            received.arguments.push_back(std::string("s:") + value.text);
        } else if (value.kind == kKivoValueUnsigned) {
            // Narrowed to 32 bits without a sign, so a stored -1 would read as u:4294967295 and
            // not as a negative number.
            received.arguments.push_back("u:" +
                                         std::to_string(static_cast<std::uint32_t>(value.integer)));
        } else {
            received.arguments.push_back("d:" + std::to_string(value.integer));
        }
    }
    static_cast<std::vector<Received>*>(context)->push_back(received);
}

class FindingSinkTest : public VerifyFixture {
protected:
    void SetUp() override {
        VerifyFixture::SetUp();
        // Set before StartPass, so the pass begins with warnings enabled.
        options_.warningsEnabled = 1;
        StartPass();
        KivoSetFindingSink(&Collect, &received_);
        // A number other than that of a first pass, so the check for 2 shows that the sink gets
        // the number noted here.
        NoteFindingPass(2);
    }
    void TearDown() override {
        // The sink holds a pointer to received_, which ends with the fixture.
        KivoSetFindingSink(nullptr, nullptr);
        VerifyFixture::TearDown();
    }
    std::vector<Received> received_;
};

TEST_F(FindingSinkTest, EachLineComesWithItsMessageAndTypedArguments) {
    char text[kReportTextSize];
    // The type of the argument decides its kind: DdId{313} arrives as u:313, the plain int 107 as
    // d:107.
    PrintMessage(text, kMsgSymbolNotOnDiagram, DdId{313}, 107, "Clerk", DdId{102});
    ReportError(*pass_, text);
    // Uses the same buffer again, so the next line must be matched to this message and not to the
    // one before.
    FormatMessage(text, 1023, kMsgSymbolNameReplaced, DdId{312}, 2);
    ReportIndentedLine(*pass_, text);
    ReportLine(*pass_, MessageText(kMsgRelationshipsHeading));
    ReportWarningLine(*pass_, "a literal detail");

    ASSERT_EQ(received_.size(), 4u);
    EXPECT_EQ(received_[0].kind, kKivoLineError);
    EXPECT_EQ(received_[0].number, kMsgSymbolNotOnDiagram);
    EXPECT_EQ(received_[0].pass, 2);
    EXPECT_EQ(received_[0].arguments,
              (std::vector<std::string>{"u:313", "d:107", "s:Clerk", "u:102"}));
    // The line equals what the report received, while the text checked next is the message without
    // what the report puts around it.
    EXPECT_EQ(received_[0].line, lines_[0]);
    EXPECT_EQ(received_[0].text, Numbered(kMsgSymbolNotOnDiagram) + " 313 107 Clerk 102");
    EXPECT_EQ(received_[1].kind, kKivoLineIndented);
    EXPECT_EQ(received_[1].number, kMsgSymbolNameReplaced);
    EXPECT_EQ(received_[2].kind, kKivoLinePlain);
    EXPECT_EQ(received_[2].number, kMsgRelationshipsHeading);
    EXPECT_TRUE(received_[2].arguments.empty());
    EXPECT_EQ(received_[3].kind, kKivoLineWarningDetail);
    EXPECT_EQ(received_[3].number, 0);
}

// A line made of the end of a formatting, or of a formatting with a piece appended, is still
// that message; a buffer that was formatted once and then overwritten by other means is not.
TEST_F(FindingSinkTest, OnlyTheFormattingTheLineIsMadeOfCounts) {
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelTypeInvalid, 300);
    // Starts three characters into the buffer, so the message cannot be found by the buffer's
    // first address alone.
    ReportError(*pass_, text + 3);
    PrintMessage(text, kMsgRelTypeInvalid, 301);
    AppendBounded(text, sizeof text, " and more");
    ReportError(*pass_, text);
    PrintMessage(text, kMsgRelTypeInvalid, 302);
    CopyBounded(text, sizeof text, "written over");
    ReportError(*pass_, text);

    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(received_[0].number, kMsgRelTypeInvalid);
    EXPECT_EQ(received_[1].number, kMsgRelTypeInvalid);
    // The appended piece adds no argument: the list still holds just the 301 of the formatting.
    EXPECT_EQ(received_[1].arguments, std::vector<std::string>{"d:301"});
    // The buffer is the same one, but the line no longer comes from the formatting with 302, so it
    // has no message number.
    EXPECT_EQ(received_[2].number, 0);
}

TEST_F(FindingSinkTest, AnUnregisteredSinkIsCalledNoMore) {
    KivoSetFindingSink(nullptr, nullptr);
    char text[kReportTextSize];
    PrintMessage(text, kMsgRelTypeInvalid, 300);
    ReportError(*pass_, text);
    EXPECT_TRUE(received_.empty());
    // The report gets its line with or without a sink.
    EXPECT_EQ(lines_.size(), 1u);
}

}  // namespace
}  // namespace verifytest
