// The kinds of report line. Every line goes to the host's report window and, when the
// caller asked for it, to the verification log. Errors and warnings are counted in VerifyRun.
#pragma once

void ReportLine(const char* text);
void ReportIndentedLine(const char* text);
void ReportError(const char* text);
void ReportWarning(const char* text);
// A warning line that is not counted: the lines that follow a counted warning.
void ReportWarningLine(const char* text);
