#include "host/editors/diagram_saving.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include "frame/host/diagram_file_format.h"
#include "frame/host/kivo_store.h"
#include "frame/host/store_file_names.h"
#include "host/store/control_blocks.h"
#include "host/store/folder_file_moves.h"
#include "host/store/store_database.h"
#include "host/store/store_files.h"
#include "host/store/table_file.h"

namespace kivohost::editors {

namespace {

constexpr int kTagEditorWrite = 7003;

// The memo with its revision counted up; false when the memo cannot take it.
bool CountRevision(std::string* memo) {
    if (memo->size() > static_cast<std::size_t>(kMemoTextLimit)) return false;
    std::vector<char> buffer(kMemoBufferSize, '\0');
    std::memcpy(buffer.data(), memo->data(), memo->size());
    char value[16];
    GetAttributeValue(buffer.data(), kRevisionAttribute, value, sizeof value);
    // A value that is no number counts again from 1.
    const auto revision = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    char next[16];
    std::snprintf(next, sizeof next, "%u", static_cast<unsigned>(revision + 1));
    bDelAttribute(buffer.data(), kRevisionAttribute);
    if (bAddAttribute(buffer.data(), kMemoTextLimit, kRevisionAttribute, next) == 0) return false;
    memo->assign(buffer.data(), strnlen(buffer.data(), kMemoBufferSize));
    return true;
}

std::int16_t MemoKindOf(const DiagramFileRecord& header) {
    MemoHeaderLayout layout{};
    if (header.payload.size() < sizeof layout) return 0;
    std::memcpy(&layout, header.payload.data(), sizeof layout);
    return layout.memoKind;
}

// The file's records with the own memo of every symbol whose memo changed replaced by its new
// text, at the end of that symbol's records; everything else stays as it was.
std::vector<DiagramFileRecord> RewriteMemoRecords(const DiagramEditor& editor,
                                                  const std::vector<EditedSymbol>& symbols) {
    std::map<std::size_t, const EditedSymbol*> changedMemos;
    for (const EditedSymbol& symbol : symbols) {
        if (symbol.memoChanged) changedMemos[symbol.fileRecord] = &symbol;
    }
    std::vector<DiagramFileRecord> records;
    const EditedSymbol* pending = nullptr;
    std::uint16_t pendingXpEnt = 0;
    bool inOwnMemo = false;
    const auto writePending = [&] {
        if (pending == nullptr) return;
        for (DiagramFileRecord& record : SymbolMemoRecords(pendingXpEnt, pending->memo))
            records.push_back(std::move(record));
        pending = nullptr;
    };
    for (std::size_t i = 0; i < editor.fileRecords.size(); ++i) {
        const DiagramFileRecord& record = editor.fileRecords[i];
        // A name continuation already belongs to the next symbol.
        if (record.type == kRecSymbol || record.type == kRecNameContinuation ||
            record.type == kRecEnd) {
            writePending();
            inOwnMemo = false;
        }
        if (record.type == kRecSymbol) {
            const auto changed = changedMemos.find(i);
            if (changed != changedMemos.end()) {
                pending = changed->second;
                pendingXpEnt = record.index;
            }
        } else if (pending != nullptr && record.type == kRecMemoHeader) {
            inOwnMemo = MemoKindOf(record) == kMemoKindSymbol;
            if (inOwnMemo) continue;
        } else if (pending != nullptr && record.type == kRecMemoChunk && inOwnMemo) {
            continue;
        }
        records.push_back(record);
    }
    writePending();
    return records;
}

// An aside file's name is this save's own: no other writer's file goes with it.
void RemoveAsideFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool WriteChangedEntities(ControlBlock* cb, const DiagramEditor& editor,
                          std::vector<EditedSymbol>* symbols, std::int32_t now) {
    for (EditedSymbol& symbol : *symbols) {
        if (!symbol.changed && !symbol.memoChanged) continue;
        symbol.record.timeStamp = now;
        if (symbol.memoChanged && !CountRevision(&symbol.memo)) return false;
        // Flag 0 with an empty text keeps the stored memo.
        if (KIVODBIO_ChangeEntity(cb, &symbol.record, symbol.memoChanged ? 1 : 0,
                                  symbol.memoChanged ? symbol.memo.c_str() : "",
                                  kTagEditorWrite) != 0) {
            return false;
        }
    }
    EntityRecord diagram = editor.diagram;
    diagram.timeStamp = now;
    return KIVODBIO_ChangeEntity(cb, &diagram, 0, "", kTagEditorWrite) == 0;
}

}  // namespace

int SaveEditor(ControlBlock* cb, DiagramEditor* editor) {
    store::OpenStore* open = store::OpenStoreOf(cb);
    store::StoreSite site;
    if (open == nullptr || !store::LocateStore(cb, &site)) return kEditorSaveFailed;
    std::string fileName;
    if (!editor->fileName.empty() &&
        !store::FileNameInStore(site, editor->fileName, &fileName)) {
        return kEditorSaveFailed;
    }
    const auto now = static_cast<std::int32_t>(std::time(nullptr));
    std::vector<EditedSymbol> symbols = editor->symbols;

    store::WriteTransaction transaction(*open->db);
    if (!transaction.started() || !WriteChangedEntities(cb, *editor, &symbols, now))
        return kEditorSaveFailed;
    std::vector<DiagramFileRecord> records;
    // A folder file's new bytes lie aside until the transaction has committed; the move
    // recorded with it puts them in place after, or at the next open if this process dies.
    std::string asidePath;
    if (!fileName.empty()) {
        records = RewriteMemoRecords(*editor, symbols);
        const std::string bytes = JoinDiagramFile(records);
        if (site.filesInDatabase) {
            if (!store::PutTableFile(*open->db, fileName, bytes)) return kEditorSaveFailed;
        } else {
            const std::string aside = store::AsideName(fileName, kStoreSavingSuffix);
            if (!store::WriteAsideFile(store::FolderFilePath(site, aside), bytes))
                return kEditorSaveFailed;
            asidePath = store::FolderFilePath(site, aside);
            if (!store::RecordFolderFileMove(*open->db, fileName, aside)) {
                RemoveAsideFile(asidePath);
                return kEditorSaveFailed;
            }
        }
    }
    if (!transaction.Commit()) {
        if (!asidePath.empty()) RemoveAsideFile(asidePath);
        return kEditorSaveFailed;
    }
    // The save has happened: a move that fails now is finished at the store's next open.
    if (!asidePath.empty()) store::SettleFolderFiles(*open->db, site.folder, false, nullptr);
    for (EditedSymbol& symbol : symbols) symbol.changed = symbol.memoChanged = false;
    editor->symbols = std::move(symbols);
    if (!fileName.empty()) editor->fileRecords = std::move(records);
    editor->diagram.timeStamp = now;
    return 0;
}

}  // namespace kivohost::editors
