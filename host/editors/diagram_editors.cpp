/*
 * Holds the open editors in one map for the process, keyed by window. Pointers from the find
 * functions lead into the map: they survive other editors coming and going, but end when their own
 * is removed.
 */
#include "host/editors/diagram_editors.h"

#include <map>

namespace kivohost::editors {

namespace {

std::map<KivoWindow, DiagramEditor>& Editors() {
    static std::map<KivoWindow, DiagramEditor> editors;
    return editors;
}

KivoWindow NextWindow() {
    static KivoWindow last = 0;
    // Skips 0 after a wraparound and handles still in use.
    do {
        ++last;
    } while (last == 0 || Editors().count(last) != 0);
    return last;
}

}  // namespace

KivoWindow AddEditor(DiagramEditor editor) {
    editor.window = NextWindow();
    const KivoWindow window = editor.window;
    Editors().emplace(window, std::move(editor));
    return window;
}

DiagramEditor* FindEditor(const KivoWindow* window) {
    if (window == nullptr) return nullptr;
    const auto found = Editors().find(*window);
    return found == Editors().end() ? nullptr : &found->second;
}

DiagramEditor* FindEditorOf(DdId ddId) {
    for (auto& [window, editor] : Editors()) {
        if (editor.diagram.ddId == ddId) return &editor;
    }
    return nullptr;
}

void RemoveEditor(KivoWindow window) { Editors().erase(window); }

}  // namespace kivohost::editors
