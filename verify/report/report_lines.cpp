#include "verify/report/report_lines.h"

#include "frame/host/kivo_design.h"
#include "frame/message_notes.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "verify/report/verify_log.h"
#include "verify/run/verify_run.h"

namespace {


constexpr char kLineIndent[] = "        ";

void WriteLine(const char* line, KivoLineKind kind, const char* text) {
    LocalReportLineFar(line);
    if (VerifyRun.logToFile != 0) AppendVerifyLog(line);
    HandLineToSink(kind, line, text, VerifyRun.repairSwitches[0]);
}

void WriteMarkedLine(Message<"%s"> message, const char* text, KivoLineKind kind) {
    char line[kMarkedLineSize];
    FormatMarkedLine(line, message, text);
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
    if (VerifyRun.warningsEnabled == 0) return;
    ++VerifyRun.warningCount;
    WriteMarkedLine(kMsgWarningLine, text, kKivoLineWarning);
}

void ReportWarningLine(const char* text) {
    if (VerifyRun.warningsEnabled == 0) return;
    WriteMarkedLine(kMsgWarningLine, text, kKivoLineWarningDetail);
}
