#include "host/store/store_files.h"

#include <cstring>

#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "frame/host/win32.h"
#include "host/store/guarded_call.h"
#include "host/store/store_errors.h"
#include "host/store/store_location.h"
#include "host/store/table_file.h"

namespace kivohost::store {

namespace {

// The files SQLite and the store keep beside a directory store's database while it is in
// use ("kivo.db-wal", "kivo.db-shm", ...): they come and go with its users, so they are no
// files of the encyclopedia.
bool IsDatabaseCompanion(std::string_view name) {
    for (const char* companion : kStoreDatabaseCompanions) {
        if (storenames::SameNameNoCase(name, std::string(kStoreDatabaseName) + companion)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool FileNameInStore(const StoreSite& site, std::string_view requested, std::string* name) {
    const std::string_view plain =
        site.filesInDatabase ? requested : StripStoreFolder(requested, site.folder);
    // The folder of the copies kept before repairs is no file of the encyclopedia either.
    if (!IsPlainFileName(plain) ||
        (!site.filesInDatabase && (IsDatabaseCompanion(plain) ||
                                   storenames::StartsWithNoCase(plain, kUndoFolderName)))) {
        return false;
    }
    *name = std::string(plain);
    return true;
}

std::string FolderFilePath(const StoreSite& site, const std::string& name) {
    return (site.folder == "/" ? site.folder : site.folder + "/") + name;
}

namespace {

// Starts with no error recorded, so that a failure to open is told apart from an absent file
// by whether the store recorded one.
HFILE OpenStoreFile(ControlBlock* cb, const char* requested, bool writable, bool create) {
    ClearStoreError();
    StoreSite site;
    std::string name;
    if (requested == nullptr || !LocateStore(cb, &site) ||
        !FileNameInStore(site, std::string_view(requested, strnlen(requested, kFileNameMax + 1)),
                         &name)) {
        return HFILE_ERROR;
    }
    if (site.filesInDatabase) return OpenTableFile(site.databasePath, name, writable, create);
    const std::string path = FolderFilePath(site, name);
    return create ? _lcreat(path.c_str(), 0)
                  : _lopen(path.c_str(), writable ? OF_READWRITE : OF_READ);
}

}  // namespace

}  // namespace kivohost::store

using namespace kivohost::store;

KIVO_HOST_API HFILE KIVODBIO_EncyFileOpen_FileHandle(ControlBlock* cb, const char* name, int mode) {
    return GuardedCall(HFILE_ERROR, [&]() -> HFILE {
        if (mode != kEncyFileRead && mode != kEncyFileReadWrite) return HFILE_ERROR;
        return OpenStoreFile(cb, name, mode == kEncyFileReadWrite, false);
    });
}

KIVO_HOST_API HFILE KIVODBIO_EncyFileCreate_FileHandle(ControlBlock* cb, const char* name, int) {
    return GuardedCall(HFILE_ERROR, [&]() -> HFILE { return OpenStoreFile(cb, name, true, true); });
}

KIVO_HOST_API int KIVODBIO_EncyFileClose_FileHandle(ControlBlock*, HFILE handle) {
    return GuardedCall(kGuardedFailure,
                       [&]() -> int { return _lclose(handle) == HFILE_ERROR ? -1 : 0; });
}
