/*
 * Attaches the encyclopedia, opens it, walks all its entities and then its relationships through
 * the host's calls, and closes it again. Both walks have the same shape: a First call, Next calls
 * while the status is 0, then a Done call, after which IsStoreFailure tells an error from the
 * normal end. The control block is shared by all steps: its store flags choose how a diagram file
 * is opened and closed, and its recordMark says whether the current relationship counts.
 */
#include "bench/store_reading.h"

#include <cstring>
#include <memory>
#include <vector>

#include "bench/diagram_file_of_memo.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"
#include "host/store/encyclopedia.h"

namespace kivobench {

namespace {

constexpr int kTag = 7700;
constexpr UINT kChunkSize = 4096;

std::string StoreError(const char* what) {
    char text[1024] = {};
    KIVODBIO_GetLastError(nullptr, text, sizeof text);
    return std::string(what) + ": " + text;
}

// A directory store keeps its diagram files in its folder unless it keeps them inside the
// database; verification reads them the same way.
HFILE OpenDiagramFile(ControlBlock* cb, const std::string& folder, const std::string& name) {
    if (cb->namedStore != 0 || cb->filesViaStore != 0) {
        return KIVODBIO_EncyFileOpen_FileHandle(cb, name.c_str(), kEncyFileRead);
    }
    return _lopen((folder + "/" + name).c_str(), OF_READ);
}

// A file that is not there is passed over (a damaged encyclopedia may lack some); one that
// is there is read to its end.
void ReadDiagramFile(ControlBlock* cb, const std::string& folder, const std::string& name,
                     ReadTotals* totals) {
    // A missing file returns early here and leaves both file totals as they were.
    const HFILE file = OpenDiagramFile(cb, folder, name);
    if (file == HFILE_ERROR) return;
    char chunk[kChunkSize];
    // _lread reports an error as HFILE_ERROR in an unsigned result. Without the second test that
    // value, 4294967295, would be added to the bytes.
    for (UINT got = _lread(file, chunk, sizeof chunk); got != 0 && got != UINT(HFILE_ERROR);
         got = _lread(file, chunk, sizeof chunk)) {
        totals->fileBytes += got;
    }
    ++totals->files;
    // This condition must stay the same as the one in OpenDiagramFile, since a handle has to be
    // closed by the interface that opened it.
    if (cb->namedStore != 0 || cb->filesViaStore != 0) {
        KIVODBIO_EncyFileClose_FileHandle(cb, file);
    } else {
        _lclose(file);
    }
}

// Fills the three type tables with 1 in every entry and turns them into one mask, so that the walk
// leaves out no type.
EntityTypeMask EveryEntityType() {
    std::vector<unsigned char> diagrams(kDiagramTypeTableSize, 1);
    std::vector<unsigned char> symbols(kSymbolTypeTableSize, 1);
    std::vector<unsigned char> definitions(kDefinitionTypeTableSize, 1);
    EntityTypeMask mask{};
    KIVODBIO_FullMask(&mask, diagrams.data(), symbols.data(), definitions.data());
    return mask;
}

bool ReadEntities(ControlBlock* cb, const std::string& folder, ReadTotals* totals,
                  std::string* error) {
    const EntityTypeMask mask = EveryEntityType();
    const auto memo = std::make_unique<char[]>(kMemoBufferSize);
    EntityRecord record{};
    int status = KIVODBIO_FirstEntity(cb, &record, "", 0, 0, &mask, kTag);
    for (; status == 0; status = KIVODBIO_NextEntity(cb, &record, "", 0, 0, &mask, kTag)) {
        ++totals->entities;
        // The buffer serves all entities. Emptying it first makes a memo read that stores nothing
        // count 0 bytes and not the previous entity's memo again.
        memo[0] = '\0';
        const int memoStatus = KIVODBIO_ReadEntityMemo(cb, memo.get(), kTag);
        // A status that is not 0 but no failure either goes on with whatever the buffer holds, so
        // an entity without a memo need not end the walk.
        if (IsStoreFailure(memoStatus)) {
            *error = StoreError("reading a memo");
            return false;
        }
        memo[kMemoBufferSize - 1] = '\0';
        totals->memoBytes += std::strlen(memo.get());
        std::string fileName;
        if (record.majorType == kMajorDiagram && DiagramFileOfMemo(memo.get(), &fileName)) {
            ReadDiagramFile(cb, folder, fileName, totals);
        }
    }
    // Takes the same key, mask and tag as the First and Next calls, and runs whether the loop
    // ended normally or with an error.
    KIVODBIO_DoneEntity(cb, &record, "", 0, 0, &mask, kTag);
    if (IsStoreFailure(status)) {
        *error = StoreError("reading the entities");
        return false;
    }
    return true;
}

bool ReadRelationships(ControlBlock* cb, ReadTotals* totals, std::string* error) {
    DdId otherEnd = 0;
    DdId keyEnd = 0;
    std::uint16_t type = 0;
    int status =
        KIVODBIO_FirstRelationship(cb, &otherEnd, &type, &keyEnd, 0, nullptr, kRelModeAll, kTag);
    for (; status == 0; status = KIVODBIO_NextRelationship(cb, &otherEnd, &type, &keyEnd, 0,
                                                           nullptr, kRelModeAll, kTag)) {
        // Deleted records that a directory store keeps marked are not records any more.
        if (cb->recordMark == 0) ++totals->relationships;
    }
    KIVODBIO_DoneRelationship(cb, &otherEnd, &type, &keyEnd, 0, nullptr, kRelModeAll, kTag);
    if (IsStoreFailure(status)) {
        *error = StoreError("reading the relationships");
        return false;
    }
    return true;
}

}  // namespace

bool ReadThroughStore(const std::string& folder, ReadTotals* totals, std::string* error) {
    // Attaching comes first; the control block fetched next supplies the path that the open call
    // needs.
    if (!kivohost::AttachEncyclopedia({false, folder}, error)) return false;
    ControlBlock* cb = KIVODBIO_GetControlBlock();
    if (Open_dB3_Databases(cb->storePath, 0, 0, kTag) != 0) {
        *error = StoreError("opening the encyclopedia");
        return false;
    }
    // Relationships are read only if the entities were. The result is kept in a variable so that
    // the store is closed in either case.
    const bool read = ReadEntities(cb, folder, totals, error) && ReadRelationships(cb, totals, error);
    Close_dB3_Databases(kTag);
    return read;
}

}  // namespace kivobench
