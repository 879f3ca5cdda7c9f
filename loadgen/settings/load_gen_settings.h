// The settings of load generation, read from KIVOLOADGN.INI at every start into the run's
// record, which lives as long as the module's run: its initial values are the defaults of a
// freshly loaded module, and most keys default to what the previous start read (see
// ReadLoadGenSettings).
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/kivoverify.h"


inline constexpr int kMaxSessionsPerKind = 16;    // slots of a kind's session table
inline constexpr int kMaxRestrictedTypes = 64;
inline constexpr std::size_t kLogFolderSize = 260;  // 259 characters and the terminator
inline constexpr int kDefaultLockWait = 60;    // seconds
inline constexpr int kLongestLockWait = 3600;  // seconds

// TraceLog flags: where a line of the run (LGPrintInfo's too) is sent.
inline constexpr int kTraceReportWindow = 1;
inline constexpr int kTraceSharedLog = 2;
inline constexpr int kTraceRunLog = 4;

// A list of definition type numbers.
struct RestrictedTypeList {
    std::int32_t types[kMaxRestrictedTypes] = {};
    int count = 0;
};

struct GeneralSettings {
    char logFolder[kLogFolderSize] = {};  // ends in the separator
    std::int32_t duration = 3600;
    std::int32_t traceLog = 0;
    std::uint32_t seed = 0;
    std::int32_t reporting = 360;
    std::int32_t logging = 60;
    int beforeLog = 0;  // flag
    int autoExit = 0;   // flag
    // How long a session or a start waits for a lock on the whole encyclopedia that another
    // user holds, in wall seconds; read at every start.
    std::int32_t lockWait = kDefaultLockWait;
};

struct DiagramSettings {
    std::int32_t sessions = 2;
    std::int32_t durationMin = 60;
    std::int32_t durationMax = 240;
    std::int32_t intervalMin = 30;
    std::int32_t intervalMax = 90;
    std::int32_t symbolMin = 5;
    std::int32_t symbolMax = 15;
    std::int32_t symbolMemo = 20;
};

struct DefinitionSettings {
    std::int32_t sessions = 3;
    std::int32_t durationMin = 30;
    std::int32_t durationMax = 90;
    std::int32_t intervalMin = 60;
    std::int32_t intervalMax = 120;
    std::int32_t savePercent = 75;
    std::int32_t cancelPercent = 20;
    std::int32_t renamePercent = 5;
    RestrictedTypeList restrictedTypes;
};

struct BrowserSettings {
    std::int32_t sessions = 1;
    std::int32_t intervalMin = 180;
    std::int32_t intervalMax = 360;
    std::int32_t maxLevel = 4;
    std::int32_t openNodeMin = 5;
    std::int32_t openNodeMax = 10;
};

struct RefreshSettings {
    std::int32_t sessions = 1;
    std::int32_t intervalMin = 120;
    std::int32_t intervalMax = 300;
};

struct AddDefinitionSettings {
    std::int32_t sessions = 1;
    std::int32_t intervalMin = 30;
    std::int32_t intervalMax = 90;
    std::int32_t startDelay = 0;
    RestrictedTypeList restrictedTypes;
};

struct DeleteDefinitionSettings {
    std::int32_t sessions = 1;
    std::int32_t intervalMin = 40;
    std::int32_t intervalMax = 100;
    std::int32_t startDelay = 300;
};

struct FkPropSettings {
    std::int32_t sessions = 1;
    std::int32_t intervalMin = 30;
    std::int32_t intervalMax = 60;
    std::int32_t restrictedType = 0;   // 0, or the one diagram type taken (4 or 26)
    std::int32_t restrictedDdId = 0;   // 0, or the one diagram taken
    int runReorg = 0;                  // flag
    int runVerify = 0;                 // flag
};

// Settings that could not be used as read and were mended, one text each (without the time
// text), for the run's header. At most: Reporting, Logging, the seven kinds' Sessions and
// the nine minimum and maximum pairs that schedules are drawn from.
inline constexpr int kMaxSettingCorrections = 64;
inline constexpr std::size_t kCorrectionTextSize = 160;

struct SettingCorrections {
    char texts[kMaxSettingCorrections][kCorrectionTextSize] = {};
    int count = 0;
};

struct LoadGenSettingsRecord {
    GeneralSettings general;
    DiagramSettings diagram;
    DefinitionSettings definition;
    BrowserSettings browser;
    RefreshSettings refresh;
    AddDefinitionSettings addDefinition;
    DeleteDefinitionSettings deleteDefinition;
    FkPropSettings fkProp;
    SettingCorrections corrections;
};

// Fills `settings` from KIVOLOADGN.INI through the host's settings reader. A missing
// file or key keeps the value the field holds (the previous start's, or the default of a
// freshly loaded module), except the FKProp section, BeforeLog and Seed, which fall back to
// their own defaults, and the log folder and lists, which are read afresh. Values that later
// steps cannot use are mended and each mending noted in `corrections`: a Reporting or Logging
// below 1 becomes 1, a kind's Sessions is kept within 0 to 16, and a minimum above its maximum
// is swapped with it.
void ReadLoadGenSettings(LoadGenSettingsRecord& settings);
