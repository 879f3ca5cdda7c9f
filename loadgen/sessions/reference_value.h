// The value a new definition's reference attribute gets: the referenced type's name, "_" and
// a new GUID, in a buffer of the host's fixed size.
#pragma once

inline constexpr int kReferenceValueSize = 84;

// Writes "<typeName>_<guid>" into `out`. The GUID is kept whole; a type name too long to
// leave room for "_", the GUID and the terminator is cut, never inside a double-byte
// character.
void MakeReferenceText(const char* typeName, const char* guid, char (&out)[kReferenceValueSize]);
