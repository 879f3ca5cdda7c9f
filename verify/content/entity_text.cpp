/*
 * Builds the texts that name an entity in a report, combining a name with the host's names for its
 * type numbers.
 */
#include "verify/content/entity_text.h"

#include <cstring>

#include "frame/host/kivo_design.h"
#include "frame/host/kivo_naming.h"
#include "frame/host/win32.h"

void CopyEntityName(char (&out)[kEntityNameCopySize], const char* nameField) {
    // The bounded length keeps a field without a terminator from being read past its end; 80
    // characters at most leave room for the terminator in the 84 bytes.
    const std::size_t length = strnlen(nameField, kEntityNameMax);
    std::memcpy(out, nameField, length);
    out[length] = '\0';
}

void DescribeEntityWithId(char (&out)[kReportTextSize], const EntityRecord& entity) {
    char name[kEntityNameCopySize];
    CopyEntityName(name, entity.name);
    wsprintfA(out, "%u <%s> (%s, %s)", entity.ddId, name, lpGetMajorTypeName(entity.majorType),
              lpGetMinorTypeName(entity.majorType, entity.minorType));
}

void DescribeNamedType(char (&out)[kReportTextSize], const char* name, int majorType,
                       int minorType) {
    wsprintfA(out, "<%s> (%s, %s)", name, lpGetMajorTypeName(majorType),
              lpGetMinorTypeName(majorType, minorType));
}
