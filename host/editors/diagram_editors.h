// The diagram editors open in this process: what each holds in memory from the store and
// the diagram's file, found by window or by diagram.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/host/kivo_design.h"
#include "frame/host/records.h"
#include "host/editors/diagram_records.h"

namespace kivohost::editors {

struct EditedSymbol {
    EntityRecord record{};      // as the store holds it
    std::string memo;           // the store's memo
    std::size_t fileRecord = 0; // position of its symbol record in the file's records
    bool changed = false;
    bool memoChanged = false;
};

struct DiagramEditor {
    KivoWindow window = 0;
    EntityRecord diagram{};
    // Empty when the diagram has no file: its symbols are then those the store relates to it.
    std::string fileName;
    std::vector<DiagramFileRecord> fileRecords;
    std::vector<EditedSymbol> symbols;  // in the order of the file, from symbol 1
};

// Keeps the editor under a new window handle (never 0, never one in use) and returns it.
KivoWindow AddEditor(DiagramEditor editor);
// Null when no open editor has the window (or the window cell is null).
DiagramEditor* FindEditor(const KivoWindow* window);
DiagramEditor* FindEditorOf(DdId ddId);
void RemoveEditor(KivoWindow window);

}  // namespace kivohost::editors
