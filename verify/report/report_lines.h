// The kinds of report line. Every line goes to the host's report window and, when the
// caller asked for it, to the verification log. Errors and warnings are counted in the pass.
#pragma once

struct VerifyPass;

// Where a line goes besides the report window: the verification log when asked for, and the
// finding sink with whether the verification repairs as the line is written. The lines that a
// verification writes outside its passes go where the pass before them left things.
struct LineDestination {
    int logToFile = 0;
    const char* logFileName = nullptr;  // the caller's, may be null
    int repairMode = 0;
};

// Where the pass's lines go now: a store failure turns its repairs off.
LineDestination DestinationOf(const VerifyPass& pass);

void ReportLine(const LineDestination& destination, const char* text);
void ReportIndentedLine(const LineDestination& destination, const char* text);

void ReportLine(VerifyPass& pass, const char* text);
void ReportIndentedLine(VerifyPass& pass, const char* text);
void ReportError(VerifyPass& pass, const char* text);
void ReportWarning(VerifyPass& pass, const char* text);
// A warning line that is not counted: the lines that follow a counted warning.
void ReportWarningLine(VerifyPass& pass, const char* text);
