// Watching one load run from the command's message loop: between two ticks, at most a few
// times a second, the run's figures are read from the module and shown on the progress line,
// or sent to the --users parent that started this process. The watch also times the run on
// the wall clock from the opening of its start gate, for the summary.
#pragma once

#include <chrono>
#include <cstdint>

#include "cli/loadgen/loadgen_progress_line.h"
#include "cli/loadgen/loadgen_user_pipe.h"
#include "frame/kivoverify.h"

namespace kivocli {

using RunFiguresFunction = decltype(&LGRunFigures);

class LoadRunWatch {
public:
    // Begins when the run's start has returned.
    LoadRunWatch(RunFiguresFunction readFigures, LoadProgressLine* line, ParentPipe* parent);

    // From the message loop's keep-running predicate: cheap unless it is time to show.
    void Look();
    // The run's figures once it is over; erases the line and tells the parent.
    void End(LoadRunFigures* figures);
    // Wall milliseconds from the opening of the start gate to End.
    std::uint64_t WallMs() const;

private:
    using Clock = std::chrono::steady_clock;

    RunFiguresFunction readFigures_;
    LoadProgressLine* line_;
    ParentPipe* parent_;
    std::uint64_t ticksAtStart_;
    bool gateOpened_ = false;
    Clock::time_point gateOpening_;  // the last moment the run was seen still waiting
    Clock::time_point lastShown_;
    bool shown_ = false;
    Clock::time_point ended_;
};

}  // namespace kivocli
