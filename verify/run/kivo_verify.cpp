#include "frame/kivoverify.h"

#include <cstdint>
#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_settings.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "frame/text_helpers.h"
#include "verify/report/date_time_text.h"
#include "verify/report/report_lines.h"
#include "verify/run/verification_pass.h"
#include "verify/run/verify_run.h"
#include "verify/run/run_options.h"

namespace {

constexpr int kStringPassCountKey = 54033;

constexpr int kDefaultPassCount = 3;
// Passes beyond this many mend nothing that the earlier ones did not; a count outside the
// bounds (a typing slip, or 0) is corrected rather than run as given.
constexpr int kFewestPasses = 1;
constexpr int kMostPasses = 10;
constexpr std::size_t kSettingSize = 1024;

int ReadWarningsSetting() {
    char value[kSettingSize] = {};
    if (KivoDUtils_ReadSetting("Verify", "Warnings", "N", value, sizeof value, nullptr) == 0) {
        return 0;
    }
    value[sizeof value - 1] = '\0';
    return CompareTextNoCase(value, "Y") == 0 ? 1 : 0;
}

// The number of repair passes, within its bounds; a corrected count is reported.
int ReadPassCount() {
    const int setting = KivoDUtils_ReadSettingInt(MessageText(kMsgVerifySettingsSection),
                                                  lpStringAddress(kStringPassCountKey),
                                                  kDefaultPassCount, nullptr);
    const int count = setting < kFewestPasses  ? kFewestPasses
                      : setting > kMostPasses ? kMostPasses
                                              : setting;
    if (count != setting) {
        char line[kReportTextSize];
        PrintMessage(line, kMsgRepairPassesCorrected, setting, count);
        // Before the first pass no line goes to the log, and none is a repair's.
        ReportLine(LineDestination{}, line);
    }
    return count;
}

// A pass that found errors but changed nothing would be followed by one that finds the same.
bool ChangedNothing(const PassEnd& end, int passIndex, std::uint32_t changesBefore) {
    if (KIVODBIO_GetChangeCount() != changesBefore) return false;
    char line[kReportTextSize];
    PrintMessage(line, kMsgRepairChangedNothing, passIndex + 1);
    ReportLine(end.lines, line);
    return true;
}

// The host's two tables hold 1s while the verification runs and get their bytes back after.
class HostTablesHeld {
public:
    HostTablesHeld(unsigned char* tableA, unsigned char* tableB) : tableA_(tableA), tableB_(tableB) {
        Hold(tableA_, savedA_, sizeof savedA_);
        Hold(tableB_, savedB_, sizeof savedB_);
    }
    ~HostTablesHeld() {
        Restore(tableA_, savedA_, sizeof savedA_);
        Restore(tableB_, savedB_, sizeof savedB_);
    }
    HostTablesHeld(const HostTablesHeld&) = delete;
    HostTablesHeld& operator=(const HostTablesHeld&) = delete;

private:
    static void Hold(unsigned char* table, unsigned char* saved, std::size_t size) {
        if (table == nullptr) return;
        std::memcpy(saved, table, size);
        std::memset(table, 1, size);
    }
    static void Restore(unsigned char* table, const unsigned char* saved, std::size_t size) {
        if (table != nullptr) std::memcpy(table, saved, size);
    }

    unsigned char* tableA_;
    unsigned char* tableB_;
    unsigned char savedA_[kHostTableASize];
    unsigned char savedB_[kHostTableBSize];
};

// The counts of the last pass.
void ReportTotals(const PassEnd& end, int repair) {
    char summary[kReportTextSize];
    FormatMessage(summary, kWsprintfMax, repair != 0 ? kMsgRepairSummary : kMsgVerifySummary,
                  end.warningCount, end.errorCount);
    ErrorLog(summary);
    char line[kReportTextSize];
    PrintMessage(line, kMsgTotalWarnings, end.warningCount);
    ReportIndentedLine(end.lines, line);
    PrintMessage(line, kMsgTotalErrors, end.errorCount);
    ReportIndentedLine(end.lines, line);
}

int ClosingMessage(int repair, int result) {
    if (repair != 0) return result == -1 ? kMsgRepairFailed : kMsgRepairDone;
    return result == -1 ? kMsgVerifyFailed : kMsgVerifyDone;
}

void ReportFinishTime(const LineDestination& lines) {
    char dateTime[kDateTimeTextSize];
    GetDateTimeText(dateTime);
    char line[kReportTextSize];
    PrintMessage(line, kMsgFinishedAt, dateTime);
    ReportLine(lines, line);
}

}  // namespace

int RunVerification(char* repositoryPath, int repair, const char* title, int endReportFlag,
                    int logToFile, const char* logFileName, unsigned char* hostTableA,
                    unsigned char* hostTableB, bool plainSearches) {
    RunOptions options;
    options.repair = repair;
    options.warningsEnabled = ReadWarningsSetting();
    options.logToFile = logToFile != 0 ? 1 : 0;
    options.logFileName = logFileName;
    options.plainSearches = plainSearches;

    int result = -1;
    PassEnd end;
    const bool titled = title != nullptr && title[0] != '\0';
    bStartDisplayReportExt(titled ? title : MessageText(kMsgDefaultTitle), nullptr, 1, 0, 0);
    {
        HostTablesHeld held(hostTableA, hostTableB);
        const int passLimit = repair != 0 ? ReadPassCount() : 1;
        for (int pass = 0; pass < passLimit; ++pass) {
            const std::uint32_t changesBefore = KIVODBIO_GetChangeCount();
            result = RunVerificationPass(options, repositoryPath, title, pass, end);
            if (result == -1) endReportFlag = 1;
            if (result <= 0) break;
            if (pass + 1 < passLimit && ChangedNothing(end, pass, changesBefore)) break;
        }
    }
    if (result != -1) ReportTotals(end, repair);
    ReportLine(end.lines, MessageText(ClosingMessage(repair, result)));
    ReportFinishTime(end.lines);
    EndDisplayReport(0, endReportFlag);
    return result;
}

// The export keeps nothing of its own: every call builds its options and each pass its own
// VerifyPass. The one piece of module-level state that a verification uses is the finding sink
// (frame/message_notes.cpp), with the pass number and message notes that go with it: the host
// registers the sink through an export of its own (KivoSetFindingSink) before it calls
// KivoVerify, so it must outlive any one call, and the message formatting in frame notes into
// it wherever a message is formatted, with no pass at hand.
extern "C" KIVO_EXPORT int KIVO_STDCALL KivoVerify(char* repositoryPath, int repair,
                                                   const char* title, int endReportFlag,
                                                   int logToFile, const char* logFileName,
                                                   unsigned char* hostTableA,
                                                   unsigned char* hostTableB) {
    return RunVerification(repositoryPath, repair, title, endReportFlag, logToFile, logFileName,
                           hostTableA, hostTableB, false);
}
