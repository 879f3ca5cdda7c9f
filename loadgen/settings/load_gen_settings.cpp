#include "loadgen/settings/load_gen_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frame/host/kivo_settings.h"
#include "frame/host/win32.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "frame/text_helpers.h"
#include "loadgen/output/log_folder.h"

namespace {

constexpr std::size_t kSettingTextSize = 260;

int ReadNumber(const char* section, const char* key, int defaultValue) {
    return KivoDUtils_ReadSettingInt(section, key, defaultValue, kLoadGenSettingsFile);
}

// A number whose default is the value the field holds: what the previous start read.
void ReadKeptNumber(const char* section, const char* key, std::int32_t* field) {
    *field = ReadNumber(section, key, *field);
}

// 1 when the value read begins with Y or y; a key that delivers nothing reads as "N".
int ReadYesNo(const char* section, const char* key) {
    char value[kSettingTextSize] = {};
    if (KivoDUtils_ReadSetting(section, key, "N", value, sizeof value, kLoadGenSettingsFile) == 0) {
        return 0;
    }
    value[1] = '\0';
    return CompareTextNoCase(value, "Y") == 0 ? 1 : 0;
}

// Room for a full list of the longest numbers, so that no number is cut off at the end.
constexpr std::size_t kTypeListTextSize = kMaxRestrictedTypes * 12 + 1;

// Numbers separated by commas, up to the first piece that is not a number above or below 0.
void ReadTypeList(const char* section, RestrictedTypeList* list) {
    *list = RestrictedTypeList{};
    char text[kTypeListTextSize] = {};
    KivoDUtils_ReadSetting(section, "RestrictedTypes", "", text, sizeof text, kLoadGenSettingsFile);
    const char* piece = text;
    while (list->count < kMaxRestrictedTypes) {
        const auto type = static_cast<std::int32_t>(std::strtol(piece, nullptr, 10));
        if (type == 0) break;
        list->types[list->count++] = type;
        piece = std::strchr(piece, ',');
        if (piece == nullptr) break;
        ++piece;
    }
}

void ReadLogFolder(GeneralSettings* general) {
    KivoDUtils_ReadSetting("General", "LogFolder", "", general->logFolder,
                           sizeof general->logFolder, kLoadGenSettingsFile);
    MakeLogFolder(general->logFolder, sizeof general->logFolder);
}

// The slot for the next correction text, or null when every slot is taken.
char (*NextCorrection(SettingCorrections* corrections))[kCorrectionTextSize] {
    if (corrections->count == kMaxSettingCorrections) return nullptr;
    return &corrections->texts[corrections->count++];
}

void NoteValueCorrected(SettingCorrections* corrections, const char* section, const char* key,
                        int read, int taken) {
    if (auto* text = NextCorrection(corrections)) {
        FormatMessage(*text, kCorrectionTextSize - 1, kMsgLoadGenSettingCorrected, section, key,
                      read, taken);
    }
}

// The load-clock seconds that a span (a duration, an interval, a delay) may take: a month.
// The clock plus any of them stays far from the limit of 32 bits.
constexpr std::int32_t kLongestSpan = 31 * 24 * 3600;
// A diagram file holds fewer than 30000 symbols.
constexpr std::int32_t kMostSymbols = 29999;
constexpr std::int32_t kDeepestBrowserLevel = 64;
constexpr std::int32_t kMostBrowserNodes = 100000;

// A value read from the file, brought within what the run can use.
void KeepWithin(SettingCorrections* corrections, const char* section, const char* key,
                std::int32_t* value, std::int32_t lowest, std::int32_t highest) {
    const std::int32_t read = *value;
    *value = std::clamp(read, lowest, highest);
    if (*value != read) NoteValueCorrected(corrections, section, key, read, *value);
}

void ReadWithin(SettingCorrections* corrections, const char* section, const char* key,
                std::int32_t* field, std::int32_t lowest, std::int32_t highest) {
    ReadKeptNumber(section, key, field);
    KeepWithin(corrections, section, key, field, lowest, highest);
}

// An interval divides the load clock: below 1 it becomes 1.
void KeepIntervalPositive(SettingCorrections* corrections, const char* key, std::int32_t* value) {
    KeepWithin(corrections, "General", key, value, 1, kLongestSpan);
}

// A kind has a table of 16 session slots.
void KeepSessionsInTable(SettingCorrections* corrections, const char* section,
                         std::int32_t* sessions) {
    const std::int32_t read = *sessions;
    if (read < 0) *sessions = 0;
    if (read > kMaxSessionsPerKind) *sessions = kMaxSessionsPerKind;
    if (*sessions != read) NoteValueCorrected(corrections, section, "Sessions", read, *sessions);
}

// A minimum and a maximum of seconds that schedules are drawn between: each is kept within a
// span, and a draw needs the maximum to be the larger, so a pair read the wrong way round is
// swapped.
void ReadRange(SettingCorrections* corrections, const char* section, const char* minKey,
               std::int32_t* minimum, const char* maxKey, std::int32_t* maximum) {
    ReadWithin(corrections, section, minKey, minimum, 0, kLongestSpan);
    ReadWithin(corrections, section, maxKey, maximum, 0, kLongestSpan);
    if (*minimum <= *maximum) return;
    if (auto* text = NextCorrection(corrections)) {
        FormatMessage(*text, kCorrectionTextSize - 1, kMsgLoadGenRangeSwapped, section, minKey,
                      *minimum, maxKey, *maximum);
    }
    const std::int32_t larger = *minimum;
    *minimum = *maximum;
    *maximum = larger;
}

// Brings the three shares of definition closes to a total of 100. Sums are taken in 64 bits:
// the values come from a file.
void AdjustPercentages(DefinitionSettings* definition) {
    std::int32_t& save = definition->savePercent;
    std::int32_t& cancel = definition->cancelPercent;
    std::int32_t& rename = definition->renamePercent;
    const std::int64_t total = std::int64_t{save} + cancel + rename;
    if (total == 100) return;
    if (total < 100) {
        save = static_cast<std::int32_t>(100 - std::int64_t{cancel} - rename);
        return;
    }
    if (save > 100) save = 100;
    if (std::int64_t{save} + cancel > 100) {
        cancel = static_cast<std::int32_t>(100 - std::int64_t{save});
    }
    if (std::int64_t{save} + cancel + rename > 100) {
        rename = static_cast<std::int32_t>(100 - std::int64_t{save} - cancel);
    }
}

void ReadGeneral(GeneralSettings* general, SettingCorrections* corrections) {
    ReadLogFolder(general);
    ReadKeptNumber("General", "Duration", &general->duration);
    ReadKeptNumber("General", "TraceLog", &general->traceLog);
    const std::int32_t now = crt::time(nullptr);
    const int seed = ReadNumber("General", "Seed", now);
    general->seed = static_cast<std::uint32_t>(seed != 0 ? seed : now);
    ReadKeptNumber("General", "Reporting", &general->reporting);
    KeepIntervalPositive(corrections, "Reporting", &general->reporting);
    ReadKeptNumber("General", "Logging", &general->logging);
    KeepIntervalPositive(corrections, "Logging", &general->logging);
    general->beforeLog = ReadNumber("General", "BeforeLog", 0) > 0 ? 1 : 0;
}

void ReadDiagram(DiagramSettings* diagram, SettingCorrections* corrections) {
    ReadKeptNumber("Diagram", "Sessions", &diagram->sessions);
    KeepSessionsInTable(corrections, "Diagram", &diagram->sessions);
    ReadRange(corrections, "Diagram", "DurationMin", &diagram->durationMin, "DurationMax",
              &diagram->durationMax);
    ReadRange(corrections, "Diagram", "IntervalMin", &diagram->intervalMin, "IntervalMax",
              &diagram->intervalMax);
    // Not swapped: a minimum above the maximum changes no symbol, as designed.
    ReadWithin(corrections, "Diagram", "SymbolMin", &diagram->symbolMin, 0, kMostSymbols);
    ReadWithin(corrections, "Diagram", "SymbolMax", &diagram->symbolMax, 0, kMostSymbols);
    ReadWithin(corrections, "Diagram", "SymbolMemo", &diagram->symbolMemo, 0, 100);
}

void ReadDefinition(DefinitionSettings* definition, SettingCorrections* corrections) {
    ReadKeptNumber("Definition", "Sessions", &definition->sessions);
    KeepSessionsInTable(corrections, "Definition", &definition->sessions);
    ReadRange(corrections, "Definition", "DurationMin", &definition->durationMin, "DurationMax",
              &definition->durationMax);
    ReadRange(corrections, "Definition", "IntervalMin", &definition->intervalMin, "IntervalMax",
              &definition->intervalMax);
    ReadWithin(corrections, "Definition", "SavePercent", &definition->savePercent, 0, 100);
    ReadWithin(corrections, "Definition", "CancelPercent", &definition->cancelPercent, 0, 100);
    ReadWithin(corrections, "Definition", "RenamePercent", &definition->renamePercent, 0, 100);
    AdjustPercentages(definition);
    ReadTypeList("Definition", &definition->restrictedTypes);
}

void ReadBrowser(BrowserSettings* browser, SettingCorrections* corrections) {
    ReadKeptNumber("Browser", "Sessions", &browser->sessions);
    KeepSessionsInTable(corrections, "Browser", &browser->sessions);
    ReadRange(corrections, "Browser", "IntervalMin", &browser->intervalMin, "IntervalMax",
              &browser->intervalMax);
    ReadWithin(corrections, "Browser", "MaxLevel", &browser->maxLevel, 0, kDeepestBrowserLevel);
    ReadWithin(corrections, "Browser", "OpenNodeMin", &browser->openNodeMin, 0, kMostBrowserNodes);
    ReadWithin(corrections, "Browser", "OpenNodeMax", &browser->openNodeMax, 0, kMostBrowserNodes);
}

void ReadRefresh(RefreshSettings* refresh, SettingCorrections* corrections) {
    ReadKeptNumber("Refresh", "Sessions", &refresh->sessions);
    KeepSessionsInTable(corrections, "Refresh", &refresh->sessions);
    ReadRange(corrections, "Refresh", "IntervalMin", &refresh->intervalMin, "IntervalMax",
              &refresh->intervalMax);
}

void ReadAddDefinition(AddDefinitionSettings* add, SettingCorrections* corrections) {
    ReadKeptNumber("AddDefinition", "Sessions", &add->sessions);
    KeepSessionsInTable(corrections, "AddDefinition", &add->sessions);
    ReadRange(corrections, "AddDefinition", "IntervalMin", &add->intervalMin, "IntervalMax",
              &add->intervalMax);
    ReadWithin(corrections, "AddDefinition", "StartDelay", &add->startDelay, 0, kLongestSpan);
    ReadTypeList("AddDefinition", &add->restrictedTypes);
}

void ReadDeleteDefinition(DeleteDefinitionSettings* remove, SettingCorrections* corrections) {
    ReadKeptNumber("DeleteDefinition", "Sessions", &remove->sessions);
    KeepSessionsInTable(corrections, "DeleteDefinition", &remove->sessions);
    ReadRange(corrections, "DeleteDefinition", "IntervalMin", &remove->intervalMin, "IntervalMax",
              &remove->intervalMax);
    ReadWithin(corrections, "DeleteDefinition", "StartDelay", &remove->startDelay, 0,
               kLongestSpan);
}

// The FKProp section starts from its own defaults at every start, not from the last one's.
void ReadFkProp(FkPropSettings* fkProp, SettingCorrections* corrections) {
    *fkProp = FkPropSettings{};
    ReadKeptNumber("FKProp", "Sessions", &fkProp->sessions);
    KeepSessionsInTable(corrections, "FKProp", &fkProp->sessions);
    ReadRange(corrections, "FKProp", "IntervalMin", &fkProp->intervalMin, "IntervalMax",
              &fkProp->intervalMax);
    ReadKeptNumber("FKProp", "RestrictedType", &fkProp->restrictedType);
    ReadKeptNumber("FKProp", "RestrictedddId", &fkProp->restrictedDdId);
    fkProp->runReorg = ReadYesNo("FKProp", "RunReorg");
    fkProp->runVerify = ReadYesNo("FKProp", "RunVerify");
}

// Wall seconds, from 0 (no wait) to an hour; read afresh at every start.
void ReadLockWait(GeneralSettings* general, SettingCorrections* corrections) {
    const int read = ReadNumber("General", "LockWait", kDefaultLockWait);
    general->lockWait = read < 0 ? 0 : read > kLongestLockWait ? kLongestLockWait : read;
    if (general->lockWait != read) {
        NoteValueCorrected(corrections, "General", "LockWait", read, general->lockWait);
    }
}

}  // namespace

void ReadLoadGenSettings(LoadGenSettingsRecord& settings) {
    settings.corrections = SettingCorrections{};
    ReadGeneral(&settings.general, &settings.corrections);
    ReadDiagram(&settings.diagram, &settings.corrections);
    ReadDefinition(&settings.definition, &settings.corrections);
    ReadBrowser(&settings.browser, &settings.corrections);
    ReadRefresh(&settings.refresh, &settings.corrections);
    ReadAddDefinition(&settings.addDefinition, &settings.corrections);
    ReadDeleteDefinition(&settings.deleteDefinition, &settings.corrections);
    ReadFkProp(&settings.fkProp, &settings.corrections);
    settings.general.autoExit = ReadYesNo("General", "AutoExit");
    ReadLockWait(&settings.general, &settings.corrections);
}
