#include "cli/loadgen/loadgen_watch.h"

#include "cli/loadgen/loadgen_progress.h"
#include "cli/loadgen/loadgen_summary.h"
#include "host/platform/message_loop.h"

namespace kivocli {
namespace {

// At most this often the figures are read for the line or the parent.
constexpr auto kShowPeriod = std::chrono::milliseconds(250);

bool IsWaiting(const LoadRunFigures& figures) {
    return figures.phase == kLoadRunWaiting || figures.phase == kLoadRunNone;
}

}  // namespace

LoadRunWatch::LoadRunWatch(RunFiguresFunction readFigures, LoadProgressLine* line,
                           ParentPipe* parent)
    : readFigures_(readFigures),
      line_(line),
      parent_(parent),
      ticksAtStart_(kivohost::ReadTimerCallTotals().calls),
      gateOpening_(Clock::now()) {}

void LoadRunWatch::Look() {
    const Clock::time_point now = Clock::now();
    const bool showing = line_->onTerminal() || parent_->connected();
    const bool due = showing && (!shown_ || now - lastShown_ >= kShowPeriod);
    // While the run waits the phase is read at every call, so that the wall time of the run
    // begins with the tick that opens the gate and not up to a period later.
    if (gateOpened_ && !due) return;
    LoadRunFigures figures;
    readFigures_(&figures);
    if (!gateOpened_) {
        if (IsWaiting(figures)) {
            gateOpening_ = now;
        } else {
            gateOpened_ = true;
        }
    }
    if (!due) return;
    shown_ = true;
    lastShown_ = now;
    const LoadProgress progress = ProgressOf(figures);
    if (line_->onTerminal()) {
        const bool ticked = kivohost::ReadTimerCallTotals().calls != ticksAtStart_;
        const double wallSeconds =
            gateOpened_ ? std::chrono::duration<double>(now - gateOpening_).count() : 0.0;
        line_->Draw(RunProgressText(progress, ticked, wallSeconds));
    }
    parent_->SendProgress(progress);
}

void LoadRunWatch::End(LoadRunFigures* figures) {
    ended_ = Clock::now();
    readFigures_(figures);
    line_->Hide();
    parent_->SendEnd(ProgressOf(*figures), LogFolderOf(*figures));
}

std::uint64_t LoadRunWatch::WallMs() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ended_ - gateOpening_).count());
}

}  // namespace kivocli
