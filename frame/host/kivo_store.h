// KivoStore: the store library. Entities, memos, relationships, files, locks and counters.
// `tag` names the calling site to the store; nothing depends on its value.
#pragma once

#include <cstdint>

#include "frame/host/records.h"

// File handles of the store's file calls are platform file handles (see win32.h), so the
// module reads, writes and seeks them with _lread, _lwrite and _llseek.
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

// Relationship reading modes.
constexpr int kRelModeByType = 1;   // the key end's relationships of one given type
constexpr int kRelModeAll = 2;      // every record of the store; the key end is delivered
constexpr int kRelModeMasked = 3;   // the key end's relationships of masked types, ascending

// Results of the store's calls. 0 is done. What was not there has a result of its own, given
// with each call: kStoreMissing for an entity or relationship that does not exist and for the
// end of a relationship reading, kStoreEnd for the end of an entity iteration (and 1 or 2 from
// KIVODBIO_ReadEntityMemo). A store that could not do what was asked gives kStoreNotOpen or a
// greater result, never one of those: KIVODBIO_GetLastError then tells why.
constexpr int kStoreMissing = -1;
constexpr int kStoreEnd = 1;
constexpr int kStoreNotOpen = 3;   // no store is open for the block
constexpr int kStoreFailed = 5;    // the database failed or refused the call
constexpr int kStoreBadCall = 6;   // arguments the call does not take
inline bool IsStoreFailure(int result) { return result >= kStoreNotOpen; }

// Ways of opening a file of the encyclopedia.
constexpr int kEncyFileRead = 0;
constexpr int kEncyFileReadWrite = 2;

KIVO_HOST_API ControlBlock* KIVODBIO_GetControlBlock(void);
KIVO_HOST_API ControlBlock* KIVODBIO_SetControlBlock(ControlBlock* cb);

KIVO_HOST_API int Open_dB3_Databases(const char* path, int reserved1, int reserved2, int tag);
KIVO_HOST_API int Close_dB3_Databases(int tag);
KIVO_HOST_API int Open_dB3_Databases_E(const char* path, ControlBlock* cb, int reserved1,
                                       int reserved2, int tag);
KIVO_HOST_API int Close_dB3_Databases_E(ControlBlock* cb, int tag);
KIVO_HOST_API int bGetLockEncyclopediaPath_E(const char* path, int take, int mode, int id,
                                             ControlBlock* cb);
KIVO_HOST_API int bGetLockEncyclopedia(int take, int mode, int id);
KIVO_HOST_API int Reorganize_dB3_Databases(const char* path, int pack, int quiet,
                                           const char* text, int reserved);

KIVO_HOST_API EntityTypeMask* KIVODBIO_FullMask(EntityTypeMask* mask,
                                                const unsigned char* diagramTypes,
                                                const unsigned char* symbolTypes,
                                                const unsigned char* definitionTypes);

KIVO_HOST_API int KIVODBIO_FirstEntity(ControlBlock* cb, EntityRecord* record,
                                       const char* startName, int reserved1, int reserved2,
                                       const EntityTypeMask* mask, int tag);
KIVO_HOST_API int KIVODBIO_NextEntity(ControlBlock* cb, EntityRecord* record,
                                      const char* startName, int reserved1, int reserved2,
                                      const EntityTypeMask* mask, int tag);
KIVO_HOST_API int KIVODBIO_DoneEntity(ControlBlock* cb, EntityRecord* record,
                                      const char* startName, int reserved1, int reserved2,
                                      const EntityTypeMask* mask, int tag);
KIVO_HOST_API int KIVODBIO_RepositionEntity(ControlBlock* cb, const char* name, int majorType,
                                            int typeNumber, const EntityTypeMask* mask, DdId ddId,
                                            int tag);

// Lookups by ddId: 0 found, -1 missing, another value when the store failed. They never
// move the entity iteration, but the entity found becomes the one read last (whose memo
// KIVODBIO_ReadEntityMemo reads).
KIVO_HOST_API int KIVODBIO_FirstEntityByID(ControlBlock* cb, EntityRecord* record, DdId ddId,
                                           int tag);
KIVO_HOST_API int KIVODBIO_DoneEntityByID(ControlBlock* cb, EntityRecord* record, DdId ddId,
                                          int tag);
KIVO_HOST_API int KIVODBIO_OneOfEntityByID(ControlBlock* cb, EntityRecord* record, DdId ddId,
                                           int tag);
KIVO_HOST_API int Get_dB3_Entity_Via_Id(EntityRecord* record, DdId ddId, int tag);
KIVO_HOST_API int KIVODBIO_EntityExistsByID(ControlBlock* cb, DdId ddId, int tag);

// Reads the memo of the entity read last (by the iteration or a lookup by ddId) into a buffer
// of kMemoBufferSize bytes: 0 when read (an entity without a memo reads as ""), 1 when no
// entity was read, 2 when its memo reference names no memo, kStoreFailed when the store failed.
KIVO_HOST_API int KIVODBIO_ReadEntityMemo(ControlBlock* cb, char* memo, int tag);
// Writes the record of the entity with the record's ddId. memoFlag 1 replaces its memo with
// `memo`; any other value replaces it only with a text that is not empty, so that no caller
// loses a memo by handing an empty text.
KIVO_HOST_API int KIVODBIO_ChangeEntity(ControlBlock* cb, EntityRecord* record, int memoFlag,
                                        const char* memo, int tag);
KIVO_HOST_API int KIVODBIO_DeleteEntity(ControlBlock* cb, DdId ddId, int tag);

KIVO_HOST_API int KIVODBIO_FirstRelationship(ControlBlock* cb, DdId* otherEnd,
                                             std::uint16_t* relType, DdId* keyEnd, int reserved,
                                             const unsigned char* typeMask, int mode, int tag);
KIVO_HOST_API int KIVODBIO_NextRelationship(ControlBlock* cb, DdId* otherEnd,
                                            std::uint16_t* relType, DdId* keyEnd, int reserved,
                                            const unsigned char* typeMask, int mode, int tag);
KIVO_HOST_API int KIVODBIO_DoneRelationship(ControlBlock* cb, DdId* otherEnd,
                                            std::uint16_t* relType, DdId* keyEnd, int reserved,
                                            const unsigned char* typeMask, int mode, int tag);
KIVO_HOST_API int KIVODBIO_OneOfRelationship(ControlBlock* cb, DdId* otherEnd,
                                             std::uint16_t* relType, DdId* keyEnd, int reserved,
                                             const unsigned char* typeMask, int mode, int tag);
KIVO_HOST_API int KIVODBIO_AddRelationship(ControlBlock* cb, DdId fromEnd, DdId toEnd,
                                           int relType, int reserved, int tag);
KIVO_HOST_API int KIVODBIO_DeleteRelationship(ControlBlock* cb, DdId fromEnd, DdId toEnd,
                                              int relType, int tag);

KIVO_HOST_API HFILE KIVODBIO_EncyFileOpen_FileHandle(ControlBlock* cb, const char* name, int mode);
KIVO_HOST_API HFILE KIVODBIO_EncyFileCreate_FileHandle(ControlBlock* cb, const char* name,
                                                       int attributes);
KIVO_HOST_API int KIVODBIO_EncyFileClose_FileHandle(ControlBlock* cb, HFILE handle);

// The identity counter, 0 when the encyclopedia cannot be read (KIVODBIO_ReadIdentityCounter
// tells that apart from a counter of 0).
KIVO_HOST_API std::uint32_t ddGetIdentityPath_inner(const char* path, int which, int reserved);
// Reads identity counter `which` (0 or 1) of the encyclopedia that path names into *counter:
// 0 when read, kStoreFailed when it could not be.
KIVO_HOST_API int KIVODBIO_ReadIdentityCounter(const char* path, int which,
                                               std::uint32_t* counter);
// Copies the text of the latest failure of a store call (the database's own message, with
// the database's path) into buffer, cut to size - 1 characters and terminated; returns the
// number of characters copied, 0 when no store call has failed since the store was opened.
// The file calls start afresh: after one that gave HFILE_ERROR, a text says that the store
// failed, none that the file is not there.
// cb may be null: the text is the process's, as the store serves one caller at a time.
KIVO_HOST_API int KIVODBIO_GetLastError(ControlBlock* cb, char* buffer, int size);
// How many changes the store calls of this process have made to entities, memos and
// relationships so far; a caller compares two readings to learn whether anything changed.
KIVO_HOST_API std::uint32_t KIVODBIO_GetChangeCount(void);
KIVO_HOST_API void vKIVODBIO_GetPerformanceData(ControlBlock* cb, std::uint32_t* openCount,
                                                std::uint32_t* openTimeMs, std::uint32_t* ioTimeMs,
                                                std::uint32_t* lockCount, std::uint32_t* lockTimeMs,
                                                std::uint32_t* waitCount,
                                                std::uint32_t* waitTimeMs);
KIVO_HOST_API void ErrorLog(const char* text);
KIVO_HOST_API int bGetStringGUID(char* buffer, int size);
