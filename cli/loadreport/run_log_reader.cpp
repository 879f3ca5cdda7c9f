/*
 * Parses a run log line by line into a RunLog. ReadRunLog hands each line in file order to a
 * RunLogParser, which cuts off the time text and then either records a session's operation or
 * follows the run through its header, its reporting lines and the totals after the halt. The order
 * matters, because a line's meaning depends on those before it: the reporting lines seen so far
 * give an operation its interval, and totals are read only once the halt was seen. Finish must
 * come last, since it decides whether the totals are complete.
 */
#include "cli/loadreport/run_log_reader.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string_view>

#include "cli/loadreport/log_numbers.h"
#include "cli/loadreport/operation_lines.h"
#include "cli/loadreport/text_lines.h"

namespace kivocli::loadreport {
namespace {

// The host's time text: "HH:MM:SS".
bool TakeTimeText(std::string_view* text) {
    if (text->size() < 9) return false;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = (*text)[i];
        const bool colon = i == 2 || i == 5;
        if (colon ? c != ':' : (c < '0' || c > '9')) return false;
    }
    if ((*text)[8] != ' ') return false;
    text->remove_prefix(9);
    return true;
}

// "[index] " in front of a session's own lines.
bool TakeSessionIndex(std::string_view* text, std::uint32_t* index) {
    std::string_view rest = *text;
    if (!TakeLiteral(&rest, "[") || !TakeCount(&rest, index) || !TakeLiteral(&rest, "] ")) {
        return false;
    }
    *text = rest;
    return true;
}

// "Load Generation duration: 2:00, reporting interval: 1:00, ..." of the header.
bool ReadReportingInterval(std::string_view text, std::uint32_t* seconds) {
    // 22 is the length of the searched text and 25 that of the line's beginning; a change of
    // either literal has to change its number.
    const std::size_t at = text.find(", reporting interval: ");
    if (text.substr(0, 25) != "Load Generation duration:" || at == std::string_view::npos) {
        return false;
    }
    text.remove_prefix(at + 22);
    return TakeClockSeconds(&text, seconds);
}

// "N Minute Encyclopedia; Open (...": the first of the lines after a reporting interval.
bool IsReportingLine(std::string_view text) {
    std::uint32_t minutes = 0;
    return TakeCount(&text, &minutes) && TakeLiteral(&text, " Minute Encyclopedia; Open (");
}

// The stop's three lines of totals; each fills its part when it is one of them. The failures
// line that follows them in a run with failures is read too.
void ReadTotalsLine(std::string_view text, RunTotals* totals, unsigned* seen) {
    // A form that fails halfway has already advanced rest, so each attempt starts again from text.
    // Each of the three totals lines sets its own bit in seen; the failures line sets none, so the
    // totals can be known without it.
    std::string_view rest = text;
    std::uint32_t ignored = 0;
    if (TakeLiteral(&rest, "Failures; Count: ") && TakeCount(&rest, &totals->failures)) return;
    rest = text;
    if (TakeLiteral(&rest, "Load Duration: ") && TakeClockSeconds(&rest, &totals->loadSeconds) &&
        TakeLiteral(&rest, " Total Simulated Load; Time: ") &&
        TakeMilliseconds(&rest, &totals->operationTimeMs)) {
        *seen |= 1;
        return;
    }
    rest = text;
    if (TakeLiteral(&rest, "Encyclopedia; Open (Count: ") && TakeCount(&rest, &ignored) &&
        TakeLiteral(&rest, " Time: ") && TakeMilliseconds(&rest, &ignored) &&
        TakeLiteral(&rest, "), I/O (Time: ") && TakeMilliseconds(&rest, &totals->ioTimeMs)) {
        *seen |= 2;
        return;
    }
    rest = text;
    if (TakeLiteral(&rest, "Network; Lock (Count: ") && TakeCount(&rest, &ignored) &&
        TakeLiteral(&rest, ", Time: ") && TakeMilliseconds(&rest, &totals->lockTimeMs)) {
        // What stands between the lock time and the wait part is passed over, not checked. Without
        // a wait part bit 4 stays unset and the totals do not become known.
        const std::size_t wait = rest.find("Wait (Count: ");
        if (wait == std::string_view::npos) return;
        rest.remove_prefix(wait + 13);
        if (TakeCount(&rest, &ignored) && TakeLiteral(&rest, ", Time: ") &&
            TakeMilliseconds(&rest, &totals->waitTimeMs)) {
            *seen |= 4;
        }
    }
}

// Holds the state that carries over from line to line. The name, the log and the skipped list
// belong to the caller and must outlive the parser; displayName_ is a reference, so a temporary
// string would dangle.
class RunLogParser {
public:
    RunLogParser(const std::string& displayName, RunLog* log, SkippedInputs* skipped)
        : displayName_(displayName), log_(log), skipped_(skipped) {}

    void Read(const TextLine& line) {
        // Cut and unfinished lines are set aside before parsing, as a shortened number could still
        // read as a valid one.
        if (line.cut)
            return Skip(line.number, "longer than " + std::to_string(kLongestLine) + " characters");
        if (!line.ended) {
            return Skip(line.number,
                        "incomplete, without its line end (the run may still be "
                        "writing it): \"" +
                            ExcerptOf(line.text) + "\"");
        }
        std::string_view text = line.text;
        if (!TakeTimeText(&text)) {
            return Skip(line.number, "not a line of a load run: \"" + ExcerptOf(line.text) + "\"");
        }
        std::uint32_t session = 0;
        if (TakeSessionIndex(&text, &session)) return ReadSession(line, session, text);
        ReadRunLine(text);
    }

    // 7 is 1 + 2 + 4: all three totals lines of the last start were read to their last figure.
    void Finish() { log_->totals.known = totalsSeen_ == 7; }

private:
    void Skip(unsigned number, const std::string& reason) {
        skipped_->push_back({displayName_, number, reason});
    }

    void ReadSession(const TextLine& line, std::uint32_t session, std::string_view text) {
        using Outcome = OperationLine::Outcome;
        const OperationLine operation = ReadOperationLine(text);
        KindEvents& events = log_->kinds[KindIndex(operation.kind)];
        // Intervals count from 0: after two reporting lines an operation gets index 2, the third
        // interval.
        const std::uint32_t interval = log_->intervalsEnded;
        switch (operation.outcome) {
            case Outcome::kDone:
                events.timesMs.push_back(operation.ms);
                events.timeIntervals.push_back(interval);
                // A failed FK propagation writes its failed steps, then its DONE line.
                if (operation.kind == OperationKind::kFkProp && fkFailing_.erase(session) > 0) {
                    events.failureIntervals.push_back(interval);
                }
                break;
            case Outcome::kConflict:
                events.conflictIntervals.push_back(interval);
                break;
            case Outcome::kFailure:
                events.failureIntervals.push_back(interval);
                break;
            case Outcome::kFkFailure:
                // A session is in the set once however many steps fail, and its next DONE line
                // takes it out: three failed steps count as one failure.
                fkFailing_.insert(session);
                break;
            case Outcome::kUnreadable:
                Skip(line.number, "an operation line whose time cannot be read: \"" +
                                      ExcerptOf(line.text) + "\"");
                break;
            case Outcome::kOther:
                break;
        }
    }

    void ReadRunLine(std::string_view text) {
        // Every start writes its header from the product line on; a second start in the same
        // file begins the run anew.
        if (text.find(" Product Version ") != std::string_view::npos) {
            if (started_) ++log_->earlierStarts;
            // The count is saved around the reset; everything else the log held from the earlier
            // start is dropped.
            const unsigned earlier = log_->earlierStarts;
            *log_ = RunLog();
            log_->earlierStarts = earlier;
            started_ = true;
            inHeader_ = true;
            totalsSeen_ = 0;
            fkFailing_.clear();
        }
        // The product line falls through to here, so it is the first of the settings lines.
        if (inHeader_) {
            log_->settingsLines.emplace_back(text);
            // The result can be ignored: a header line of another form leaves reportingSeconds as
            // it is.
            ReadReportingInterval(text, &log_->reportingSeconds);
            if (text.substr(0, 20) == "Load Generation set:") inHeader_ = false;
            return;
        }
        if (IsReportingLine(text)) {
            ++log_->intervalsEnded;
            return;
        }
        if (text == "Load Generation halted") {
            log_->ended = true;
            return;
        }
        if (log_->ended) {
            log_->totalsLines.emplace_back(text);
            ReadTotalsLine(text, &log_->totals, &totalsSeen_);
        }
    }

    const std::string& displayName_;
    RunLog* log_;
    SkippedInputs* skipped_;
    bool started_ = false;
    bool inHeader_ = false;
    unsigned totalsSeen_ = 0;
    std::set<std::uint32_t> fkFailing_;  // FK sessions whose action has a failed step
};

}  // namespace

bool ReadRunLog(const std::string& path, const std::string& displayName, RunLog* log,
                SkippedInputs* skipped) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    // log stays untouched when the file cannot be opened. Otherwise the unique_ptr closes the file
    // on return; it does not call fclose for a null pointer.
    if (!file) return false;
    *log = RunLog();
    RunLogParser parser(displayName, log, skipped);
    TextLineReader reader(file.get());
    for (TextLine line; reader.Next(&line);) parser.Read(line);
    parser.Finish();
    return true;
}

}  // namespace kivocli::loadreport
