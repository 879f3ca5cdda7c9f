/*
 * Replaces the diagram editor's calls with ones that work on a single shared state, which tests
 * fill and reset. Ids set as locked are refused, opened ids go into a set that the window lookup
 * and the close use, and preset errors are returned before anything else is done.
 */
#include "tests/fkprop/fake_diagram_editor.h"

#include <algorithm>
#include <cstring>

#include "frame/host/kivo_design.h"

namespace fakeeditor {

EditorState& Editor() {
    static EditorState state;
    return state;
}

void ResetEditor() { Editor() = EditorState{}; }

}  // namespace fakeeditor

using fakeeditor::Editor;

// The window of an open diagram is its ddId.
int KivoS_OpenDiagram(DdId ddId, int, int) {
    if (Editor().locked.count(ddId) != 0) return 1;
    Editor().open.insert(ddId);
    return 0;
}

KivoWindow hFindWindowById(DdId ddId) { return Editor().open.count(ddId) != 0 ? ddId : 0; }

int GetDiagramField(KivoWindow* window, int field, char* buffer, int size) {
    if (Editor().fieldError != 0) return Editor().fieldError;
    if (window == nullptr || *window == 0 || field != 11 || size <= 0) return 1;
    const auto found = Editor().minorTexts.find(*window);
    // Without a preset text the answer is "4". Longer texts are cut to size - 1 characters.
    const std::string text = found != Editor().minorTexts.end() ? found->second : "4";
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return 0;
}

int CloseDiagram(KivoWindow* window) {
    if (Editor().closeError != 0) return Editor().closeError;
    Editor().open.erase(*window);
    *window = 0;
    return 0;
}
