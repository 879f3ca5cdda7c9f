// Saving a diagram editor: the changed symbols (a new time stamp) and the changed memos (the
// next "Revision" value) go to the store, and the memos to the diagram's file as well, so
// that file and store still agree. Everything is written in one store transaction; a folder
// file's new bytes lie aside until it has committed, together with the record of their move
// into place (folder_file_moves.h), so a failure leaves both as they were and a process that
// dies at any point leaves them agreeing once the store is next opened.
#pragma once

#include "host/editors/diagram_editors.h"

namespace kivohost::editors {

// The memo attribute that counts the changes of a symbol's memo.
inline constexpr const char* kRevisionAttribute = "Revision";

// 0 with the editor's copies brought up to what was written and no symbol marked any more,
// or kEditorSaveFailed with the store, the file and the editor as they were.
int SaveEditor(ControlBlock* cb, DiagramEditor* editor);

}  // namespace kivohost::editors
