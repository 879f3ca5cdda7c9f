/*
 * Runs one scan from setting up its state to returning its result. Duplicate diagram names are
 * dealt with before the entity loop, so the loop meets the diagrams under their new names, and the
 * counters are read first because the loop checks identifiers against them. Once the store is
 * open, ScanEachEntity must be reached on every path, since its closing work closes the store.
 */
#include "verify/scan/scan_entities.h"

#include <cstring>
#include <memory>
#include <new>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_settings.h"
#include "frame/host/kivo_store.h"
#include "frame/messages.h"
#include "frame/report_format.h"
#include "frame/text_helpers.h"
#include "verify/relationships/gathered_relationships.h"
#include "verify/report/report_lines.h"
#include "verify/run/verify_pass.h"
#include "verify/run/store_failure.h"
#include "verify/scan/definition_count.h"
#include "verify/scan/duplicate_diagram_names.h"
#include "verify/scan/entity_loop.h"
#include "verify/scan/identity_range.h"
#include "verify/scan/scan_state.h"

namespace {

constexpr std::size_t kSettingSize = 1284;
constexpr int kTagOpen = 1;

bool OpenStore(VerifyPass& pass, ScanState& scan) {
    GetEncyName(scan.encyclopediaName, sizeof scan.encyclopediaName);
    scan.encyclopediaName[sizeof scan.encyclopediaName - 1] = '\0';
    char text[kReportTextSize];
    if (Open_dB3_Databases(scan.repositoryPath, 0, 0, kTagOpen) != 0) {
        PrintMessage(text, kMsgStoreNotOpened, scan.encyclopediaName);
        ReportError(pass, text);
        return false;
    }
    PrintMessage(text, kMsgStoreOpened, scan.encyclopediaName);
    ReportLine(pass, text);
    return true;
}

int ReadLengthErrorRec50() {
    char value[kSettingSize] = {};
    if (KivoDUtils_ReadSetting(MessageText(kMsgVerifySettingsSection), "LengthErrorRec50", "N", value,
                               sizeof value, nullptr) == 0) {
        return 0;
    }
    value[sizeof value - 1] = '\0';
    // Only the single letter counts, in either case: "y" gives 1, "Yes" gives 0.
    return CompareTextNoCase(value, "Y") == 0 ? 1 : 0;
}

}  // namespace

void InitScanState(ScanState& scan, ControlBlock* controlBlock, const char* repositoryPath) {
    // Clears everything, so it must come before the assignments below. ScanState must not gain
    // members that overwriting with zero bytes would break, such as a std::string.
    std::memset(&scan, 0, sizeof scan);
    scan.controlBlock = controlBlock;
    scan.repositoryPath = repositoryPath;
    // Starts as success; LookUpById sets it to 0 when an entity is not found by its identifier.
    scan.scanResult = 1;
    std::memset(scan.typeMaskDiagrams, 1, sizeof scan.typeMaskDiagrams);
    std::memset(scan.typeMaskSymbols, 1, sizeof scan.typeMaskSymbols);
    std::memset(scan.typeMaskDefinitions, 1, sizeof scan.typeMaskDefinitions);
    scan.firstDiagramFlag = 1;
}

int ScanEntities(VerifyPass& pass, const char* repositoryPath) {
    // The state holds a whole memo buffer, so it lives on the heap.
    std::unique_ptr<ScanState> scan(new (std::nothrow) ScanState);
    if (scan == nullptr) return 0;
    InitScanState(*scan, KIVODBIO_GetControlBlock(), repositoryPath);
    // The list belongs to the pass, not to this scan. Entries left from before would otherwise be
    // deleted in the closing.
    std::memset(pass.symbolDeleteList->ddId, 0, sizeof pass.symbolDeleteList->ddId);
    pass.symbolDeleteList->count = 0;

    // Returns without the loop, because there is no open store for its closing work to close.
    if (!OpenStore(pass, *scan)) return 0;
    // After a store failure nothing more is read: the loop only closes the scan.
    MakeDiagramNamesUnique(pass, *scan);
    if (!StoreFailed(pass)) CheckIdentityCounters(pass, *scan);
    if (!StoreFailed(pass)) DecidePerEntityRelationshipCheck(pass, *scan);
    scan->lengthErrorRec50 = ReadLengthErrorRec50();
    if (!StoreFailed(pass) && !pass.PlainSearches()) GatherRelationships(pass.gathered);
    ScanEachEntity(pass, *scan);
    return scan->scanResult;
}
