// The diagram editor's calls, as the design library offers them to the module.
#include <cstdio>
#include <cstring>

#include "frame/host/kivo_design.h"
#include "host/editors/diagram_editors.h"
#include "host/editors/diagram_loading.h"
#include "host/editors/diagram_saving.h"
#include "host/editors/editor_store.h"
#include "host/store/guarded_call.h"
#include "host/store/lock_files.h"

using kivohost::editors::DiagramEditor;
using kivohost::editors::FindEditor;
using kivohost::editors::FindEditorOf;
using kivohost::editors::EditorStore;
using kivohost::store::GuardedCall;

KIVO_HOST_API int KivoS_OpenDiagram(DdId ddId, int, int) {
    return GuardedCall(kDiagramUnreadable, [&]() -> int {
        // The lock comes first, so that no other editor changes what is being read.
        const std::string lock = kivohost::store::EntityLockName(ddId);
        if (!kivohost::store::TakeStoreLock(lock)) return kDiagramLocked;
        DiagramEditor editor;
        // A store that cannot be opened keeps this value and so takes the same path that releases
        // the lock.
        int result = kDiagramUnreadable;
        {
            // The block ends the store's use before the lock is released or the editor is added: a
            // store opened just for this call is closed here.
            const EditorStore opened;
            if (opened.open() != nullptr)
                result = kivohost::editors::LoadDiagram(opened.controlBlock(), ddId, &editor);
        }
        if (result != kDiagramOpened) {
            kivohost::store::ReleaseStoreLock(lock);
            return result;
        }
        // The lock is not released on success; it stays with the open editor until CloseDiagram
        // gives it back.
        kivohost::editors::AddEditor(std::move(editor));
        return kDiagramOpened;
    });
}

KIVO_HOST_API KivoWindow hFindWindowById(DdId ddId) {
    return GuardedCall(KivoWindow{0}, [&]() -> KivoWindow {
        const DiagramEditor* editor = FindEditorOf(ddId);
        return editor != nullptr ? editor->window : 0;
    });
}

// With n 0 this returns the number of symbols; otherwise it marks symbol n, counted from 1. With
// three symbols, 3 marks the element at index 2 and 4 is a bad argument.
KIVO_HOST_API int iDirtySymbol(KivoWindow* window, int n, int memo) {
    return GuardedCall(kEditorNotOpen, [&]() -> int {
        DiagramEditor* editor = FindEditor(window);
        // A count leaves no room for a failure result: a window without editor has no symbols.
        if (editor == nullptr) return n == 0 ? 0 : kEditorNotOpen;
        const int count = static_cast<int>(editor->symbols.size());
        if (n == 0) return count;
        if (n < 0 || n > count) return kEditorBadArgument;
        auto& symbol = editor->symbols[static_cast<std::size_t>(n - 1)];
        symbol.changed = true;
        // The record is marked in either case; the memo needs exactly 1, and SaveEditor then
        // counts its revision and rewrites its records in the file.
        if (memo == 1) symbol.memoChanged = true;
        return 0;
    });
}

KIVO_HOST_API int SaveDiagram(KivoWindow* window, DdId* ddId) {
    return GuardedCall(kEditorSaveFailed, [&]() -> int {
        DiagramEditor* editor = FindEditor(window);
        if (editor == nullptr) return kEditorNotOpen;
        // Lives until the return, so the store stays open for the whole save.
        const EditorStore opened;
        if (opened.open() == nullptr) return kEditorSaveFailed;
        const int result = kivohost::editors::SaveEditor(opened.controlBlock(), editor);
        // The caller's cell is written only after a successful save and keeps its value otherwise.
        if (result == 0 && ddId != nullptr) *ddId = editor->diagram.ddId;
        return result;
    });
}

KIVO_HOST_API int CloseDiagram(KivoWindow* window) {
    return GuardedCall(kEditorNotOpen, [&]() -> int {
        const DiagramEditor* editor = FindEditor(window);
        if (editor == nullptr) return kEditorNotOpen;
        // The lock's name comes from the editor's diagram, so it must be built before RemoveEditor
        // destroys the editor. Nothing is saved here: changes still marked are dropped.
        kivohost::store::ReleaseStoreLock(kivohost::store::EntityLockName(editor->diagram.ddId));
        kivohost::editors::RemoveEditor(editor->window);
        return 0;
    });
}

KIVO_HOST_API int GetDiagramField(KivoWindow* window, int field, char* buffer, int size) {
    return GuardedCall(kEditorNotOpen, [&]() -> int {
        const DiagramEditor* editor = FindEditor(window);
        if (editor == nullptr) return kEditorNotOpen;
        if (field != kDiagramFieldMinorType || buffer == nullptr || size <= 0)
            return kEditorBadArgument;
        char text[16];
        const int length = std::snprintf(text, sizeof text, "%u",
                                         static_cast<unsigned>(editor->diagram.minorType));
        // The length excludes the terminator, so a length equal to size does not fit: "12" needs a
        // size of 3, and with 2 the caller gets an empty string and kEditorTooSmall.
        if (length < 0 || length >= size) {
            buffer[0] = '\0';
            return kEditorTooSmall;
        }
        std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
        return 0;
    });
}
