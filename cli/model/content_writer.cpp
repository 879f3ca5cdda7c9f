/*
 * Writes prepared content through one EncyclopediaWriter: first the kind and counters, then memos,
 * entities, relationships and files, and finally the commit. The first step that fails ends the
 * work with false, its reason in *error.
 */
#include "cli/model/content_writer.h"

namespace kivocli {

bool WriteEncyclopediaContent(const kivohost::EncyclopediaLocation& where,
                              const kivohost::EncyclopediaContent& content,
                              const ContentProgress& progress, std::string* error) {
    // Only items count towards the total; the kind, the counters and the commit are not reported,
    // so progress reaches the total before the commit has succeeded.
    const std::size_t total = content.memos.size() + content.entities.size() +
                              content.relationships.size() + content.files.size();
    std::size_t written = 0;
    const auto advance = [&] {
        ++written;
        // An empty function is allowed and means that no progress is wanted.
        if (progress) progress(written, total);
    };
    kivohost::EncyclopediaWriter writer;
    if (!writer.Begin(where, error) || !writer.WriteKind(content.kind, error) ||
        !writer.WriteCounters(content.identityCounter0, content.identityCounter1, error)) {
        return false;
    }
    for (const kivohost::RawMemo& memo : content.memos) {
        if (!writer.WriteMemo(memo.reference, memo.text, error)) return false;
        advance();
    }
    for (const kivohost::RawEntity& entity : content.entities) {
        if (!writer.WriteEntity(entity.record, entity.memoReference, error)) return false;
        advance();
    }
    for (const kivohost::RawRelationship& relationship : content.relationships) {
        if (!writer.WriteRelationship(relationship, error)) return false;
        advance();
    }
    for (const kivohost::RawFile& file : content.files) {
        if (!writer.WriteFile(file.name, file.bytes, error)) return false;
        advance();
    }
    // The only place that commits: every earlier return leaves the items already written
    // uncommitted.
    return writer.Commit(error);
}

}  // namespace kivocli
