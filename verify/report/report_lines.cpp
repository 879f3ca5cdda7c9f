/*
 * Turns each report text into a line and hands it to the report window, the log when asked for,
 * and the finding sink, in that order. The overloads that take a pass build the destination anew
 * for every line, so a change of the pass's repair switch shows from the next line on. Errors and
 * counted warnings raise the pass's counters before they are written.
 */
#include "verify/report/report_lines.h"

#include "frame/host/kivo_design.h"
#include "frame/message_notes.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/verify_log.h"
#include "verify/run/verify_pass.h"

namespace {


constexpr char kLineIndent[] = "        ";

void WriteLine(const LineDestination& destination, const char* line, KivoLineKind kind,
               const char* text) {
    LocalReportLineFar(line);
    if (destination.logToFile != 0) AppendVerifyLog(destination.logFileName, line);
    HandLineToSink(kind, line, text, destination.repairMode);
}

void WriteMarkedLine(const VerifyPass& pass, Message<"%s"> message, const char* text,
                     KivoLineKind kind) {
    char line[kMarkedLineSize];
    FormatMarkedLine(line, message, text);
    WriteLine(DestinationOf(pass), line, kind, text);
}

}  // namespace

LineDestination DestinationOf(const VerifyPass& pass) {
    return {pass.options.logToFile, pass.options.logFileName, pass.repairSwitches[0]};
}

void ReportLine(const LineDestination& destination, const char* text) {
    // A null text is shown as an empty line, but the sink still gets the null itself.
    WriteLine(destination, text != nullptr ? text : "", kKivoLinePlain, text);
}

void ReportIndentedLine(const LineDestination& destination, const char* text) {
    // The indent's size of 9 includes its terminator, so a text from a kReportTextSize buffer fits
    // whole.
    char line[sizeof kLineIndent + kReportTextSize];
    CopyBounded(line, sizeof line, kLineIndent);
    AppendBounded(line, sizeof line, text != nullptr ? text : "");
    WriteLine(destination, line, kKivoLineIndented, text);
}

void ReportLine(VerifyPass& pass, const char* text) { ReportLine(DestinationOf(pass), text); }

void ReportIndentedLine(VerifyPass& pass, const char* text) {
    ReportIndentedLine(DestinationOf(pass), text);
}

void ReportError(VerifyPass& pass, const char* text) {
    ++pass.errorCount;
    WriteMarkedLine(pass, kMsgErrorLine, text, kKivoLineError);
}

void ReportWarning(VerifyPass& pass, const char* text) {
    // With warnings off the count stays untouched too, not just the output.
    if (pass.options.warningsEnabled == 0) return;
    ++pass.warningCount;
    WriteMarkedLine(pass, kMsgWarningLine, text, kKivoLineWarning);
}

void ReportWarningLine(VerifyPass& pass, const char* text) {
    if (pass.options.warningsEnabled == 0) return;
    WriteMarkedLine(pass, kMsgWarningLine, text, kKivoLineWarningDetail);
}
