// KivoDesign: report window, status line, editors, browser tree, memo attributes,
// type dictionaries and keys.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

// A cell holding a diagram window handle; 0 is none.
using KivoWindow = std::uint32_t;

KIVO_HOST_API int bStartDisplayReportExt(const char* title, const char* reserved, int mode,
                                         int reserved2, int reserved3);
KIVO_HOST_API void LocalReportLineFar(const char* text);
KIVO_HOST_API void EndDisplayReport(int reserved, int flag);
KIVO_HOST_API void SetKivoStatline(const char* text);
KIVO_HOST_API void GetKivoVersion(char* buffer, int size);
KIVO_HOST_API void GetEncyName(char* buffer, int size);
KIVO_HOST_API const char* lpStringAddress(int number);
KIVO_HOST_API std::uint16_t wKivoDesignDebugFlags2(void);
KIVO_HOST_API void* Getlp(int number);
KIVO_HOST_API void KivoLoadGenerationStopped(void);

KIVO_HOST_API const char* lpGetMinorTypeName(int majorType, int minorType);
KIVO_HOST_API void* lpGetCurrAttrData(void);
KIVO_HOST_API TypeDictionary* lpDictionaryForMinorType(void* attrData, int majorType,
                                                       int minorType);
KIVO_HOST_API int iGetEntTextTypeFromEnt(const EntityRecord* record);
KIVO_HOST_API int IsThisaLumoDiagramType(int minorType, int* flag);
KIVO_HOST_API KivoKey* lpKivoKeyFromCTNA(int majorType, int minorType, const char* name,
                                         const char* memo);
// 1 when an entity of the class and type has the name, 0 when none has, a failure result
// (kivo_store.h) when the store cannot tell.
KIVO_HOST_API int ddGetNameExist(const char* quotedName, int majorType, int typeNumber,
                                 int reserved, DdId* found);

// Memo attributes: sections "[[[" name "]]]" CR LF value CR LF.
KIVO_HOST_API int bErrorCheck(const char* memo);
KIVO_HOST_API int bFindAttribute(const char* text, int* nameOffset, int* nameLength,
                                 int* valueOffset, int* valueLength);
KIVO_HOST_API int bGetAttribute(const char* memo, const char* name, const char** value,
                                int* length);
KIVO_HOST_API void GetAttributeValue(const char* memo, const char* name, char* out, int size);
KIVO_HOST_API int bAddAttribute(char* memo, int limit, const char* name, const char* value);
KIVO_HOST_API int bDelAttribute(char* memo, const char* name);
KIVO_HOST_API int bAppendAttribute(char* memo, int limit, const char* name, const char* value);
KIVO_HOST_API int bConvertAttribute(const char* memo);
KIVO_HOST_API int bMemoHasDuplicates(const char* memo, int* count);
KIVO_HOST_API void vRemoveFirstDuplicate(char* memo);

KIVO_HOST_API int Add_dB_Entity(ControlBlock* cb, EntityRecord* record, const char* memo, int tag);
KIVO_HOST_API void Copy16To32Entity(const Entity16* source, EntityRecord* record, int reserved);

// Editors and sessions of the simulated users.

// The diagram editor. An open editor holds the diagram's entity lock, which other editors of
// this process and of every other process are refused.
// KivoS_OpenDiagram: kDiagramOpened, or why not.
constexpr int kDiagramOpened = 0;
constexpr int kDiagramLocked = 1;      // another editor holds the diagram
constexpr int kDiagramMissing = 2;     // no diagram has the ddId
constexpr int kDiagramUnreadable = 3;  // the store, the diagram's file or one of its symbols
                                       // could not be read
// GetDiagramField: the field that gives the diagram's minor type as decimal text.
constexpr int kDiagramFieldMinorType = 11;
// Failures of the editor's calls (0 is done).
constexpr int kEditorNotOpen = 1;      // no open editor has the window
constexpr int kEditorBadArgument = 2;  // a symbol number, field or buffer the call does not take
constexpr int kEditorTooSmall = 3;     // the field's text does not fit the buffer ("" written)
constexpr int kEditorSaveFailed = 4;   // nothing was saved: store and file are as they were
KIVO_HOST_API int KivoS_OpenDiagram(DdId ddId, int reserved1, int reserved2);
// The window of the open editor of the diagram, 0 when none.
KIVO_HOST_API KivoWindow hFindWindowById(DdId ddId);
// n 0: the number of symbols (0 for a window that is no open editor's); n from 1: marks
// symbol n (in the order of the diagram's file) changed, and its memo too when memo is 1,
// giving 0 or a failure.
KIVO_HOST_API int iDirtySymbol(KivoWindow* window, int n, int memo);
// Writes the changed symbols and memos to the store and the diagram's file in one go, and the
// diagram's ddId into *ddId: 0, or a failure with nothing written.
KIVO_HOST_API int SaveDiagram(KivoWindow* window, DdId* ddId);
// Releases the lock and forgets the editor; changes not saved are dropped. 0 or a failure.
KIVO_HOST_API int CloseDiagram(KivoWindow* window);
KIVO_HOST_API int GetDiagramField(KivoWindow* window, int field, char* buffer, int size);
// Opens an edit session on a definition of the current encyclopedia: takes its entity lock,
// which other processes see, and reads its record and memo. The cell is set to 0 (the
// definition editor has no diagram window). 0: opened; 1: locked by another process or by
// another edit session of this one; kStoreMissing: no definition has the ddId; kStoreNotOpen:
// no encyclopedia is attached, or it cannot be opened; kStoreFailed: the store could not read
// the definition or its memo (KIVODBIO_GetLastError tells why). Only an opened definition
// stays locked; ExecutedIdKivoEditSession (kivo_edit.h) ends it. The editors use the store
// that is open, or open it for the one call (an open the store's counters count).
KIVO_HOST_API int KivoS_OpenDefinition(DdId ddId, int reserved, KivoWindow* cell);
KIVO_HOST_API int FindDefinition(int reserved, const char* name, int* typeNumber, DdId* ddId);
KIVO_HOST_API int CreateDefinitionFromKeyAndMemo(KivoKey* key, const char* memo);
KIVO_HOST_API int GetLockddIdAndStatusByKey(int reserved, KivoKey* key, DdId* ddId, int* status,
                                            const char* memo);
KIVO_HOST_API int ProcessReferenceAttributes(int majorType, int minorType, DdId ddId,
                                             const char* name, const char* memo);
KIVO_HOST_API int OpenLockEncyclopediaModeId(int mode, int id);
KIVO_HOST_API void CloseUnlockEncyclopediaModeId(int mode, int id);
KIVO_HOST_API int CriticalRegion(int enter, int id);

// The repository browser tree.
KIVO_HOST_API int Slct4NodeCountAtLevel(int level);
KIVO_HOST_API void Slct4OpenCloseNode(int level, int node, int open);
KIVO_HOST_API void Slct4Refresh(void);
KIVO_HOST_API int Slct4ClassTypeMayBeNewed(int majorType, int minorType);

// Reports.
KIVO_HOST_API int CountReports(void);
KIVO_HOST_API int ReportByNumber(int number);
KIVO_HOST_API void CloseLastReportWindow(void);
