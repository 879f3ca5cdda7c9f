// Definitions of one type and name whose keys, qualifiers included, are equal: the scan
// gathers each run of such definitions into a group and lists the duplicates as a warning.
#pragma once

#include <memory>

#include "frame/host/records.h"

struct VerifyPass;

struct KeyRelease {
    void operator()(KivoKey* key) const;
};

// One scanned definition of a group. Entries are added at the head: `next` is the one
// added before.
struct KeyEntry {
    KeyEntry* next;
    DdId ddId;
    std::unique_ptr<char[]> text;                 // the GUID attribute's value, when non-empty
    std::unique_ptr<KivoKey, KeyRelease> key;     // none for type 0 or when it cannot be built
    bool listed;                                  // written as a duplicate of an earlier entry
};

// Adds the definition at the head of `group`. `memo` may be null.
void AddKeyEntry(KeyEntry*& group, int type, const char* name, DdId ddId, const char* memo);

// Lists every set of entries with equal keys, newest first, then releases the whole group.
void ReportDuplicateKeys(VerifyPass& pass, KeyEntry*& group);

// Releases every entry of the group, with its text and key, unlisted.
void ReleaseKeyGroup(KeyEntry*& group);

// The heading of a set of duplicates: one counted warning, then the key's name and
// qualifiers as uncounted warning lines.
void ReportKeyHeading(VerifyPass& pass, const KivoKey& key);

// One duplicate definition, as an uncounted warning line.
void ReportKeyEntry(VerifyPass& pass, const KeyEntry& entry);
