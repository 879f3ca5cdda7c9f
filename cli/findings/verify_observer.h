// What kivo verify adds around the module's KivoVerify: the findings as JSON Lines
// (--findings FILE|-), the closing summary and the reason of a failure, and the progress line
// on a terminal. All listen to the module through its optional export KivoSetFindingSink and
// to the host's status line; the report itself is written as before (to standard error
// instead of standard output when the findings go there).
#pragma once

#include <memory>
#include <string>

#include "cli/encyclopedia/output_file.h"
#include "cli/findings/findings_output.h"
#include "cli/findings/findings_recorder.h"
#include "cli/findings/verify_progress.h"
#include "cli/module/module_loader.h"
#include "host/store/encyclopedia.h"

namespace kivocli {

struct ObserverRequest {
    bool findings = false;
    std::string findingsFile;  // "-": standard output
    OutputTarget findingsTarget;  // the file, checked before the verification
    bool quiet = false;
};

class VerifyObserver {
public:
    explicit VerifyObserver(ObserverRequest request);
    ~VerifyObserver();  // gives the module, the report and the status line back their sinks
    VerifyObserver(const VerifyObserver&) = delete;
    VerifyObserver& operator=(const VerifyObserver&) = delete;

    // Before the verification: registers the sinks. False with *error when the findings
    // cannot be written (no such export); the progress line is only a help and never fails
    // the start.
    bool Start(ModuleLoader& module, const kivohost::EncyclopediaLocation& where,
               std::string* error);
    // After the verification: writes the findings, the file whole at once. False with *error
    // when they could not all be written.
    bool Finish(const VerificationOutcome& outcome, std::string* error);
    // Writes one line where the report goes (the command's own closing lines too), after the
    // progress line is erased.
    void WriteReportLine(const std::string& line);

    // Whether the module handed its lines to the recorder (it has the finding sink's export).
    bool observed() const { return setSink_ != nullptr; }
    const FindingsRecorder& recorder() const { return recorder_; }

private:
    static void KIVO_STDCALL Receive(const KivoFinding* finding, void* context);

    ObserverRequest request_;
    FindingsRecorder recorder_;
    std::unique_ptr<VerifyProgress> progress_;
    void(KIVO_STDCALL* setSink_)(KivoFindingSink, void*) = nullptr;
};

}  // namespace kivocli
