/*
 * Fills an editor from the store and, where the diagram's memo names one, from its file.
 * LoadDiagram reads the diagram's entity first, because its memo decides where the symbols come
 * from: the symbol records of the file, or the relationships of the diagram. Both ways end in
 * ReadSymbol for each symbol, and one that cannot be read fails the whole load. The editor may
 * then be partly filled, so it is of use only after kDiagramOpened.
 */
#include "host/editors/diagram_loading.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/host/diagram_file_format.h"
#include "frame/host/kivo_store.h"
#include "frame/host/win32.h"

namespace kivohost::editors {

namespace {

constexpr int kTagEditorRead = 7002;
// The longest file name a diagram's memo may give; a longer value names no file.
constexpr int kDiagramFileNameMax = 13;

enum class EntityRead { kRead, kAbsent, kFailed };

// Keeps an absent entity apart from a failed read, since LoadDiagram answers them differently. A
// memo that cannot be read makes the whole read fail, although the record has been filled by then.
EntityRead ReadEntity(ControlBlock* cb, DdId ddId, EntityRecord* record, std::string* memo) {
    const int found = KIVODBIO_FirstEntityByID(cb, record, ddId, kTagEditorRead);
    EntityRead result = found == 0               ? EntityRead::kRead
                        : found == kStoreMissing ? EntityRead::kAbsent
                                                 : EntityRead::kFailed;
    if (result == EntityRead::kRead) {
        std::vector<char> buffer(kMemoBufferSize, '\0');
        if (KIVODBIO_ReadEntityMemo(cb, buffer.data(), kTagEditorRead) == 0) {
            memo->assign(buffer.data(), strnlen(buffer.data(), kMemoBufferSize));
        } else {
            result = EntityRead::kFailed;
        }
    }
    // Runs after every outcome, also when the entity was not found, so the read begun above is
    // ended under the same tag.
    KIVODBIO_DoneEntityByID(cb, record, ddId, kTagEditorRead);
    return result;
}

// The file the diagram's memo names, "" when none: "DGX File Name", or "Description" in a
// memo that the host converts.
std::string DiagramFileName(const std::string& memo) {
    const char* attribute = bConvertAttribute(memo.c_str()) != 0 ? "Description" : "DGX File Name";
    const char* value = nullptr;
    int length = 0;
    // The limit counts the extension too: a value of 13 characters is taken, one of 14 gives an
    // empty name, and the symbols then come from the relationships.
    if (bGetAttribute(memo.c_str(), attribute, &value, &length) == 0 || value == nullptr ||
        length <= 0 || length > kDiagramFileNameMax) {
        return {};
    }
    // The value is a stretch inside the memo with its own length, not a string that ends there;
    // strnlen also cuts it at an earlier zero byte.
    return std::string(value, strnlen(value, static_cast<std::size_t>(length)));
}

bool ReadStoreFile(ControlBlock* cb, const std::string& name, std::string* bytes) {
    const HFILE file = KIVODBIO_EncyFileOpen_FileHandle(cb, name.c_str(), kEncyFileRead);
    if (file == HFILE_ERROR) return false;
    bool read = true;
    char chunk[4096];
    for (;;) {
        const UINT count = _lread(file, chunk, sizeof chunk);
        // The error value is tested before the count is used, as it would otherwise be taken for a
        // huge number of bytes to append.
        if (count == static_cast<UINT>(HFILE_ERROR)) {
            read = false;
            break;
        }
        if (count == 0) break;
        bytes->append(chunk, count);
    }
    // The close stands first so that it also happens after a failed read; either failure makes the
    // result false.
    return KIVODBIO_EncyFileClose_FileHandle(cb, file) == 0 && read;
}

// Reads one symbol of the diagram from the store; false when the store lacks it as a symbol
// or could not tell.
bool ReadSymbol(ControlBlock* cb, DdId ddId, EditedSymbol* symbol) {
    return ReadEntity(cb, ddId, &symbol->record, &symbol->memo) == EntityRead::kRead &&
           symbol->record.majorType == kMajorSymbol;
}

bool LoadFileSymbols(ControlBlock* cb, DiagramEditor* editor) {
    std::string bytes;
    if (!ReadStoreFile(cb, editor->fileName, &bytes) ||
        !SplitDiagramFile(bytes, &editor->fileRecords)) {
        return false;
    }
    for (std::size_t i = 0; i < editor->fileRecords.size(); ++i) {
        const DiagramFileRecord& record = editor->fileRecords[i];
        if (record.type != kRecSymbol) continue;
        Entity16 area;
        std::memset(&area, 0, sizeof area);
        // Copies no more than the payload holds and no more than the area takes; with a shorter
        // payload the remaining fields stay zero from the memset.
        std::memcpy(&area, record.payload.data(), std::min(record.payload.size(), sizeof area));
        EditedSymbol symbol;
        symbol.fileRecord = i;
        if (!ReadSymbol(cb, area.ddId, &symbol)) return false;
        editor->symbols.push_back(std::move(symbol));
    }
    return true;
}

bool LoadRelatedSymbols(ControlBlock* cb, DiagramEditor* editor) {
    std::vector<DdId> related;
    DdId other = 0;
    std::uint16_t type = kRelDiagramToSymbol;
    DdId key = editor->diagram.ddId;
    // The ids are gathered completely before a symbol is read, so the relationship read is done
    // before the entity reads start.
    int result = KIVODBIO_FirstRelationship(cb, &other, &type, &key, 0, nullptr, kRelModeByType,
                                            kTagEditorRead);
    while (result == 0) {
        related.push_back(other);
        result = KIVODBIO_NextRelationship(cb, &other, &type, &key, 0, nullptr, kRelModeByType,
                                           kTagEditorRead);
    }
    KIVODBIO_DoneRelationship(cb, &other, &type, &key, 0, nullptr, kRelModeByType,
                              kTagEditorRead);
    // Running out of relationships is the normal end, also for a diagram without symbols; another
    // code means the list may be incomplete.
    if (result != kStoreMissing) return false;
    for (const DdId ddId : related) {
        EditedSymbol symbol;
        if (!ReadSymbol(cb, ddId, &symbol)) return false;
        editor->symbols.push_back(std::move(symbol));
    }
    return true;
}

}  // namespace

int LoadDiagram(ControlBlock* cb, DdId ddId, DiagramEditor* editor) {
    std::string memo;
    switch (ReadEntity(cb, ddId, &editor->diagram, &memo)) {
        case EntityRead::kAbsent: return kDiagramMissing;
        case EntityRead::kFailed: return kDiagramUnreadable;
        case EntityRead::kRead: break;
    }
    // An entity of another kind under this ddId counts as no diagram, not as a failure.
    if (editor->diagram.majorType != kMajorDiagram) return kDiagramMissing;
    editor->fileName = DiagramFileName(memo);
    const bool loaded = editor->fileName.empty() ? LoadRelatedSymbols(cb, editor)
                                                 : LoadFileSymbols(cb, editor);
    return loaded ? kDiagramOpened : kDiagramUnreadable;
}

}  // namespace kivohost::editors
