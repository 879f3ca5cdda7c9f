/*
 * Connects a running verification to the findings output and the terminal. Start looks up the
 * module's sink function, sets up the progress line and installs the sinks; while the module runs,
 * Receive gives each line to the recorder and then to the progress line; Finish erases that line
 * and writes the findings. The sinks hold a pointer to this object, so it must stay at its address
 * until the destructor removes them.
 */
#include "cli/findings/verify_observer.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <utility>

#include "host/design/report_window.h"
#include "host/design/status_line.h"
#include "host/store/record_counts.h"

namespace kivocli {

namespace {

using SetFindingSinkFunction = decltype(&KivoSetFindingSink);

bool ToStandardOutput(const ObserverRequest& request) {
    return request.findings && request.findingsFile == "-";
}

}  // namespace

VerifyObserver::VerifyObserver(ObserverRequest request) : request_(std::move(request)) {}

VerifyObserver::~VerifyObserver() {
    if (setSink_ != nullptr) setSink_(nullptr, nullptr);
    kivohost::SetStatusSink({});
    kivohost::SetReportSink({});
}

void KIVO_STDCALL VerifyObserver::Receive(const KivoFinding* finding, void* context) {
    auto* self = static_cast<VerifyObserver*>(context);
    if (finding == nullptr || self == nullptr) return;
    FindingsRecorder::Receive(finding, &self->recorder_);
    if (self->progress_ != nullptr) self->progress_->TakeLine(*finding);
}

// The report as the host writes it, line by line and flushed, after the progress line is
// erased from the terminal they may share.
void VerifyObserver::WriteReportLine(const std::string& line) {
    if (progress_ != nullptr) progress_->Hide();
    // When standard output carries the findings, the report goes to standard error so that the two
    // do not mix.
    std::FILE* stream = ToStandardOutput(request_) ? stderr : stdout;
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

bool VerifyObserver::Start(ModuleLoader& module, const kivohost::EncyclopediaLocation& where,
                           std::string* error) {
    std::string exportError;
    // Looked up even when no findings were asked for, since the progress line uses the lines too;
    // only a request for findings makes a missing function an error.
    setSink_ = module.FindExportAs<SetFindingSinkFunction>("KivoSetFindingSink", &exportError);
    if (request_.findings) {
        if (setSink_ == nullptr) {
            *error = "cannot write findings: " + exportError;
            return false;
        }
    }

    if (!request_.quiet && isatty(STDERR_FILENO) != 0) {
        kivohost::RecordCounts totals;
        std::string countError;
        // Without totals the line still shows the counts done.
        kivohost::CountEncyclopediaRecords(where, &totals, &countError);
        progress_ = std::make_unique<VerifyProgress>(true, totals);
        // progress_ has to exist by now, as the callback uses it unchecked.
        kivohost::SetStatusSink([this](const std::string& text) { progress_->TakeStatus(text); });
    } else {
        // The module's status texts would otherwise reach a terminal as the host's own line.
        kivohost::SetStatusSink([](const std::string&) {});
    }
    // In the remaining case no line has to be erased and standard output is free, so the host's
    // own report output is left as it is.
    if (progress_ != nullptr || ToStandardOutput(request_)) {
        kivohost::SetReportSink([this](const std::string& line) { WriteReportLine(line); });
    }
    if (setSink_ != nullptr) setSink_(&VerifyObserver::Receive, this);
    return true;
}

bool VerifyObserver::Finish(const VerificationOutcome& outcome, std::string* error) {
    if (progress_ != nullptr) progress_->Hide();
    if (!request_.findings) return true;
    if (ToStandardOutput(request_)) {
        WriteFindings(recorder_, outcome, std::cout);
        // A full disk or a closed pipe may show only when the buffer is flushed, so the stream is
        // tested afterwards.
        std::cout.flush();
        if (!std::cout) {
            *error = "the findings could not be written to standard output";
            return false;
        }
    } else {
        // The text is built in full first, so the target is written in one call.
        std::ostringstream text;
        WriteFindings(recorder_, outcome, text);
        if (!WriteOutputFile(request_.findingsTarget, text.view(), error)) return false;
    }
    // Tested last: the findings that were kept are written anyway, with "complete" false in the
    // summary, and the caller still gets a failure.
    if (recorder_.lostLines()) {
        *error = "out of memory: the findings are incomplete";
        return false;
    }
    return true;
}

}  // namespace kivocli
