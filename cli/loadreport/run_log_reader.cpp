#include "cli/loadreport/run_log_reader.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "cli/loadreport/log_numbers.h"
#include "cli/loadreport/text_lines.h"

namespace kivocli::loadreport {
namespace {

// The operation lines, by how they begin after the session index. An id form is followed by
// "<ddId>" and then either " (" and the time, or a line that is no operation (" unavailable
// (locked)"); a direct form is followed by the time at once.
struct OperationLineForm {
    std::string_view prefix;
    OperationKind kind;
    bool idFirst;
};

constexpr OperationLineForm kOperationForms[] = {
    {"Open Diagram <", OperationKind::kDiagramOpen, true},
    {"Close Diagram <", OperationKind::kDiagramClose, true},
    {"Open Definition <", OperationKind::kDefinitionOpen, true},
    {"Save Definition <", OperationKind::kDefinitionClose, true},
    {"Cancel Definition <", OperationKind::kDefinitionClose, true},
    {"Rename Definition <", OperationKind::kDefinitionClose, true},
    {"Browser Open (", OperationKind::kBrowserOpen, false},
    {"Browser Refresh (", OperationKind::kBrowserRefresh, false},
    {"Add Definition (", OperationKind::kAddDefinition, false},
    {"Delete Definition (", OperationKind::kDeleteDefinition, false},
    {"DONE FKProp Diagram ddId = ", OperationKind::kFkProp, true},
};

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
bool TakeSessionIndex(std::string_view* text) {
    std::string_view rest = *text;
    std::uint32_t index = 0;
    if (!TakeLiteral(&rest, "[") || !TakeCount(&rest, &index) || !TakeLiteral(&rest, "] ")) {
        return false;
    }
    *text = rest;
    return true;
}

bool TakeDdId(std::string_view* text) {
    TakeLiteral(text, "-");
    std::uint32_t id = 0;
    return TakeCount(text, &id);
}

enum class SessionLine { kOperation, kOther, kUnreadable };

SessionLine ReadSessionLine(std::string_view text, OperationKind* kind, std::uint32_t* ms) {
    for (const OperationLineForm& form : kOperationForms) {
        std::string_view rest = text;
        if (!TakeLiteral(&rest, form.prefix)) continue;
        if (form.idFirst) {
            if (!TakeDdId(&rest)) return SessionLine::kUnreadable;
            TakeLiteral(&rest, ">");
            if (!TakeLiteral(&rest, " (")) return SessionLine::kOther;
        }
        if (!TakeMilliseconds(&rest, ms) || rest.empty() || (rest[0] != ',' && rest[0] != ')')) {
            return SessionLine::kUnreadable;
        }
        *kind = form.kind;
        return SessionLine::kOperation;
    }
    return SessionLine::kOther;
}

// The stop's three lines of totals; each fills its part when it is one of them. The failures
// line that follows them in a run with failures is read too.
void ReadTotalsLine(std::string_view text, RunTotals* totals, unsigned* seen) {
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
        const std::size_t wait = rest.find("Wait (Count: ");
        if (wait == std::string_view::npos) return;
        rest.remove_prefix(wait + 13);
        if (TakeCount(&rest, &ignored) && TakeLiteral(&rest, ", Time: ") &&
            TakeMilliseconds(&rest, &totals->waitTimeMs)) {
            *seen |= 4;
        }
    }
}

class RunLogParser {
public:
    RunLogParser(const std::string& displayName, RunLog* log, SkippedInputs* skipped)
        : displayName_(displayName), log_(log), skipped_(skipped) {}

    void Read(const TextLine& line) {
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
        if (TakeSessionIndex(&text)) return ReadSession(line, text);
        ReadRunLine(text);
    }

    void Finish() { log_->totals.known = totalsSeen_ == 7; }

private:
    void Skip(unsigned number, const std::string& reason) {
        skipped_->push_back({displayName_, number, reason});
    }

    void ReadSession(const TextLine& line, std::string_view text) {
        OperationKind kind{};
        std::uint32_t ms = 0;
        switch (ReadSessionLine(text, &kind, &ms)) {
            case SessionLine::kOperation:
                log_->timesMs[KindIndex(kind)].push_back(ms);
                break;
            case SessionLine::kUnreadable:
                Skip(line.number, "an operation line whose time cannot be read: \"" +
                                      ExcerptOf(line.text) + "\"");
                break;
            case SessionLine::kOther:
                break;
        }
    }

    void ReadRunLine(std::string_view text) {
        // Every start writes its header from the product line on; a second start in the same
        // file begins the run anew.
        if (text.find(" Product Version ") != std::string_view::npos) {
            if (started_) ++log_->earlierStarts;
            const unsigned earlier = log_->earlierStarts;
            *log_ = RunLog();
            log_->earlierStarts = earlier;
            started_ = true;
            inHeader_ = true;
            totalsSeen_ = 0;
        }
        if (inHeader_) {
            log_->settingsLines.emplace_back(text);
            if (text.substr(0, 20) == "Load Generation set:") inHeader_ = false;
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
};

}  // namespace

bool ReadRunLog(const std::string& path, const std::string& displayName, RunLog* log,
                SkippedInputs* skipped) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) return false;
    *log = RunLog();
    RunLogParser parser(displayName, log, skipped);
    TextLineReader reader(file.get());
    for (TextLine line; reader.Next(&line);) parser.Read(line);
    parser.Finish();
    return true;
}

}  // namespace kivocli::loadreport
