// KivoNaming: date and time texts, type and relationship names, quoted and qualified names, keys.
#pragma once

#include "frame/host/records.h"

// No size is passed, so the call cannot tell how much room there is: the caller must supply a
// buffer that holds the whole text and its terminator.
KIVO_HOST_API void GetCurrentIntntlDate(char* buffer);
KIVO_HOST_API void GetCurrentIntntlTime(char* buffer);
KIVO_HOST_API const char* lpGetMajorTypeName(int majorType);
KIVO_HOST_API const char* cGetRelationTypeName(int relType);
KIVO_HOST_API const char* lpGetQuotedName(const char* name);
KIVO_HOST_API int bNameNeedsQuotes(const char* name);
KIVO_HOST_API void DestroyKivoKey(KivoKey* key);
KIVO_HOST_API KivoKey* BuildKeyOfParentDefinition(int parentType, int childType,
                                                  const KivoKey* key);
// Here the size is passed along, so give the real size of `out`, not that of a pointer to it.
KIVO_HOST_API void BuildQualifiedNameFromKey(const KivoKey* key, char* out, int size);
KIVO_HOST_API void BuildQuotedQualifiedNameFromKey(const KivoKey* key, char* out, int size,
                                                   int reserved);
KIVO_HOST_API int iCompareKivoKeys(const KivoKey* a, const KivoKey* b, int withQualifiers);
