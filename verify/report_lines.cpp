/*
 * Writes the report lines of a run whose options and counters live in the shared VerifyRun, so the
 * functions take only the text. Each builds its line and passes it to WriteLine, which shows it,
 * logs it if the run asks for that, and gives the sink both the finished line and the bare text.
 */
#include "verify/report_lines.h"

#include "frame/host/kivo_design.h"
#include "frame/messages.h"
#include "verify/message_notes.h"
#include "verify/report_format.h"
#include "verify/verify_log.h"
#include "verify/verify_run.h"

namespace {


constexpr char kErrorIndent[] = "    ";
constexpr char kLineIndent[] = "        ";

void WriteLine(const char* line, KivoLineKind kind, const char* text) {
    LocalReportLineFar(line);
    if (VerifyRun.logToFile != 0) AppendVerifyLog(line);
    HandLineToSink(kind, line, text);
}

// Four spaces, then the message filled with the text as its one argument.
void WriteMarkedLine(Message<"%s"> message, const char* text, KivoLineKind kind) {
    char marked[kReportTextSize];
    PrintMessage(marked, message, text != nullptr ? text : "");
    // The indent's 5 bytes, 4 spaces and a terminator, come on top of the size of marked, so
    // indenting cuts nothing off.
    char line[sizeof kErrorIndent + kReportTextSize];
    CopyBounded(line, sizeof line, kErrorIndent);
    AppendBounded(line, sizeof line, marked);
    // The sink gets the caller's text, null included, not the marked one.
    WriteLine(line, kind, text);
}

}  // namespace

void ReportLine(const char* text) {
    WriteLine(text != nullptr ? text : "", kKivoLinePlain, text);
}

void ReportIndentedLine(const char* text) {
    char line[sizeof kLineIndent + kReportTextSize];
    CopyBounded(line, sizeof line, kLineIndent);
    AppendBounded(line, sizeof line, text != nullptr ? text : "");
    WriteLine(line, kKivoLineIndented, text);
}

void ReportError(const char* text) {
    ++VerifyRun.errorCount;
    WriteMarkedLine(kMsgErrorLine, text, kKivoLineError);
}

void ReportWarning(const char* text) {
    // This test comes before the counter, so warnings that are switched off do not add to the
    // total.
    if (VerifyRun.warningsEnabled == 0) return;
    ++VerifyRun.warningCount;
    WriteMarkedLine(kMsgWarningLine, text, kKivoLineWarning);
}

void ReportWarningLine(const char* text) {
    if (VerifyRun.warningsEnabled == 0) return;
    WriteMarkedLine(kMsgWarningLine, text, kKivoLineWarningDetail);
}
