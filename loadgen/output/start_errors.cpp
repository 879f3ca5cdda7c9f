/*
 * Puts the error marker before a text and sends the line to the host's report.
 */
#include "loadgen/output/start_errors.h"

#include "frame/host/kivo_design.h"
#include "frame/messages.h"
#include "frame/report_format.h"

void ReportStartError(const char* text) {
    char line[kMarkedLineSize];
    FormatMarkedLine(line, kMsgErrorLine, text);
    LocalReportLineFar(line);
}
