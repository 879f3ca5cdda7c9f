// The module's public interface: every function it exports to the host, with the types and
// the settings file name they take. The host (here the kivo command) finds the exports by
// name and includes this header alone; the module's own parts include it for the same
// declarations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/host/kivo_types.h"
#include "frame/host/records.h"
#include "frame/host/win32.h"

// ---- Verification ----

// Sizes of the two host tables that a verification sets to 1s for its duration.
constexpr int kHostTableASize = 20020;
constexpr int kHostTableBSize = 2700;

// Verifies the encyclopedia that the host has open, and repairs it when `repair` is
// non-zero. repositoryPath is writable: a directory store's path may come back with the
// separator appended. Returns -1 when the last pass failed or no pass ran, else the error
// count of the last pass.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoVerify(char* repositoryPath, int repair,
                                                   const char* title, int endReportFlag,
                                                   int logToFile, const char* logFileName,
                                                   unsigned char* hostTableA,
                                                   unsigned char* hostTableB);

// Findings as data: a host that wants every report line with its message number and its
// arguments, and not only as text, registers a sink through the optional export
// KivoSetFindingSink. Without a sink nothing of this runs and the report is as ever.

// How a line was reported.
enum KivoLineKind : int {
    kKivoLinePlain = 0,          // a line as it is (headings, counts, closing lines)
    kKivoLineIndented = 1,       // eight spaces before it (what a repair did, details)
    kKivoLineError = 2,          // a counted error
    kKivoLineWarning = 3,        // a counted warning
    kKivoLineWarningDetail = 4,  // a line that follows a counted warning, not counted
};

// The type of one argument, as the message took it.
enum KivoValueKind : int {
    kKivoValueInteger = 1,   // a signed integer (%d)
    kKivoValueUnsigned = 2,  // an unsigned integer: ddIds and identity counters (%u)
    kKivoValueText = 3,      // a text (%s)
};

struct KivoFindingValue {
    std::int32_t kind;     // KivoValueKind
    std::int32_t integer;  // the value of an integer; for an unsigned one, its bits
    const char* text;      // the text of a text argument, else null
};

// One reported line. Every pointer is valid only during the sink's call.
struct KivoFinding {
    std::int32_t passNumber;     // 1 for the first pass; 0 before the first pass begins
    std::int32_t lineKind;       // KivoLineKind
    std::int32_t messageNumber;  // the message the line was formatted from; 0 when none
    std::int32_t repairMode;     // non-zero when the verification repairs
    const char* line;            // the line exactly as reported, indentation included
    const char* text;            // the text the line was made of: the message as formatted
    std::int32_t argumentCount;
    const KivoFindingValue* arguments;
};

using KivoFindingSink = void(KIVO_STDCALL*)(const KivoFinding* finding, void* context);

// Registers the sink that every report line of the following verifications is handed to,
// with the context given; a null sink unregisters it.
extern "C" KIVO_EXPORT void KIVO_STDCALL KivoSetFindingSink(KivoFindingSink sink, void* context);

// ---- Load generation ----

// The settings file of load generation, named to the host's settings reader, which finds it.
inline constexpr char kLoadGenSettingsFile[] = "KIVOLOADGN.INI";

// The run name becomes the name of the run's files in the log folder, so it must name a file
// there and nothing else. One rule for every place that takes a run name: the module's start,
// and the commands that start a run or report on one.

// The longest run name: a file system keeps at most 255 characters in one name, and the
// run's files add four (".LOG", ".CSV").
inline constexpr std::size_t kLongestRunName = 251;

// The rule, as the commands tell it to a user whose name it refuses.
inline constexpr char kRunNameRule[] =
    "must not be empty, be . or .., contain / \\ : or a control character, or be longer than "
    "251 characters";
static_assert(kLongestRunName == 251, "the rule's text names the longest run name");

// True when the name can name a file in the log folder and nothing else: not empty, not "."
// or ".." (the folder itself or its parent), no "/" or "\" (a path), no ":" (a drive or a
// stream), no control character (below 0x20, and 0x7f; they make names that cannot be typed
// or shown), and at most kLongestRunName characters.
constexpr bool IsPlainRunName(std::string_view name) {
    if (name.empty() || name.size() > kLongestRunName || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

// The statistics file's header row, without its line end: every start appends it, and then
// every Logging seconds of the load clock a row of the logging interval's figures follows.
// One column per name; a reader finds each start by this row and reads a column in the form
// its name tells: the first is the host's time text, the second the load clock (minutes and
// seconds), a name ending in "Utilization" a percentage, in "Time" or "Average" seconds, and
// any other a count. FK propagation has no columns.
inline constexpr char kStatisticsHeaderRow[] =
    "Time,Load Time,Operation Count,Operation Time,Operation Utilization,Open Count,Open Time,"
    "I/O Time,I/O Utilization,"
    "Lock Count,Lock Time,Lock Utilization,Wait Count,Wait Time,Wait Utilization,"
    "Refresh Count,Refresh Time,Refresh Utilization,Refresh Average,"
    "Browser Open Count,Browser Open Time,Browser Open Utilization,Browser Open Average,"
    "Diagram Open Count,Diagram Open Time,Diagram Open Average,"
    "Diagram Close Count,Diagram Close Time,Diagram Close Average,Diagram Close Symbols,"
    "Diagram Total Count,Diagram Total Time,Diagram Total Utilization,Diagram Total Average,"
    "Definition Open Count,Definition Open Time,Definition Open Average,"
    "Definition Close Count,Definition Close Time,Definition Close Average,"
    "Definition Total Count,Definition Total Time,Definition Total Utilization,"
    "Definition Total Average,"
    "Definition Saves,Definition Cancels,Definition Renames,"
    "Definition Adds,Definition Add Time,Definition Deletes,Definition Delete Time";

// The columns of every row, counted from the header row's names.
inline constexpr std::size_t kStatisticsColumnCount = [] {
    std::size_t columns = 1;
    for (const char c : std::string_view(kStatisticsHeaderRow)) {
        if (c == ',') ++columns;
    }
    return columns;
}();
static_assert(kStatisticsColumnCount == 51, "the rows' pieces write 51 columns");

// Prepares a run and sets its timer: reads the settings, opens the outputs, writes the
// header, scans the store into the pools under its lock, draws the schedule and writes the
// statistics header row. Returns 1 when the timer is set. Called while a run is running, it
// stops that run instead and returns 0. A run still waiting at its start gate is released
// before the new one is prepared. A start that fails (a run name that cannot name a file, a
// log folder that is a file, a run log or statistics file that cannot be opened, the store
// not locked within LockWait, not opened or not read) reports why, keeps nothing it took and
// returns 0.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoLoadGeneration(HWND window,
                                                          const DefinitionTypeEntry* typeTable,
                                                          std::uint32_t reserved,
                                                          ControlBlock* controlBlock,
                                                          const char* runName);

// Ends the running load: kills its timer, clears the status line, lets the sessions close
// what they hold open, writes the run's totals and releases what the start took. Returns 1
// when it stopped a running load, 0 (changing nothing) when none was running, which includes
// a run still waiting at its start gate.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoStopLoadGeneration(HWND window);

// One tick of the run: holds it at its start gate while the wait file exists, stops it when
// the stop file is found and holds it while the pause file is (both looked for every tenth
// second), and otherwise serves the next second of the load clock: every session, the
// reporting lines, the statistics row, and the stop once the duration is over or FK
// propagation failed. A tick that arrives while one is served only counts as missed.
extern "C" KIVO_EXPORT void KIVO_STDCALL MyTimerProc(HWND window, UINT message, UINT id,
                                                     DWORD time);

// Writes one line to the outputs that TraceLog selects, in this order: the host's report
// window, the run log, the shared log. The text and its line end fit in 1023 bytes.
extern "C" KIVO_EXPORT void KIVO_STDCALL LGPrintInfo(const char* text);

// 1 when the latest start read AutoExit as on, else 0 (also before any start).
extern "C" KIVO_EXPORT int KIVO_STDCALL bKivoLoadGenerationAutoExit(void);

// Creates a definition of class `majorType` and type `minorType` named "<type name>_<nameText>"
// (quoted and qualified by the naming library), filling every attribute that the type's
// dictionary marks to be given a value on creation. Returns the new ddId; 0 when the
// encyclopedia lock or the critical region stayed held by another user for as long as the
// LockWait setting allows, or when the store failed; when a definition of that name exists
// already, nothing is created and the result is what the lookup left in its ddId argument.
// `reserved` is not used.
extern "C" KIVO_EXPORT DdId KIVO_STDCALL LoadGenCreateObject(int majorType, int minorType,
                                                             const char* nameText, int reserved);

// What a load run has done so far, as the host reads it while the run goes on (a progress
// line) and after it ended (a summary): per kind of operation the count, the failures, the
// lock conflicts and every elapsed time; the load clock; whether the run ended or halted, and
// why it halted; where its files are.
//
// The figures of the run's log lines (counts, times, utilizations) are not changed by any of
// this: an operation that failed or met a lock is counted here and not as done.

// The kinds of operation in the order of the run's totals.
enum LoadKind : std::int32_t {
    kLoadDiagramOpen,
    kLoadDiagramClose,
    kLoadDefinitionOpen,
    kLoadDefinitionClose,
    kLoadBrowserOpen,
    kLoadBrowserRefresh,
    kLoadAddDefinition,
    kLoadDeleteDefinition,
    kLoadFkPropagation,
    kLoadKindCount
};

// Where a run stands.
enum LoadRunPhase : std::int32_t {
    kLoadRunNone = 0,     // no run was started in this process
    kLoadRunWaiting = 1,  // started, waiting at its start gate
    kLoadRunRunning = 2,
    kLoadRunEnded = 3,    // stopped by its duration, a stop file, the host
    kLoadRunHalted = 4,   // stopped because an operation failed: haltReason says which
};

inline constexpr std::size_t kLoadFigurePathSize = 260;
inline constexpr std::size_t kLoadHaltReasonSize = 1024;

#pragma pack(push, 4)
struct LoadKindFigures {
    std::uint32_t count;      // done, as the run's totals count them
    std::uint32_t failures;   // asked for and not done: neither done nor refused by a lock
    std::uint32_t conflicts;  // refused because another user held a lock
    std::uint32_t timesCount;
    const std::uint32_t* timesMs;  // the elapsed time of every operation done, in order
    std::uint64_t timeMs;          // their sum, which does not wrap
};
static_assert(offsetof(LoadKindFigures, failures) == 4);
static_assert(offsetof(LoadKindFigures, conflicts) == 8);
static_assert(offsetof(LoadKindFigures, timesCount) == 12);
static_assert(offsetof(LoadKindFigures, timesMs) == 16);
static_assert(offsetof(LoadKindFigures, timeMs) == 20);
static_assert(sizeof(LoadKindFigures) == 28);

struct LoadRunFigures {
    std::int32_t phase;     // LoadRunPhase
    std::int32_t clock;     // seconds of the load clock served
    std::int32_t duration;  // the Duration setting; 0 runs until stopped
    LoadKindFigures kinds[kLoadKindCount];
    char haltReason[kLoadHaltReasonSize];      // the failure's line, "" unless halted
    char runLogPath[kLoadFigurePathSize];      // "" when no run log is written
    char statisticsPath[kLoadFigurePathSize];  // "" when it could not be written
    char sharedLogPath[kLoadFigurePathSize];   // "" when no shared log is written
};
static_assert(offsetof(LoadRunFigures, clock) == 4);
static_assert(offsetof(LoadRunFigures, duration) == 8);
static_assert(offsetof(LoadRunFigures, kinds) == 12);
static_assert(offsetof(LoadRunFigures, haltReason) == 12 + 28 * kLoadKindCount);
static_assert(offsetof(LoadRunFigures, runLogPath) == 12 + 28 * kLoadKindCount + 1024);
static_assert(offsetof(LoadRunFigures, statisticsPath) == 12 + 28 * kLoadKindCount + 1284);
static_assert(offsetof(LoadRunFigures, sharedLogPath) == 12 + 28 * kLoadKindCount + 1544);
#pragma pack(pop)

// Fills *figures with the latest run's figures: those of a run that ended stay until the next
// start. The times stay valid until then too. Returns 1, or 0 for a null pointer.
extern "C" KIVO_EXPORT int KIVO_STDCALL LGRunFigures(LoadRunFigures* figures);
