/*
 * Keeps the open edit sessions in one process-wide map by ddId, and couples the end of a session
 * to the release of its lock.
 */
#include "host/editors/definition_edit_sessions.h"

#include <map>

#include "host/store/lock_files.h"

namespace kivohost::editors {

namespace {

std::map<DdId, DefinitionEditSession>& OpenSessions() {
    static std::map<DdId, DefinitionEditSession> sessions;
    return sessions;
}

}  // namespace

DefinitionEditSession* FindDefinitionEditSession(DdId ddId) {
    const auto found = OpenSessions().find(ddId);
    return found == OpenSessions().end() ? nullptr : &found->second;
}

void AddDefinitionEditSession(DdId ddId, const DefinitionEditSession& session) {
    OpenSessions()[ddId] = session;
}

void EndDefinitionEditSession(DdId ddId) {
    // Releases only when an entry was erased, so a repeated end touches no lock.
    if (OpenSessions().erase(ddId) != 0) store::ReleaseStoreLock(store::EntityLockName(ddId));
}

}  // namespace kivohost::editors
