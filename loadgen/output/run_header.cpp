/*
 * Formats the run's settings as text lines and sends each through WriteRunLine, so the header
 * reaches whichever outputs TraceLog selects. WriteRunHeader takes the time once and hands it to
 * three writers: general lines, then diagrams and definitions, then the other kinds of load. Each
 * writer fills one local buffer again and again, sending a line before it formats the next. The
 * settings are only read, so they must be complete before the header is written.
 */
#include "loadgen/output/run_header.h"

#include "frame/host/kivo_design.h"
#include "frame/host/win32.h"
#include "frame/kivoverify.h"
#include "frame/report_format.h"
#include "loadgen/output/time_text.h"
#include "loadgen/output/run_line.h"
#include "loadgen/run/load_run.h"

namespace {

using Line = char[kReportTextSize];

// The host's version text fills up to this many bytes.
constexpr int kVersionTextSize = 1024;

// The format must take the time, the type number and the name in that order (%s, %d, %s), as
// wsprintfA cannot check its arguments. An empty list writes no line.
void WriteRestrictedTypes(LoadRun& run, const char* format, const char* time,
                          const RestrictedTypeList& list) {
    for (int i = 0; i < list.count; ++i) {
        const char* name = lpGetMinorTypeName(kMajorDefinition, list.types[i]);
        Line line;
        // A type without a name still gets its line, with the number and nothing after the comma;
        // %s needs a string, so null is replaced by an empty one.
        wsprintfA(line, format, time, list.types[i], name != nullptr ? name : "");
        WriteRunLine(run, line);
    }
}

void WriteGeneralLines(LoadRun& run, const char* time, const ControlBlock* cb) {
    const GeneralSettings& general = run.settings.general;
    char date[kTimeTextSize];
    TakeDateText(date);
    char version[kVersionTextSize] = {};
    GetKivoVersion(version, kVersionTextSize);
    // Ends the text even if the host filled the whole buffer, since %s below reads up to a
    // terminator.
    version[kVersionTextSize - 1] = '\0';
    Line line;
    wsprintfA(line, "%s %s Product Version %s", time, date, version);
    WriteRunLine(run, line);
    wsprintfA(line, "%s Encyclopedia %s", time, EncyclopediaNameOf(cb));
    WriteRunLine(run, line);
    // The three spans are held in seconds and shown as minutes and seconds: 90 prints as "1:30"
    // and 3725 as "62:05", with no hours.
    wsprintfA(line,
              "%s Load Generation duration: %d:%2.2d, reporting interval: %d:%2.2d, logging "
              "interval: %d:%2.2d, Seed: %u, Before Log: %d",
              time, general.duration / 60, general.duration % 60, general.reporting / 60,
              general.reporting % 60, general.logging / 60, general.logging % 60, general.seed,
              general.beforeLog);
    WriteRunLine(run, line);
    // What was mended when read, so that the header shows the values the run works with.
    const SettingCorrections& corrections = run.settings.corrections;
    // Each correction is already a finished text, so only the time is put before it. With no
    // corrections nothing is written.
    for (int i = 0; i < corrections.count; ++i) {
        wsprintfA(line, "%s %s", time, corrections.texts[i]);
        WriteRunLine(run, line);
    }
}

void WriteDiagramAndDefinitionLines(LoadRun& run, const char* time) {
    const DiagramSettings& diagram = run.settings.diagram;
    const DefinitionSettings& definition = run.settings.definition;
    Line line;
    // Unlike the spans in the general lines, these durations and intervals are printed as plain
    // seconds.
    wsprintfA(line,
              "%s Diagrams; Sessions %d, Duration (Min: %d secs, Max: %d secs), Interval (Min: "
              "%d secs, Max: %d secs)",
              time, diagram.sessions, diagram.durationMin, diagram.durationMax,
              diagram.intervalMin, diagram.intervalMax);
    WriteRunLine(run, line);
    wsprintfA(line, "%s Symbols; Dirty (Min: %d, Max: %d), Dirty Memo (%d percent))", time,
              diagram.symbolMin, diagram.symbolMax, diagram.symbolMemo);
    WriteRunLine(run, line);
    wsprintfA(line,
              "%s Definitions; Sessions %d, Duration (Min: %d secs, Max: %d secs), Interval "
              "(Min: %d secs, Max: %d secs)",
              time, definition.sessions, definition.durationMin, definition.durationMax,
              definition.intervalMin, definition.intervalMax);
    WriteRunLine(run, line);
    // A doubled percent sign prints one, so a savePercent of 70 reads "70%".
    wsprintfA(line, "%s Definition Save Percent %d%%, Cancel Percent %d%%, Rename Percent %d%%",
              time, definition.savePercent, definition.cancelPercent, definition.renamePercent);
    WriteRunLine(run, line);
    // One line for each restricted type follows the definition lines; the format names the kind,
    // which lets the add-definition list share the same writer.
    WriteRestrictedTypes(run, "%s Definition Restricted Type %d, %s", time,
                         definition.restrictedTypes);
}

void WriteOtherKindLines(LoadRun& run, const char* time) {
    const LoadGenSettingsRecord& s = run.settings;
    Line line;
    // The cast makes maxLevel match its %u: arguments after the format are not converted to the
    // type that the format expects.
    wsprintfA(line,
              "%s Browser Open; Sessions %d, Items (Max Levels: %u, Min Nodes: %d, Max Nodes: "
              "%d), Interval (Min: %d secs, Max: %d secs)",
              time, s.browser.sessions, static_cast<unsigned>(s.browser.maxLevel),
              s.browser.openNodeMin, s.browser.openNodeMax, s.browser.intervalMin,
              s.browser.intervalMax);
    WriteRunLine(run, line);
    // The item range is fixed text, 0% to 100% in every header; only the sessions and the interval
    // come from the settings.
    wsprintfA(line,
              "%s Browser Refresh; Sessions %d, Items (Min: %d%%, Max: %d%%), Interval (Min: "
              "%d secs, Max: %d secs)",
              time, s.refresh.sessions, 0, 100, s.refresh.intervalMin, s.refresh.intervalMax);
    WriteRunLine(run, line);
    wsprintfA(line,
              "%s Add Definition; Sessions %d, Interval (Min: %d secs, Max: %d secs), Start "
              "Delay %d",
              time, s.addDefinition.sessions, s.addDefinition.intervalMin,
              s.addDefinition.intervalMax, s.addDefinition.startDelay);
    WriteRunLine(run, line);
    wsprintfA(line,
              "%s Delete Definition; Sessions %d, Interval (Min: %d secs, Max: %d secs), Start "
              "Delay %d",
              time, s.deleteDefinition.sessions, s.deleteDefinition.intervalMin,
              s.deleteDefinition.intervalMax, s.deleteDefinition.startDelay);
    WriteRunLine(run, line);
    wsprintfA(line, "%s FKProp; Sessions %d, Interval (Min: %d secs, Max: %d secs)", time,
              s.fkProp.sessions, s.fkProp.intervalMin, s.fkProp.intervalMax);
    WriteRunLine(run, line);
    // These types belong to Add Definition, although their lines come after those of Delete
    // Definition and FKProp.
    WriteRestrictedTypes(run, "%s Add Definition Restricted Type %d, %s", time,
                         s.addDefinition.restrictedTypes);
}

}  // namespace

// Returns a pointer taken from the control block and copies nothing, so cb must not be null and
// must outlive the use of the name.
const char* EncyclopediaNameOf(const ControlBlock* cb) {
    return cb->namedStore != 0 ? cb->storeName : cb->storePath;
}

void WriteRunHeader(LoadRun& run, const ControlBlock* cb) {
    char time[kTimeTextSize];
    // Taken once, so the header's lines carry the same time even if the clock moves on while they
    // are written.
    TakeTimeText(time);
    WriteGeneralLines(run, time, cb);
    WriteDiagramAndDefinitionLines(run, time);
    WriteOtherKindLines(run, time);
}
