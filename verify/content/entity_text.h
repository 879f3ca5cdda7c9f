// The texts by which the content checks name an entity in their messages.
#pragma once

#include "frame/host/records.h"
#include "frame/report_format.h"

// Room for an entity's name with its terminator, as the scan keeps it.
constexpr std::size_t kEntityNameCopySize = 84;

// A name field of a record or key, cut to its 80 characters even when the field lacks its
// terminator.
void CopyEntityName(char (&out)[kEntityNameCopySize], const char* nameField);

// "%u <%s> (%s, %s)": ddId, name, major type name, minor type name.
void DescribeEntityWithId(char (&out)[kReportTextSize], const EntityRecord& entity);

// "<%s> (%s, %s)": a name and the names of a major and a minor type.
void DescribeNamedType(char (&out)[kReportTextSize], const char* name, int majorType,
                       int minorType);
