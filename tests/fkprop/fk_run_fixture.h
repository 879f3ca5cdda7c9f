// A load run of FK-propagation sessions only, on the sample encyclopedia imported afresh for
// each test, served through the tick.
#pragma once

#include <string>
#include <vector>

#include "loadgen/run/session_operations.h"
#include "tests/loadgen/start_fixture.h"

namespace loadgentest {

inline const std::string kHaltLine = "ERROR Load Generation halted";

class FkRunFixture : public StartFixture {
protected:
    void SetUp() override;

    // Starts a run of FK-propagation sessions only, acting every 45 seconds.
    void StartRun(const std::string& general, const std::string& fkProp, int sessions = 1);
    // Serves the second of session 0's next action through the tick.
    void TickToAction();
    // The run log's lines of FK-propagation session 0 and the tick's halt, in order, with the
    // elapsed time of a DONE line written "(T)".
    std::vector<std::string> ActionLines() const;
    std::string MemoOf(DdId ddId);
};

}  // namespace loadgentest
