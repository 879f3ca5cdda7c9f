/*
 * Builds the lines that sessions share and the reason texts for their failure lines. Timed lines
 * go out through WriteTimedLine, while the two describing functions only fill the caller's buffer
 * and write nothing. DescribeDefinitionOpenFailure names the results it knows and leaves the rest
 * to DescribeStoreFailure.
 */
#include "loadgen/output/session_lines.h"

#include "frame/host/kivo_store.h"
#include "loadgen/run/load_run.h"

void WriteStoppedLine(LoadRun& run, int index, const char* kind) {
    WriteTimedLine(run, "%s [%d] %s stopped before it ended: the host was asked to quit", index,
                   kind);
}

void WriteKindIntervalLine(LoadRun& run, LoadKind kind) {
    // A reference into the report set, so the reset below clears the set itself; the run and log
    // sets keep their figures.
    OperationStats& stats = run.stats.report[kind];
    const std::int32_t reporting = run.settings.general.reporting;
    const std::uint32_t utilization = Utilization(stats.timeMs, reporting);
    const std::uint32_t average = AverageMs(stats.timeMs, stats.count);
    WriteTimedLine(
        run, "%s %d Minute %s; Count: %u Time: %u.%3.3u Utilization: %u.%3.3u%% Average: %u.%3.3u",
        reporting / 60, LoadKindName(kind), stats.count, stats.timeMs / 1000, stats.timeMs % 1000,
        utilization / 1000, utilization % 1000, average / 1000, average % 1000);
    stats = OperationStats{};
}

void DescribeStoreFailure(ControlBlock* cb, const char* what, int result,
                          char (&reason)[kFailureReasonSize]) {
    if (what != nullptr) {
        CopyBounded(reason, sizeof reason, what);
    } else {
        wsprintfA(reason, "result %d", result);
    }
    char text[kFailureReasonSize] = {};
    // Without a database text the reason stays as it is, with no trailing colon.
    if (KIVODBIO_GetLastError(cb, text, sizeof text) <= 0) return;
    // The text is the database's: a line end in it would split the run's line.
    for (char& c : text) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // turn into blanks, losing accented letters.
        if (c != '\0' && static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    AppendBounded(reason, sizeof reason, ": ");
    AppendBounded(reason, sizeof reason, text);
}

void DescribeDefinitionOpenFailure(ControlBlock* cb, int result,
                                   char (&reason)[kFailureReasonSize]) {
    if (result == kStoreMissing) {
        CopyBounded(reason, sizeof reason, "missing");
        return;
    }
    // Any other result passes null, so the reason begins with its number, such as "result 7".
    const char* what = result == kStoreNotOpen  ? "store not open"
                       : result == kStoreFailed ? "store failed"
                                                : nullptr;
    DescribeStoreFailure(cb, what, result, reason);
}
